#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/commands.h"
#include "frame/frame_test_util.h"
#include "frame/startup.h"

namespace frame {
namespace {

using platform::Key;
using testing::ProgramFixture;

// Every cell of the form (rows 1–24, columns 1–79), characters and
// attributes. Column 80 is no part of it: the form never writes there.
std::vector<platform::Cell> form_cells(const platform::Screen& s) {
  std::vector<platform::Cell> cells;
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 79; ++c) cells.push_back(s.cell(r, c));
  return cells;
}

struct ListingFixture : ProgramFixture {
  explicit ListingFixture(const std::string& device) : ProgramFixture(block(device)) {
    files.put("NAME.DAT", testing::name_file(3));
    files.put("MISC.DAT", testing::misc_file(0));
    files.put("INDEX.DAT", testing::index_file(3, {0x010A, 0x0802}));
    start_up(program);
    program.last_command_key = platform::scan::kF4;  // as the menu sets it
  }
  static base::CommonBlock block(const std::string& device) {
    base::CommonBlock b = testing::test_common_block();
    b.file_names[base::kListingDeviceEntry] = device;
    return b;
  }
  // A key for a wait once the report runs (its keyboard tests miss it).
  void later(Key k) { console.push_after_polls(1000000, k); }
};

TEST(ListingCommand, AfterAScreenReportTheWholeFormIsDrawnAgain) {
  ListingFixture f("SCRN:");
  const std::vector<platform::Cell> before = form_cells(f.console.screen());
  f.later(Key::Char(' '));  // END of REPORT...
  listing_command(f.program);
  EXPECT_EQ(f.console.keys_left(), 0u);
  ASSERT_NE(f.output.last("SCRN:"), nullptr);
  EXPECT_TRUE(f.output.last("SCRN:")->closed);
  const std::vector<platform::Cell> after = form_cells(f.console.screen());
  for (std::size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i / 79 + 1) + ", column " + std::to_string(i % 79 + 1));
    ASSERT_EQ(after[i], before[i]);
  }
  EXPECT_TRUE(f.program.status.index_usable);
}

TEST(ListingCommand, AfterAReportOnTheDeviceTheFormIsLeftAsItWas) {
  ListingFixture f("LIST.TXT");
  const std::vector<platform::Cell> before = form_cells(f.console.screen());
  f.console.push(Key::Char('2'));
  f.later(Key::Char(' '));
  listing_command(f.program);
  EXPECT_EQ(form_cells(f.console.screen()), before);
  ASSERT_NE(f.output.last("LIST.TXT"), nullptr);
  // Printer texts 1 and 2 (empty) and 3 (CR LF), the heading and three
  // persons at margin 1 + 85 characters (page width 80), each with text 3,
  // and text 4 (a form feed).
  EXPECT_EQ(f.output.last("LIST.TXT")->bytes.size(), 2u + 4u * (86u + 2u) + 1u);
}

TEST(ListingCommand, TheProgramKeepsWhatTheListingsRefreshFound) {
  ListingFixture f("LIST.TXT");
  // Another index under the same name, with another key list.
  f.files.put("INDEX.DAT", testing::index_file(3, {0x020A, 0x0802}));
  f.console.push(Key::Char(27));  // Esc at the output prompt
  listing_command(f.program);
  EXPECT_TRUE(f.program.status.index_usable);
  EXPECT_EQ(f.program.key_list.count, 2);
  EXPECT_EQ(f.program.key_list.entries[0], 0x020A);
  EXPECT_EQ(f.output.records().size(), 0u);
}

TEST(ListingCommand, NoIndexAtTheLastRefreshMeansNoReport) {
  ListingFixture f("LIST.TXT");
  f.files.remove("INDEX.DAT");
  refresh_file_status(f.program);
  f.files.put("INDEX.DAT", testing::index_file(3, {0x010A, 0x0802}));
  f.console.push(Key::Char(' '));
  listing_command(f.program);
  ASSERT_EQ(f.console.waits().size(), 1u);
  EXPECT_EQ(f.console.waits()[0].message_row.substr(22, 34), "Index File has not been Created...");
  EXPECT_EQ(f.output.records().size(), 0u);
}

TEST(ListingCommand, AnIndexThatCannotBeReadAnyMoreMeansNoReportAndSaysSo) {
  ListingFixture f("LIST.TXT");
  f.files.fail_reads("INDEX.DAT");  // since the last refresh
  f.console.push(Key::Char(' '));
  listing_command(f.program);
  ASSERT_EQ(f.console.waits().size(), 1u);
  EXPECT_EQ(f.console.waits()[0].message_row.substr(22, 34), "Index File has not been Created...");
  EXPECT_EQ(f.output.records().size(), 0u);
  EXPECT_FALSE(f.program.status.index_usable);
}

}  // namespace
}  // namespace frame
