/*
 * Drives the F2 editor with scripted keys and checks the resulting screen cells and key list. Keys
 * are queued first and consumed when edit_settings runs, so each test must queue its exit key, F1
 * or Esc, before that call. The last test calls the length parser directly, without a form.
 */
#include "frame/settings_form.h"

#include <gtest/gtest.h>

#include "frame/frame_test_util.h"
#include "frame/startup.h"

namespace frame {
namespace {

using platform::Key;
using testing::ProgramFixture;
namespace scan = platform::scan;

// Types into S, D and L of field line `field` (cursor moved there with Home
// and Tabs, since each line has three fields up to line 2, two from line 3).
void go_to_line(ProgramFixture& f, int field) {
  f.console.push(Key::Extended(scan::kHome));
  const int tabs = field <= 2 ? (field - 1) * 3 : 6 + (field - 3) * 2;
  for (int i = 0; i < tabs; ++i) f.console.push(Key::Char(9));
}

// One character per field line, from field 1 to field 8; "12300004" means fields 1 to 3 in order,
// then the ID number.
std::string positions(ProgramFixture& f) {
  std::string out;
  for (int row = 6; row <= 13; ++row) out += f.console.screen().text(row, 68, 1);
  return out;
}

// No data files are put in place, so every test starts from the default settings.
struct SettingsTest : ::testing::Test {
  SettingsTest() { start_up(f.program); }
  void apply() {
    f.console.push(Key::Extended(scan::kF1));
    edit_settings(f.program);
  }
  ProgramFixture f;
};

TEST_F(SettingsTest, PromptAndCancel) {
  go_to_line(f, 1);
  f.console.type("7");
  f.console.push(Key::Char(27));
  edit_settings(f.program);
  EXPECT_EQ(positions(f), "12300004");
  // The prompt must be gone from the message line after a cancel too.
  EXPECT_EQ(f.console.row_text(25).substr(0, 78), std::string(78, ' '));
}

TEST_F(SettingsTest, SwappedNamesAreRenumbered) {
  f.console.type("2");  // S1 (the editor starts there)
  go_to_line(f, 2);
  f.console.type("1");
  go_to_line(f, 3);
  f.console.type("0");
  apply();
  EXPECT_EQ(positions(f), "21000003");
  EXPECT_EQ(f.program.key_list.count, 3);
}

TEST_F(SettingsTest, GapsSharedPositionsAndASeventhField) {
  // Every line 1–7 gets a position: 1 2 3 4 5 6 on lines 1–6 and 1 on Sex.
  for (int field = 1; field <= 7; ++field) {
    go_to_line(f, field);
    f.console.type(std::string(1, static_cast<char>('0' + (field == 7 ? 1 : field))));
  }
  apply();
  EXPECT_EQ(positions(f), "12345607");

  for (int field = 1; field <= 7; ++field) {
    go_to_line(f, field);
    f.console.type(field == 1 ? "3" : field == 4 ? "9" : field == 6 ? "5" : "0");
  }
  apply();
  EXPECT_EQ(positions(f), "10030204");
}

TEST_F(SettingsTest, LengthsAndDirectionsAreReadBackAsTyped) {
  struct Case {
    std::string typed;  // into L1
    std::string shown;
  };
  // Each typed text is two characters, the full width of L1, so nothing from the previous case
  // remains in the field.
  const Case cases[] = {{"50", "35"}, {"  ", " 0"}, {"-5", " 0"}, {"7 ", " 7"},
                        {" 8", " 8"}, {"2.", " 2"}, {".6", " 1"}, {"1-", " 1"}};
  for (const Case& c : cases) {
    go_to_line(f, 1);
    f.console.push({Key::Char(9), Key::Char(9)});
    f.console.type(c.typed);
    f.console.push(Key::Extended(scan::kF1));
    edit_settings(f.program);
    EXPECT_EQ(f.console.screen().text(6, 74, 2), c.shown) << "typed \"" << c.typed << '"';
  }
  go_to_line(f, 2);
  f.console.push(Key::Char(9));
  f.console.type("d");
  go_to_line(f, 3);
  f.console.push(Key::Char(9));
  // A letter other than D or d reads as ascending.
  f.console.type("x");
  apply();
  EXPECT_EQ(f.console.screen().text(7, 71, 1), "D");
  EXPECT_EQ(f.console.screen().text(8, 71, 1), "A");
  EXPECT_TRUE(f.program.settings.descending(base::kFieldGivenName));
}

TEST_F(SettingsTest, NoPositionLeavesOnlyTheIdNumber) {
  for (int field = 1; field <= 3; ++field) {
    go_to_line(f, field);
    f.console.type("0");
  }
  apply();
  EXPECT_EQ(positions(f), "00000001");
  EXPECT_EQ(f.program.key_list.count, 1);
  // 0x0802 is field 8, ascending, with length 2.
  EXPECT_EQ(f.program.key_list.entries[0], 0x0802);
}

TEST(ReadLengthField, Numbers) {
  EXPECT_EQ(read_length_field("35"), 35);
  EXPECT_EQ(read_length_field("99"), 35);
  EXPECT_EQ(read_length_field("+4"), 4);
  // Parsing stops at the first character that cannot belong to a number, so the 3 is not reached.
  EXPECT_EQ(read_length_field("(3"), 0);
  EXPECT_EQ(read_length_field("."), 0);
  EXPECT_EQ(read_length_field(" 1 2"), 12);
}

}  // namespace
}  // namespace frame
