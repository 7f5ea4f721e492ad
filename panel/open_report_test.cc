// The opens of the NAME, MISC and RELATIVE files as the main form meets
// them: each failure's message, its column, when it shows and what stays on
// the message line after the key.
#include "panel/open_report.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "panel/test_fixtures.h"

namespace panel {
namespace {

using namespace files;
using testing::Bytes;
using testing::Env;
using testing::put16;

// The opens of MISC and RELATIVE compare a file's stamp with this one, so the fixtures' default
// stamp has to stay equal to it.
const FileStamp kNameStamp = make_stamp(0x2211, 0x4433, 0x6655);  // testing::kStamp

// Byte offset of RELATIVE record r.
std::size_t rec(int r) {
  return testing::RelativeBytes::at(r);
}

// Row 25 with `text` from `column` and blanks elsewhere in columns 1–78;
// columns 79 and 80 keep the fill.
std::string message_row(int column, std::string_view text) {
  // Screen column 22 is index 21 of the row. Replacing as many characters as the text has keeps
  // the row 78 long, provided that the text ends by column 78; a longer one would lengthen the row
  // and fail the comparison.
  std::string row(78, ' ');
  row.replace(column - 1, text.size(), text);
  return row + "xx";
}

TEST(NameFileOpen, TakesTheHeaderValuesAndKeepsTheFileOpen) {
  Env env;
  env.fs.put("NAME.DAT", testing::name_file(3, 1991, 1115));
  env.fill_message_row();

  // The name is padded with blanks while the file was put without them, so the open must find the
  // file in spite of the padding.
  NameFile f = env.open_name("NAME.DAT      ", true);

  ASSERT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.record_count, 3);
  EXPECT_EQ(f.header.update, (DatePair{1991, 1115}));
  EXPECT_EQ(f.header.stamp.bytes,
            (std::array<std::uint8_t, 6>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
  // The bytes above are in stored order; word() must put them together low byte first, 0x11 and
  // 0x22 giving 0x2211.
  EXPECT_EQ(f.header.stamp.word(0), 0x2211);
  EXPECT_EQ(f.header.stamp.word(2), 0x6655);
  ASSERT_NE(f.file, nullptr);
  EXPECT_EQ(f.file->record_length(), 100);
  // The row still holds its fill, so a successful open drew nothing over it, not even blanks.
  EXPECT_EQ(env.row25(), std::string(80, 'x'));
  EXPECT_TRUE(env.console.waits().empty());
  EXPECT_TRUE(env.fs.written().empty());
}

// Every way the open can fail takes the one failure path.
struct Failure {
  const char* what;
  // A plain function pointer: the lambdas in the table convert to it because they capture nothing.
  void (*set_up)(platform::MemoryFileSystem& fs);
};

// Both failure tests below walk this list, so an entry has to fail as kUnreadable and leave its
// file, if there is one, under NAME.DAT.
const Failure kFailures[] = {
    {"missing", [](platform::MemoryFileSystem&) {}},
    {"cannot be opened",
     [](platform::MemoryFileSystem& fs) {
       fs.put("NAME.DAT", testing::name_file(1, 1990, 101));
       fs.fail_open("NAME.DAT");
     }},
    {"existence test fails",
     [](platform::MemoryFileSystem& fs) {
       fs.put("NAME.DAT", testing::name_file(1, 1990, 101));
       // Here the existence test fails too, so an open that first asks whether the file exists
       // must end in the same failure as one that finds out on opening.
       fs.fail_open("NAME.DAT", /*also_exists=*/true);
     }},
    {"header cannot be read",
     [](platform::MemoryFileSystem& fs) {
       fs.put("NAME.DAT", testing::name_file(1, 1990, 101));
       fs.fail_reads("NAME.DAT");
     }},
    {"shorter than its header",
     [](platform::MemoryFileSystem& fs) {
       Bytes b = testing::name_file(0, 1990, 101);
       // One byte less than the 100-byte header record.
       b.resize(99);
       fs.put("NAME.DAT", b);
     }},
    {"empty", [](platform::MemoryFileSystem& fs) { fs.put("NAME.DAT", {}); }},
};

// A record count that the file cannot back is taken as stored; the person
// records it lacks are missing where they are read.
TEST(NameFileOpen, ACountTheFileCannotBackIsTakenAsStored) {
  struct Case {
    const char* what;
    Bytes bytes;
    int count;
    int held;  // persons whose records are whole
  };
  Bytes truncated = testing::name_file(2, 1990, 101);
  // The file is now 299 bytes, which hold two whole records of 100: the header and person 1.
  // Person 2 is announced but lacks its last byte.
  truncated.pop_back();
  // The persons argument sets how many records are written, apart from the count in the header: 5
  // announced and 4 written leaves person 5 short.
  const Case cases[] = {
      {"negative record count", testing::name_file(-1, 1990, 101, /*persons=*/0), -1, 0},
      {"record count larger than the file", testing::name_file(5, 1990, 101, /*persons=*/4), 5, 4},
      {"last person record truncated", truncated, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Env env;
    env.fs.put("NAME.DAT", c.bytes);
    NameFile f = env.open_name("NAME.DAT", true);
    ASSERT_TRUE(f.status.ok());
    EXPECT_TRUE(env.console.waits().empty());
    EXPECT_EQ(f.header.record_count, c.count);
    EXPECT_EQ(f.header.update, (DatePair{1990, 101}));
    Person p;
    // With 5 announced and 4 held, persons 1 to 4 read and person 5 is short; with -1 and 0
    // neither loop runs.
    for (int i = 1; i <= c.held; ++i) EXPECT_TRUE(read_person(f, i, &p).ok()) << i;
    for (int i = c.held + 1; i <= c.count; ++i)
      EXPECT_EQ(read_person(f, i, &p).code(), platform::Status::Code::kShortRecord) << i;
    // One past the announced count gets a different code: kNoRecord goes by the header's count,
    // kShortRecord by the bytes in the file. max() makes the number asked for 1 when the count is
    // -1, where count + 1 would be 0.
    EXPECT_EQ(read_person(f, std::max(c.count, 0) + 1, &p).code(),
              platform::Status::Code::kNoRecord);
  }
}

TEST(NameFileOpen, FailuresAreSilentBeforeTheFirstMenuKey) {
  for (const Failure& failure : kFailures) {
    SCOPED_TRACE(failure.what);
    Env env;
    failure.set_up(env.fs);
    env.fill_message_row();

    // false holds back the message alone; the status and the failure still reach the caller.
    NameFile f = env.open_name("NAME.DAT      ", false);

    EXPECT_FALSE(f.status.ok());
    EXPECT_EQ(f.failure, OpenFailure::kUnreadable);
    EXPECT_EQ(f.file, nullptr);
    // Several entries carry a count of 1 in their header, so 0 shows that a failed open hands out
    // default values.
    EXPECT_EQ(f.header.record_count, 0);
    EXPECT_EQ(f.header.update, DatePair{});
    EXPECT_EQ(env.row25(), std::string(80, 'x'));
    EXPECT_TRUE(env.console.waits().empty());
    EXPECT_TRUE(env.fs.written().empty());
  }
}

TEST(NameFileOpen, FailuresAreReportedAfterAMenuKey) {
  for (const Failure& failure : kFailures) {
    SCOPED_TRACE(failure.what);
    Env env;
    failure.set_up(env.fs);
    env.fill_message_row();
    // One key for the one wait; keys_left() below shows that it was taken.
    env.console.push(platform::Key::Char('a'));

    NameFile f = env.open_name("NAME.DAT      ", true);

    EXPECT_FALSE(f.status.ok());
    // The message starts at column 25; nothing before or after it is
    // written while it waits.
    ASSERT_EQ(env.console.waits().size(), 1u);
    const std::string text = "Unable to open file NAME.DAT...";
    // The row is recorded at the wait, before the clean-up changes it. The text has 31 characters,
    // so it covers columns 25 to 55 and the fill goes on from 56 to 80.
    EXPECT_EQ(env.console.waits()[0].message_row,
              std::string(24, 'x') + text + std::string(80 - 24 - text.size(), 'x'));
    EXPECT_FALSE(env.console.screen().cursor_visible());
    // Afterwards columns 25–77 are blank.
    EXPECT_EQ(env.row25(), std::string(24, 'x') + std::string(53, ' ') + "xxx");
    // Blanks look alike in row25() whatever their attribute, so the first blanked cell is checked
    // for that as well.
    EXPECT_EQ(env.console.screen().attr_at(25, 25), testing::kNormalAttr);
    EXPECT_EQ(env.console.keys_left(), 0u);
    EXPECT_TRUE(env.fs.written().empty());
  }
}

TEST(NameFileOpen, AMissingNameCreatesNoFile) {
  Env env;
  // key_pressed is true below, so the failure is reported and its wait needs a key.
  env.console.push(platform::Key::Char(' '));
  env.open_name("NONE.DAT", true);
  EXPECT_FALSE(env.fs.has("NONE.DAT"));
  EXPECT_TRUE(env.fs.written().empty());
}

TEST(MiscFileOpen, TakesTheHeaderValues) {
  Env env;
  env.fs.put("MISC.DAT", testing::misc_file(2, 1991, 1231));
  env.fill_message_row();

  // This succeeds because misc_file() writes the matching stamp by default; the count and the date
  // come from the MISC header, not from NAME.
  MiscFile f = env.open_misc("MISC.DAT      ", kNameStamp, true);

  ASSERT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.record_count, 2);
  EXPECT_EQ(f.header.update, (DatePair{1991, 1231}));
  ASSERT_NE(f.file, nullptr);
  EXPECT_EQ(f.file->record_length(), 50);
  EXPECT_EQ(env.row25(), std::string(80, 'x'));
  EXPECT_TRUE(env.fs.written().empty());
}

TEST(MiscFileOpen, UnableToOpenIsShownOnlyAfterAMenuKeyAndStays) {
  for (bool key_pressed : {false, true}) {
    SCOPED_TRACE(key_pressed);
    Env env;
    env.fill_message_row();
    // Without a menu key no wait is expected, so no key is supplied for one.
    if (key_pressed) env.console.push(platform::Key::Char('a'));

    MiscFile f = env.open_misc("MISC.DAT      ", kNameStamp, key_pressed);

    EXPECT_FALSE(f.status.ok());
    EXPECT_FALSE(env.fs.has("MISC.DAT"));
    if (key_pressed) {
      // The 31 characters cover columns 22 to 52. Unlike the NAME message, this one replaces the
      // fill on both sides with blanks, up to column 78.
      const std::string shown = message_row(22, "Unable to open file MISC.DAT...");
      ASSERT_EQ(env.console.waits().size(), 1u);
      EXPECT_EQ(env.console.waits()[0].message_row, shown);
      EXPECT_EQ(env.row25(), shown);  // not blanked after the key
    } else {
      EXPECT_TRUE(env.console.waits().empty());
      EXPECT_EQ(env.row25(), std::string(80, 'x'));
    }
  }
}

TEST(MiscFileOpen, ReadErrorsAndShortHeadersTakeTheUnablePath) {
  struct Case {
    const char* what;
    void (*set_up)(platform::MemoryFileSystem& fs);
  } cases[] = {
      {"open fails",
       [](platform::MemoryFileSystem& fs) {
         fs.put("MISC.DAT", testing::misc_file(0, 1990, 101));
         fs.fail_open("MISC.DAT");
       }},
      {"read fails",
       [](platform::MemoryFileSystem& fs) {
         fs.put("MISC.DAT", testing::misc_file(0, 1990, 101));
         fs.fail_reads("MISC.DAT");
       }},
      {"shorter than its header",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = testing::misc_file(0, 1990, 101);
         // The header record takes 50 bytes, so at 49 it cannot be read whole and the failure is
         // an unreadable file, not an invalid one.
         b.resize(49);
         fs.put("MISC.DAT", b);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Env env;
    c.set_up(env.fs);
    env.console.push(platform::Key::Char('a'));
    EXPECT_FALSE(env.open_misc("MISC.DAT", kNameStamp, true).status.ok());
    ASSERT_EQ(env.console.waits().size(), 1u);
    // Index 21 is column 22, and 31 is the length of the text.
    EXPECT_EQ(env.console.waits()[0].message_row.substr(21, 31), "Unable to open file MISC.DAT...");
  }
}

// Refusals of a file that was read: shown whether or not a key has been
// pressed at the menu.
TEST(MiscFileOpen, InvalidFilesAreRefusedWithTheirMessage) {
  struct Case {
    const char* what;
    Bytes bytes;
    int column;
    std::string_view text;
    // Whether the line is cleared once the key is taken, as it is for kInvalid but not for
    // kUnmatched.
    bool blanked_after;
  };
  Bytes wrong_type = testing::misc_file(1, 1990, 101);
  // The letter is compared exactly: a small m is refused where M is expected.
  wrong_type[0] = 'm';
  Case cases[] = {
      {"wrong type letter", wrong_type, 30, "Invalid MISC File...", true},
      {"other NAME file's stamp", testing::misc_file(1, 1990, 101, -1, testing::kOtherStamp), 25,
       "Unmatched NAME & MISC Files...", false},
  };
  for (const Case& c : cases) {
    for (bool key_pressed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (key_pressed ? " after a key" : " at start-up"));
      Env env;
      env.fs.put("MISC.DAT", c.bytes);
      env.fill_message_row();
      // Pushed for both values of key_pressed, since these messages wait at start-up too.
      env.console.push(platform::Key::Char('a'));

      MiscFile f = env.open_misc("MISC.DAT", kNameStamp, key_pressed);

      EXPECT_FALSE(f.status.ok());
      // The expected failure is derived from the text, so the table needs no extra field that
      // could disagree with it.
      EXPECT_EQ(f.failure, testing::failure_of_message(c.text));
      // Both files announce one record, so 0 shows that nothing of a refused header reaches the
      // caller.
      EXPECT_EQ(f.header.record_count, 0);
      EXPECT_EQ(f.file, nullptr);
      ASSERT_EQ(env.console.waits().size(), 1u);
      EXPECT_EQ(env.console.waits()[0].message_row, message_row(c.column, c.text));
      EXPECT_EQ(env.row25(),
                c.blanked_after ? std::string(78, ' ') + "xx" : message_row(c.column, c.text));
      EXPECT_TRUE(env.fs.written().empty());
    }
  }
}

// Only the type letter and the stamp are checks of the file: a record count
// it cannot back is taken as stored, and the marriages it lacks are missing
// where they are read.
TEST(MiscFileOpen, ACountTheFileCannotBackIsTakenAsStored) {
  struct Case {
    const char* what;
    Bytes bytes;
    int count;
    int held;  // marriages whose records are whole
  };
  // The last argument is the number of marriages written: 3 announced and 2 written leaves
  // marriage 3 short.
  const Case cases[] = {
      {"negative record count", testing::misc_file(-2, 1990, 101, 0), -2, 0},
      {"record count larger than the file", testing::misc_file(3, 1990, 101, 2), 3, 2},
  };
  for (const Case& c : cases) {
    for (bool key_pressed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (key_pressed ? " after a key" : " at start-up"));
      Env env;
      env.fs.put("MISC.DAT", c.bytes);
      // No key was pushed, because a count that the file cannot back is no failure of the open and
      // so leads to no wait.
      MiscFile f = env.open_misc("MISC.DAT", kNameStamp, key_pressed);
      ASSERT_TRUE(f.status.ok());
      EXPECT_TRUE(env.console.waits().empty());
      EXPECT_EQ(f.header.record_count, c.count);
      EXPECT_EQ(f.header.update, (DatePair{1990, 101}));
      Marriage m;
      for (int i = 1; i <= c.held; ++i) EXPECT_TRUE(read_marriage(f, i, &m).ok()) << i;
      // For 3 and 2 this asks for marriage 3 alone. For -2 and 0 neither loop runs, and the case
      // tests just that the open accepts the header.
      for (int i = c.held + 1; i <= c.count; ++i)
        EXPECT_EQ(read_marriage(f, i, &m).code(), platform::Status::Code::kShortRecord) << i;
    }
  }
}

TEST(MiscFileOpen, TheTypeLetterIsCheckedBeforeTheStamp) {
  Env env;
  // The file is wrong in both ways at once, in its stamp here and in its letter below, so the
  // message that appears tells which check came first.
  Bytes b = testing::misc_file(1, 1990, 101, -1, testing::kOtherStamp);
  b[0] = 'N';
  env.fs.put("MISC.DAT", b);
  env.console.push(platform::Key::Char('a'));
  // key_pressed is false, yet the message is expected: an invalid file is reported at start-up as
  // well.
  env.open_misc("MISC.DAT", kNameStamp, false);
  ASSERT_EQ(env.console.waits().size(), 1u);
  // Index 29 is column 30, and 20 is the length of the text.
  EXPECT_EQ(env.console.waits()[0].message_row.substr(29, 20), "Invalid MISC File...");
}

TEST(RelativeFileOpen, TakesTheTreeCountsAndReadsRecords) {
  Env env;
  env.fs.put("RELATIVE.DAT", testing::one_relative_tree());
  // There is no key_pressed argument here, in line with the message table, where no RELATIVE row
  // depends on the menu key.
  RelativeFile f = env.open_relative("RELATIVE.DAT  ", kNameStamp);
  ASSERT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.deepest_level, 1);
  EXPECT_EQ(f.header.last_tree, 0);
  // Records 1 and 2 are headers and the roots follow, one per tree from number 0, so the root of
  // tree t is record 3 + t.
  EXPECT_EQ(RelativeHeader::root_record(f.header.last_tree), 3);
  ASSERT_NE(f.file, nullptr);
  EXPECT_EQ(f.file->record_length(), 12);
  EXPECT_TRUE(env.console.waits().empty());

  RelativeRecord r;
  // The reads follow the links of the tree: root 3 names header 4, whose one entry is record 5,
  // and the next header is record 6.
  ASSERT_TRUE(read_relative_record(f, 3, &r).ok());
  EXPECT_EQ(r.level0_header, 4);
  ASSERT_TRUE(read_relative_record(f, 4, &r).ok());
  EXPECT_EQ(r.next_header, 6);
  EXPECT_EQ(r.entry_count, 1);
  // Record 5 names two children from record 7 on, and record 7 names 5 as its parent, so the links
  // are checked in both directions.
  ASSERT_TRUE(read_relative_record(f, 5, &r).ok());
  EXPECT_EQ(r.parent, 0);
  EXPECT_EQ(r.person, 1);
  EXPECT_EQ(r.first_child, 7);
  EXPECT_EQ(r.child_count, 2);
  ASSERT_TRUE(read_relative_record(f, 7, &r).ok());
  EXPECT_EQ(r.parent, 5);
  EXPECT_EQ(r.first_child, -1);
  ASSERT_TRUE(read_relative_record(f, 8, &r).ok());
  // A count above 127 shows that the value is not taken as a signed byte, which would turn 200
  // into -56.
  EXPECT_EQ(r.child_count, 200);
  EXPECT_TRUE(env.fs.written().empty());
}

TEST(RelativeFileOpen, EveryRefusalShowsItsMessage) {
  struct Case {
    const char* what;
    void (*set_up)(platform::MemoryFileSystem& fs);
    int column;
    std::string_view text;
  };
  const Case cases[] = {
      {"missing", [](platform::MemoryFileSystem&) {}, 25, "Unable to open file RELATIVE.DAT..."},
      {"open fails",
       [](platform::MemoryFileSystem& fs) {
         fs.put("RELATIVE.DAT", testing::one_relative_tree());
         fs.fail_open("RELATIVE.DAT");
       },
       25, "Unable to open file RELATIVE.DAT..."},
      {"read fails",
       [](platform::MemoryFileSystem& fs) {
         fs.put("RELATIVE.DAT", testing::one_relative_tree());
         fs.fail_reads("RELATIVE.DAT");
       },
       25, "Unable to open file RELATIVE.DAT..."},
      {"no second header record",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = testing::one_relative_tree();
         // Two records of 12 bytes need 24, so the first is whole and the second lacks one byte.
         // That counts as unreadable, not as invalid.
         b.resize(23);
         fs.put("RELATIVE.DAT", b);
       },
       25, "Unable to open file RELATIVE.DAT..."},
      {"second byte 2",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = testing::one_relative_tree();
         // The type letter stays right, so the refusal rests on the second byte alone.
         b[1] = 2;
         fs.put("RELATIVE.DAT", b);
       },
       27, "Invalid RELATIVE File..."},
      {"wrong type letter",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = testing::one_relative_tree();
         // X is the letter of an INDEX file, so this also covers one data file standing in the
         // place of another.
         b[0] = 'X';
         fs.put("RELATIVE.DAT", b);
       },
       27, "Invalid RELATIVE File..."},
      {"other NAME file's stamp",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = testing::one_relative_tree();
         // The stamp takes bytes 2 to 7. Changing one bit in the last of them shows that the
         // comparison runs to its end.
         b[7] ^= 1;
         fs.put("RELATIVE.DAT", b);
       },
       23, "Unmatched NAME & RELATIVE Files..."},
      {"negative deepest level",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = testing::one_relative_tree();
         // The deepest level is at offset 6 of record 2, which is byte 18 of the file.
         put16(b, rec(2) + 6, -1);
         fs.put("RELATIVE.DAT", b);
       },
       27, "Invalid RELATIVE File..."},
      {"negative last tree number",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = testing::one_relative_tree();
         // The last tree number is at offset 8 of record 2. Trees count from 0, so 0 still means
         // one tree and -1 is the first value refused.
         put16(b, rec(2) + 8, -1);
         fs.put("RELATIVE.DAT", b);
       },
       27, "Invalid RELATIVE File..."},
      {"root records beyond the file",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = testing::one_relative_tree();
         // The last root, 3 + 6 = 9, lies one record past the end. Here the open itself refuses
         // the file, whereas NAME and MISC take such a count as stored and fail at the read.
         put16(b, rec(2) + 8, 6);  // roots 3 to 9, the file has 8 records
         fs.put("RELATIVE.DAT", b);
       },
       27, "Invalid RELATIVE File..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Env env;
    c.set_up(env.fs);
    env.fill_message_row();
    env.console.push(platform::Key::Char('a'));

    RelativeFile f = env.open_relative("RELATIVE.DAT  ", kNameStamp);

    EXPECT_FALSE(f.status.ok());
    EXPECT_EQ(f.failure, testing::failure_of_message(c.text));
    EXPECT_EQ(f.file, nullptr);
    // The fixture's own header holds 1 here, so 0 shows that the values of a refused file were not
    // kept.
    EXPECT_EQ(f.header.deepest_level, 0);
    ASSERT_EQ(env.console.waits().size(), 1u);
    EXPECT_EQ(env.console.waits()[0].message_row, message_row(c.column, c.text));
    EXPECT_EQ(env.row25(), message_row(c.column, c.text));  // stays after the key
    EXPECT_EQ(env.console.keys_left(), 0u);
    EXPECT_TRUE(env.fs.written().empty());
  }
}

// Whatever the file and its failure, a failure the main form reports waits
// for exactly one key, and an open that did not fail shows nothing.
TEST(ReportOpenFailure, EveryShownFailureWaitsForOneKeyAndNoneForASoundOpen) {
  const DataFileKind kinds[] = {DataFileKind::kName, DataFileKind::kMisc, DataFileKind::kRelative};
  const OpenFailure failures[] = {OpenFailure::kNone, OpenFailure::kUnreadable,
                                  OpenFailure::kInvalid, OpenFailure::kUnmatched};
  for (DataFileKind kind : kinds) {
    for (OpenFailure failure : failures) {
      // A NAME file is only ever unreadable; the other kinds are kinds of
      // the files that are read on.
      if (kind == DataFileKind::kName && failure != OpenFailure::kNone &&
          failure != OpenFailure::kUnreadable)
        continue;
      // The tens digit is the kind and the units digit the failure, so a trace in the twenties is
      // about RELATIVE.
      SCOPED_TRACE(static_cast<int>(kind) * 10 + static_cast<int>(failure));
      Env env;
      // The key is pushed for kNone too: finding it still there afterwards shows that nothing
      // waited.
      env.console.push(platform::Key::Char(13));
      // With key_pressed false, the unreadable NAME and MISC pairs would return before their wait
      // and the count of 1 below would not hold.
      report_open_failure(env.form, kind, failure, "FILE.DAT", /*key_pressed=*/true);
      EXPECT_EQ(env.console.waits().size(), failure == OpenFailure::kNone ? 0u : 1u);
      EXPECT_EQ(env.console.keys_left(), failure == OpenFailure::kNone ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace panel
