#include "frame/startup.h"

#include <gtest/gtest.h>

#include "frame/frame_test_util.h"

namespace frame {
namespace {

using testing::ProgramFixture;

constexpr std::uint8_t kNormal = 0x17;   // slot 1: light grey on blue
constexpr std::uint8_t kHeading = 0x1F;  // slot 6
constexpr std::uint8_t kText = 0x30;     // slot 8
constexpr std::uint8_t kNumeric = 0x70;  // slot 9

// The S, D and L cells of index field line `f` as the form shows them.
std::string settings_line(ProgramFixture& f, int field) {
  const int row = 5 + field;
  const auto& s = f.console.screen();
  return s.text(row, 68, 1) + s.text(row, 71, 1) + s.text(row, 74, 2);
}

TEST(StartUp, DrawsTheFormWithNamesAndDefaultSettings) {
  base::CommonBlock b = testing::test_common_block();
  b.file_names[base::kMiscFileEntry] = "M.DAT";  // shorter than its field
  b.file_names[base::kRelativeFileEntry] = "A-NAME-LONGER-THAN-ITS-FIELD";
  ProgramFixture f(b);
  f.console.screen().put(25, 10, 'x', 0x4E);  // what the previous program left
  start_up(f.program);
  const auto& s = f.console.screen();
  EXPECT_EQ(s.text(3, 20, 39), "* * *  Family File INDEX Program  * * *");
  EXPECT_EQ(s.attr_at(3, 20), kHeading);
  EXPECT_EQ(s.text(6, 19, 14), "NAME.DAT      ");
  EXPECT_EQ(s.text(7, 19, 14), "M.DAT         ");
  EXPECT_EQ(s.attr_at(7, 32), kText);
  EXPECT_EQ(s.text(9, 19, 15), "A-NAME-LONGER- ");
  EXPECT_EQ(s.attr_at(9, 33), kNormal);
  // No data files: blank dates, counts of 0.
  EXPECT_EQ(s.text(6, 34, 17), std::string(12, ' ') + "    0");
  // The default settings.
  EXPECT_EQ(settings_line(f, 1), "1A10");
  EXPECT_EQ(settings_line(f, 2), "2A15");
  EXPECT_EQ(settings_line(f, 3), "3A 4");
  EXPECT_EQ(settings_line(f, 4), "0A 4");
  EXPECT_EQ(settings_line(f, 7), "0A 1");
  EXPECT_EQ(settings_line(f, 8), "4A 2");
  EXPECT_EQ(s.attr_at(6, 68), kNumeric);
  EXPECT_EQ(s.attr_at(13, 68), kNormal);  // S8 is display-only
  EXPECT_EQ(s.attr_at(13, 71), kText);
  // Row 25 keeps what it held; nothing beeped.
  EXPECT_EQ(s.char_at(25, 10), 'x');
  EXPECT_EQ(f.console.beeps(), 0);
}

TEST(StartUp, AValidIndexFileDecidesTheSettings) {
  ProgramFixture f;
  f.files.put("NAME.DAT", testing::name_file(3));
  f.files.put("MISC.DAT", testing::misc_file(0));
  // Death Date descending, then Surname length 20, then the ID Number.
  f.files.put("INDEX.DAT", testing::index_file(3, {0x0684, 0x0114, 0x0802}));
  start_up(f.program);
  EXPECT_TRUE(f.program.status.index_usable);
  EXPECT_EQ(settings_line(f, 6), "1D 4");
  EXPECT_EQ(settings_line(f, 1), "2A20");
  EXPECT_EQ(settings_line(f, 2), "0A15");
  EXPECT_EQ(settings_line(f, 3), "0A 4");
  EXPECT_EQ(settings_line(f, 8), "3A 2");
}

TEST(StartUp, AnUnusableIndexFileLeavesTheDefaults) {
  ProgramFixture f;
  f.files.put("NAME.DAT", testing::name_file(3));
  // No MISC file: the index is valid and complete but not usable.
  f.files.put("INDEX.DAT", testing::index_file(3, {0x0684, 0x0802}));
  start_up(f.program);
  EXPECT_FALSE(f.program.status.index_usable);
  EXPECT_EQ(settings_line(f, 1), "1A10");
  EXPECT_EQ(settings_line(f, 6), "0A 4");
  // The start-up display says nothing about the missing MISC file.
  EXPECT_EQ(f.console.row_text(25), std::string(80, ' '));
}

}  // namespace
}  // namespace frame
