#include "frame/menu.h"

#include <gtest/gtest.h>

#include "frame/frame_test_util.h"
#include "frame/startup.h"

namespace frame {
namespace {

using platform::Key;
using platform::ScriptExhausted;
using testing::ProgramFixture;
namespace scan = platform::scan;

constexpr std::uint8_t kNormal = 0x17;
constexpr std::uint8_t kHeading = 0x1F;

Key fkey(int n) {
  return Key::Extended(scan::kF1 + n - 1);
}

// Runs the menu until the hand-over succeeds or the key script runs out.
bool run_menu(ProgramFixture& f) {
  try {
    menu_loop(f.program);
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

struct MenuTest : ::testing::Test {
  MenuTest() {
    f.files.put("NAME.DAT", testing::name_file(3));
    f.files.put("MISC.DAT", testing::misc_file(0));
    start_up(f.program);
  }
  ProgramFixture f;
};

TEST_F(MenuTest, KeysThatSelectNoCommandBeepAndChangeNothing) {
  const platform::Screen before = f.console.screen();
  for (int n : {5, 6, 7, 8, 10}) f.console.push(fkey(n));
  f.console.push({Key::Char(27), Key::Char(13), Key::Char('a'), Key::Extended(scan::kUp)});
  EXPECT_FALSE(run_menu(f));
  EXPECT_EQ(f.console.beeps(), 9);
  EXPECT_EQ(f.console.beep_log()[0].frequency, 880);
  EXPECT_EQ(f.console.beep_log()[0].duration, 4);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(f.console.row_text(r), before.text(r, 1, 80)) << r;
  EXPECT_EQ(f.program.last_command_key, 0);
}

TEST_F(MenuTest, ChosenCommandStaysHighlightedUntilTheMenuComesBack) {
  const auto& s = f.console.screen();
  EXPECT_EQ(s.attr_at(12, 18), kNormal);
  f.console.push(fkey(1));  // the script ends inside the file-name editor
  EXPECT_FALSE(run_menu(f));
  EXPECT_EQ(s.attr_at(12, 18), kHeading);
  EXPECT_EQ(s.attr_at(12, 19), kHeading);
  EXPECT_EQ(s.attr_at(12, 20), kNormal);
  EXPECT_EQ(s.text(12, 18, 2), "F1");
  // F3 lights its label; Esc at its first prompt ends it, and the menu,
  // coming back, writes the label in the normal colours again before it
  // waits.
  f.console.push({fkey(3), Key::Char(27)});
  EXPECT_FALSE(run_menu(f));
  EXPECT_EQ(s.attr_at(12, 18), kNormal);
  EXPECT_EQ(s.attr_at(14, 18), kNormal);
  EXPECT_EQ(s.text(14, 18, 2), "F3");
  EXPECT_EQ(f.program.last_command_key, scan::kF3);
}

TEST_F(MenuTest, FileNamesChangedWithF1AreHandedOverWithF9) {
  f.console.push({fkey(1), Key::Char(9), Key::Extended(scan::kCtrlEnd)});
  f.console.type("other.dat");
  // OTHER.DAT does not exist: now that a key was pressed, that is reported,
  // and the message waits for a key.
  f.console.push({fkey(1), Key::Char(' '), fkey(9)});
  EXPECT_TRUE(run_menu(f));
  ASSERT_EQ(f.saved.size(), 1u);
  EXPECT_EQ(f.saved[0].file_name(base::kMiscFileEntry), "OTHER.DAT     ");
  EXPECT_EQ(f.saved[0].file_name(base::kNameFileEntry), "NAME.DAT      ");
  EXPECT_EQ(f.starter.started, std::vector<std::string>{"davivez"});
  EXPECT_EQ(f.console.screen().attr_at(17, 18), kHeading);
  EXPECT_EQ(f.console.beeps(), 0);
}

TEST_F(MenuTest, EscapeFromF1RestoresTheNames) {
  f.console.push({fkey(1), Key::Extended(scan::kCtrlEnd)});
  f.console.type("GONE");
  f.console.push(Key::Char(27));
  EXPECT_FALSE(run_menu(f));
  EXPECT_EQ(f.console.screen().text(6, 19, 14), "NAME.DAT      ");
  EXPECT_EQ(f.program.common.file_name(base::kNameFileEntry), "NAME.DAT      ");
}

TEST_F(MenuTest, NewIndexNameLoadsItsSettingsEvenWhenEndedWithF2) {
  f.files.put("OTHER.IDX", testing::index_file(3, {0x0701, 0x0802}));
  f.console.push({fkey(1), Key::Char(9), Key::Char(9), Key::Extended(scan::kCtrlEnd)});
  f.console.type("other.idx");
  f.console.push(fkey(2));
  EXPECT_FALSE(run_menu(f));
  EXPECT_EQ(f.program.common.file_name(base::kIndexFileEntry), "OTHER.IDX     ");
  EXPECT_EQ(f.program.settings.position(base::kFieldSex), 1);
  EXPECT_EQ(f.program.settings.position(base::kFieldSurname), 0);
  EXPECT_EQ(f.console.screen().text(12, 68, 1), "1");
}

TEST_F(MenuTest, ChangedMiscNameDoesNotReloadTheSettings) {
  f.files.put("INDEX.DAT", testing::index_file(3, {0x0701, 0x0802}));
  f.files.put("MISC2.DAT", testing::misc_file(0));
  f.console.push({fkey(1), Key::Char(9), Key::Extended(scan::kCtrlEnd)});
  f.console.type("MISC2.DAT");
  f.console.push(fkey(1));
  EXPECT_FALSE(run_menu(f));
  EXPECT_EQ(f.program.common.file_name(base::kMiscFileEntry), "MISC2.DAT     ");
  EXPECT_TRUE(f.program.status.index_usable);
  EXPECT_EQ(f.program.settings.position(base::kFieldSurname), 1);  // defaults stay
  EXPECT_EQ(f.program.settings.position(base::kFieldSex), 0);
}

TEST_F(MenuTest, FailedHandOverShowsTheRetryMessageAndEveryKeyRetries) {
  f.starter.failures = 2;
  f.save_fails = 1;  // the carrier could not be written: that is a failure too
  f.console.push({fkey(9), Key::Char('x'), Key::Char(27), fkey(5)});
  EXPECT_TRUE(run_menu(f));
  EXPECT_EQ(f.starter.started.size(), 3u);
  EXPECT_EQ(f.saved.size(), 3u);
  EXPECT_EQ(f.console.keys_left(), 0u);
  EXPECT_EQ(f.console.row_text(25).substr(0, 78), std::string(78, ' '));

  ProgramFixture g;
  g.starter.failures = 1;
  start_up(g.program);
  g.console.push(fkey(9));
  EXPECT_FALSE(run_menu(g));  // waits at the message for a key
  EXPECT_EQ(g.console.row_text(25).substr(0, 57),
            std::string(21, ' ') + "Put PROGRAM disk in default drive...");
  EXPECT_EQ(g.console.screen().attr_at(25, 22), kNormal);
}

TEST_F(MenuTest, WithNoMainMenuProgramAnywhereEscAtTheRetryLeavesTheProgram) {
  // Not found on PATH: other keys retry, Esc ends the menu loop (the program
  // exits 0), the carrier written before each try.
  f.starter.missing = true;
  f.starter.failures = 5;
  f.console.push({fkey(9), Key::Char('x'), fkey(1), Key::Char(27), Key::Char('y')});
  EXPECT_TRUE(run_menu(f));
  EXPECT_EQ(f.starter.started.size(), 3u);
  EXPECT_EQ(f.saved.size(), 3u);
  EXPECT_EQ(f.console.keys_left(), 1u);
  ASSERT_EQ(f.console.waits().size(), 4u);  // F9 at the menu, then the message
  for (std::size_t w = 1; w < 4; ++w) {
    EXPECT_EQ(f.console.waits()[w].message_row.substr(0, 57),
              std::string(21, ' ') + "Put PROGRAM disk in default drive...")
        << w;
  }
  // A program that is there but fails to start: Esc only retries, as before.
  ProgramFixture g;
  g.starter.failures = 2;
  start_up(g.program);
  g.console.push({fkey(9), Key::Char(27), Key::Char(27)});
  EXPECT_TRUE(run_menu(g));
  EXPECT_EQ(g.starter.started.size(), 3u);
}

TEST_F(MenuTest, ACarrierThatCannotBeWrittenIsSaidSoAndRetried) {
  f.save_fails = 2;
  f.console.push({fkey(9), Key::Char(27), Key::Char('x')});
  EXPECT_TRUE(run_menu(f));
  // No hand-over was tried while the carrier could not be written.
  EXPECT_EQ(f.starter.started.size(), 1u);
  EXPECT_EQ(f.saved.size(), 1u);
  ASSERT_EQ(f.console.waits().size(), 3u);  // F9 at the menu, then the message
  for (std::size_t n = 1; n < 3; ++n) {
    const auto& w = f.console.waits()[n];
    EXPECT_EQ(w.message_row.substr(0, 78),
              std::string(11, ' ') + "Unable to write the common block: carrier: read-only..." +
                  std::string(12, ' '));
    EXPECT_FALSE(w.cursor_visible);
  }
  EXPECT_EQ(f.console.row_text(25).substr(0, 78), std::string(78, ' '));
}

}  // namespace
}  // namespace frame
