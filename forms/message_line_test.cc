/*
 * Checks which cells of the message row each function writes and which it leaves alone. The
 * fixture fills rows 24 and 25 with marker cells and turns the cursor on, a test calls one or more
 * functions through form_, and message_row() turns row 25 into a string to compare with the
 * expected one. Calls within a test build on the row the previous call left.
 */
#include "forms/message_line.h"

#include <gtest/gtest.h>

#include <string>

#include "base/test_block.h"
#include "doubles/test_console.h"

namespace forms {
namespace {

using base::testing::kNormalAttr;
using platform::Key;

constexpr std::uint8_t kMarkerChar = '#';
constexpr std::uint8_t kMarkerAttr = 0x4E;

class MessageLineTest : public ::testing::Test {
 protected:
  MessageLineTest() : block_(base::testing::test_block()) {
    for (int c = 1; c <= platform::kCols; ++c) {
      screen().put(kMessageRow, c, kMarkerChar, kMarkerAttr);
      screen().put(kMessageRow - 1, c, kMarkerChar, kMarkerAttr);
    }
    // Starts visible, so that a hidden cursor afterwards shows the function under test hid it.
    screen().show_cursor(true);
  }

  platform::Screen& screen() { return console_.screen(); }

  // Row 25 as a text in which each cell is shown as its character when it is
  // in the normal colours and as "#" when the program left it alone.
  std::string message_row() {
    // A "#" written in the normal colours would read like an untouched cell, so test texts must
    // not contain one.
    std::string out;
    for (int c = 1; c <= platform::kCols; ++c) {
      const platform::Cell cell = screen().cell(kMessageRow, c);
      if (cell == platform::Cell{kMarkerChar, kMarkerAttr}) {
        out.push_back('#');
      } else if (cell.attr == kNormalAttr) {
        out.push_back(static_cast<char>(cell.ch));
      } else {
        // A cell written in other colours becomes "?", which makes the comparison fail.
        out.push_back('?');
      }
    }
    return out;
  }

  void expect_row_24_untouched() {
    for (int c = 1; c <= platform::kCols; ++c) {
      EXPECT_EQ(screen().cell(kMessageRow - 1, c), (platform::Cell{kMarkerChar, kMarkerAttr}));
    }
  }

  platform::TestConsole console_;
  base::CommonBlock block_;
  // Built from console_ and block_, so it must be declared after them.
  FormEngine form_{console_, block_};
};

TEST_F(MessageLineTest, ClearBlanksColumnsOneToSeventyEight) {
  clear_message_line(form_);
  EXPECT_EQ(message_row(), std::string(78, ' ') + "##");
  EXPECT_FALSE(screen().cursor_visible());
  expect_row_24_untouched();
}

TEST_F(MessageLineTest, ShowMessageBlanksBeforeAndAfter) {
  show_message(form_, 24, "Change FILE Names, then Press F1");
  EXPECT_EQ(message_row(), std::string(23, ' ') + "Change FILE Names, then Press F1" +
                               std::string(23, ' ') + "##");
  EXPECT_FALSE(screen().cursor_visible());

  show_message(form_, 22, "Put PROGRAM disk in default drive...", 71);
  // The text fills columns 22–57 and its own blanks end at 71; the 7 spaces in 72–78 remain from
  // the first message.
  EXPECT_EQ(message_row(), std::string(21, ' ') + "Put PROGRAM disk in default drive..." +
                               std::string(14, ' ') + std::string(23 - 16, ' ') + "##");
  expect_row_24_untouched();
}

TEST_F(MessageLineTest, ShowMessageStopsAtItsLastColumn) {
  show_message(form_, 10, "Text", 20);
  EXPECT_EQ(message_row(),
            std::string(9, ' ') + "Text" + std::string(7, ' ') + std::string(60, '#'));
}

TEST_F(MessageLineTest, ShowMessageFromALaterBlankColumn) {
  show_message(form_, 30, "X", 35, 20);
  EXPECT_EQ(message_row(), std::string(19, '#') + std::string(10, ' ') + "X" + std::string(5, ' ') +
                               std::string(45, '#'));
}

TEST_F(MessageLineTest, NothingPastColumnSeventyEight) {
  show_message(form_, 70, "A message far too long for the line", 80);
  // From column 70 there is room for 78 − 70 + 1 = 9 characters, so "A message" is kept.
  EXPECT_EQ(message_row(), std::string(69, ' ') + "A message" + "##");
  // Column 79 leaves no room for text, but the blanks ahead of it still wipe columns 1–78.
  show_message(form_, 79, "X", 80);
  EXPECT_EQ(message_row(), std::string(78, ' ') + "##");
  blank_message_columns(form_, 70, 90);
  EXPECT_EQ(message_row(), std::string(78, ' ') + "##");
}

TEST_F(MessageLineTest, BlankColumnsTouchesOnlyThem) {
  blank_message_columns(form_, 5, 10);
  EXPECT_EQ(message_row(), std::string(4, '#') + std::string(6, ' ') + std::string(70, '#'));
  blank_message_columns(form_, 12, 11);  // nothing
  EXPECT_EQ(message_row(), std::string(4, '#') + std::string(6, ' ') + std::string(70, '#'));
}

TEST_F(MessageLineTest, WaitAnyKeyTakesExactlyOneKey) {
  // The empty key is skipped, "y" is returned and F1 stays queued.
  console_.push({Key::None(), Key::Char('y'), Key::Extended(platform::scan::kF1)});
  EXPECT_EQ(wait_any_key(form_), Key::Char('y'));
  EXPECT_EQ(console_.keys_left(), 1u);
  EXPECT_FALSE(screen().cursor_visible());
}

}  // namespace
}  // namespace forms
