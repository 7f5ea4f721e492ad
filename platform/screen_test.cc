#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Screen, AttributesFoldColoursAndBlink) {
  EXPECT_EQ(make_attribute(7, 1), 0x17);
  EXPECT_EQ(make_attribute(14, 0), 0x0E);
  EXPECT_EQ(make_attribute(16 + 4, 2), 0xA4);  // blinking red on green
  EXPECT_EQ(make_attribute(32 + 3, 8 + 6), 0x63);
  EXPECT_EQ(make_attribute(-1, -1), 0xFF);  // folded into 0–31 and 0–7
}

TEST(Screen, WritingStopsAtColumn80) {
  Screen s;
  s.set_colours(15, 4);
  s.locate(3, 78);
  s.write("abcd");
  EXPECT_EQ(s.text(3, 78, 3), "abc");
  EXPECT_EQ(s.char_at(4, 1), ' ');
  EXPECT_EQ(s.col(), 80);
  EXPECT_EQ(s.attr_at(3, 80), 0x4F);
  s.locate(30, -2);  // clamped to the screen
  EXPECT_EQ(s.row(), 25);
  EXPECT_EQ(s.col(), 1);
  s.put(26, 1, 'x', 0x17);  // outside: ignored
  s.put(25, 80, 'y', 0x17);
  EXPECT_EQ(s.char_at(25, 80), 'y');
}

TEST(Screen, ScrollingChannelKeepsRow25) {
  Screen s;
  s.locate(25, 1);
  s.write("messages");
  s.locate(23, 1);
  s.scroll_write("first\rsecond");  // CR moves to the next row's column 1
  EXPECT_EQ(s.text(23, 1, 5), "first");
  EXPECT_EQ(s.text(24, 1, 6), "second");
  s.scroll_newline();  // past row 24: rows 1–24 move up
  EXPECT_EQ(s.text(22, 1, 5), "first");
  EXPECT_EQ(s.text(23, 1, 6), "second");
  EXPECT_EQ(s.text(24, 1, 6), "      ");
  EXPECT_EQ(s.text(25, 1, 8), "messages");
  // A full row of 80 wraps only when more follows.
  s.scroll_write(std::string(80, '-'));
  EXPECT_EQ(s.row(), 24);
  s.scroll_write("+");
  EXPECT_EQ(s.text(23, 1, 3), "---");
  EXPECT_EQ(s.text(24, 1, 2), "+ ");
  EXPECT_EQ(s.text(25, 1, 8), "messages");
}

TEST(Screen, RowsScrolledOffTheTopAreKeptOnlyWhileAsked) {
  Screen s;
  s.locate(1, 1);
  for (int n = 1; n <= 30; ++n) s.scroll_write("line " + std::to_string(n) + "\r");
  EXPECT_TRUE(s.scrolled_rows().empty());  // not asked to keep them
  s.keep_scrolled_rows(true);
  s.set_colours(14, 1);
  for (int n = 31; n <= 60; ++n) s.scroll_write("line " + std::to_string(n) + "\r");
  // Rows 1-23 now hold lines 38-60 and row 24 is blank: lines 8-37 went off
  // the top, the first of them written before keeping began.
  ASSERT_EQ(s.scrolled_rows().size(), 30u);
  auto text = [](const Screen::Row& r, int width) {
    std::string t;
    for (int c = 0; c < width; ++c) t.push_back(static_cast<char>(r[c].ch));
    return t;
  };
  EXPECT_EQ(text(s.scrolled_rows().front(), 7), "line 8 ");
  EXPECT_EQ(text(s.scrolled_rows().back(), 7), "line 37");
  EXPECT_EQ(s.scrolled_rows().back()[0].attr, make_attribute(14, 1));
  EXPECT_EQ(s.scrolled_rows().back()[79].ch, ' ');
  EXPECT_EQ(s.text(1, 1, 7), "line 38");
  s.keep_scrolled_rows(false);
  EXPECT_TRUE(s.scrolled_rows().empty());
  s.scroll_write("more\r");
  EXPECT_TRUE(s.scrolled_rows().empty());
}

TEST(Screen, EveryChangeMovesTheGeneration) {
  Screen s;
  auto g = s.generation();
  s.write("x");
  EXPECT_NE(s.generation(), g);
  g = s.generation();
  s.show_cursor(true);  // already visible: nothing changed
  EXPECT_EQ(s.generation(), g);
  s.show_cursor(false);
  EXPECT_NE(s.generation(), g);
}

}  // namespace
}  // namespace platform
