// Header record counts that the file cannot back, as the program meets
// them: each count is taken as stored and shown on the status panel, with
// no message at start-up; a record it promises and the file lacks is met
// where it is read (F3 ends as interrupted naming the file, F4 lists the
// entry as one that names no person), and the partial-index question
// comes up as for any INDEX count that differs from the NAME count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/commands.h"
#include "frame/frame_test_util.h"
#include "frame/startup.h"

namespace frame {
namespace {

using files::testing::Bytes;
using files::testing::put16;
using platform::Key;
using testing::ProgramFixture;
namespace scan = platform::scan;

// The count items of the status panel: NAME, MISC and INDEX rows.
std::string count_shown(ProgramFixture& f, int row) {
  return f.console.screen().text(row, 46, 5);
}

bool shown(const ProgramFixture& f, std::string_view text) {
  for (const auto& w : f.console.waits())
    if (w.message_row.find(text) != std::string::npos) return true;
  return false;
}

// Files of three persons; person 1 a woman in marriage 2.
struct Family {
  Bytes name = files::testing::name_file(3, 1998, 314);
  Bytes misc = files::testing::misc_file(2, 1997, 1102);
  Bytes index = files::testing::index_file(18, {0x010A, 0x0802}, 3, 1999, 704, {3, 2, 1});

  Family() {
    name[100 + 37] = 'F';
    put16(name, 100 + 15, 2);
  }
};

struct Case {
  const char* what;
  void (*damage)(Family& f);
  const char* name_count;  // as the status panel shows them
  const char* misc_count;
  const char* index_count;
  bool partial;            // start-up asks the partial-index question
  char substitution;       // F3's answer to the Y/N question
  const char* f3_message;  // what F3 says before it ends
  bool f3_interrupted;     // and whether it ends as interrupted
};

const Case kCases[] = {
    {"NAME count larger than its records",
     [](Family& f) {
       put16(f.name, 3, 5);
       f.index = files::testing::index_file(18, {0x010A, 0x0802}, 5, 1999, 704, {3, 2, 1, 4, 5});
     },
     "    5", "    2", "    5", false, 'N', "Unable to open file NAME.DAT...", true},
    {"NAME count negative", [](Family& f) { put16(f.name, 3, -2); }, "   -2", "    2", "    3",
     true, 'N', "No records in NAME File...", false},
    {"MISC count beyond its records",
     [](Family& f) {
       put16(f.misc, 3, 4);
       f.misc.resize(100);  // the header and marriage 1 only
     },
     "    3", "    4", "    3", false, 'Y', "Unable to open file MISC.DAT...", true},
    {"MISC count negative", [](Family& f) { put16(f.misc, 3, -1); }, "    3", "   -1", "    3",
     false, 'Y', "Process Complete at ", false},
    {"INDEX with fewer entries than its count",
     [](Family& f) {
       f.index = files::testing::index_file(18, {0x010A, 0x0802}, 5, 1999, 704, {3});
     },
     "    3", "    2", "    5", true, 'N', "Process Complete at ", false},
};

// A program started on `family`, with the partial-index question answered
// when it comes.
void start_on(ProgramFixture& f, const Family& family, bool partial) {
  f.files.put("NAME.DAT", family.name);
  f.files.put("MISC.DAT", family.misc);
  f.files.put("INDEX.DAT", family.index);
  if (partial) f.console.push(Key::Char(13));
  start_up(f.program);
}

TEST(HeaderCounts, AreTakenAsStoredAndShown) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Family family;
    c.damage(family);
    ProgramFixture f;
    start_on(f, family, c.partial);
    EXPECT_EQ(count_shown(f, 6), c.name_count);
    EXPECT_EQ(count_shown(f, 7), c.misc_count);
    EXPECT_EQ(count_shown(f, 8), c.index_count);
    ASSERT_EQ(f.console.waits().size(), c.partial ? 1u : 0u);
    if (c.partial) {
      EXPECT_NE(f.console.waits()[0].message_row.find("Partial Index..."), std::string::npos);
    }
    EXPECT_TRUE(f.program.status.misc_ok);
    EXPECT_TRUE(f.program.status.index_read);

    // F3: a record the count promises is missing where it is read.
    f.program.last_command_key = scan::kF3;
    f.console.push({Key::Char('1'), Key::Char(c.substitution)});
    for (int k = 0; k < 3; ++k) f.console.push_after_polls(1 << 30, Key::Char(' '));
    create_index_command(f.program);
    EXPECT_TRUE(shown(f, c.f3_message));
    EXPECT_EQ(shown(f, "Process Interrupted at "), c.f3_interrupted);
    if (c.f3_interrupted) {
      EXPECT_EQ(f.files.get("INDEX.DAT"), family.index);
    }
    for (const char* n : {"NAME.DAT", "MISC.DAT"}) {
      EXPECT_EQ(f.files.written().count(n), 0u) << n;
    }
  }
}

// F4 on an INDEX file that holds fewer entries than its count: the entries
// it lacks are listed as entries that name no person, one line each.
TEST(HeaderCounts, MissingEntriesAreListedAsNamingNoPerson) {
  Family family;
  family.name = files::testing::name_file(5, 1998, 314);
  // Count 8; the 28 bytes of the header record hold entries 1–5.
  family.index = files::testing::index_file(18, {0x010A, 0x0802}, 8, 1999, 704, {3, 2, 1, 4, 5});
  base::CommonBlock b = testing::test_common_block();
  b.file_names[base::kListingDeviceEntry] = "LIST.TXT";
  ProgramFixture f(b);
  start_on(f, family, /*partial=*/true);
  f.program.last_command_key = scan::kF4;
  f.console.push(Key::Char(13));  // the partial-index question again
  f.console.push(Key::Char('2'));
  f.console.push_after_polls(1 << 30, Key::Char(' '));  // END of REPORT...
  listing_command(f.program);
  EXPECT_TRUE(shown(f, "Partial Index..."));
  EXPECT_TRUE(shown(f, "END of REPORT..."));
  ASSERT_NE(f.output.last("LIST.TXT"), nullptr);
  const std::string& out = f.output.last("LIST.TXT")->bytes;
  for (int i = 6; i <= 8; ++i) {
    EXPECT_NE(out.find("Entry " + std::to_string(i) + ": missing"), std::string::npos) << i;
  }
  EXPECT_EQ(out.find("Entry 5:"), std::string::npos);
}

}  // namespace
}  // namespace frame
