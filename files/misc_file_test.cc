#include "files/misc_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "files/test_fixtures.h"

namespace files {
namespace {

using testing::Bytes;
using testing::Env;
using testing::put16;

const FileStamp kNameStamp = make_stamp(0x2211, 0x4433, 0x6655);  // testing::kStamp

// Row 25 with `text` from `column` and blanks elsewhere in columns 1–78;
// columns 79 and 80 keep the fill.
std::string message_row(int column, std::string_view text) {
  std::string row(78, ' ');
  row.replace(column - 1, text.size(), text);
  return row + "xx";
}

TEST(MiscFileOpen, TakesTheHeaderValues) {
  Env env;
  env.fs.put("MISC.DAT", testing::misc_file(2, 1991, 1231));
  env.fill_message_row();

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
    if (key_pressed) env.console.push(platform::Key::Char('a'));

    MiscFile f = env.open_misc("MISC.DAT      ", kNameStamp, key_pressed);

    EXPECT_FALSE(f.status.ok());
    EXPECT_FALSE(env.fs.has("MISC.DAT"));
    if (key_pressed) {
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
    bool blanked_after;
  };
  Bytes wrong_type = testing::misc_file(1, 1990, 101);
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
      env.console.push(platform::Key::Char('a'));

      MiscFile f = env.open_misc("MISC.DAT", kNameStamp, key_pressed);

      EXPECT_FALSE(f.status.ok());
      EXPECT_EQ(f.failure, testing::failure_of_message(c.text));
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
  const Case cases[] = {
      {"negative record count", testing::misc_file(-2, 1990, 101, 0), -2, 0},
      {"record count larger than the file", testing::misc_file(3, 1990, 101, 2), 3, 2},
  };
  for (const Case& c : cases) {
    for (bool key_pressed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (key_pressed ? " after a key" : " at start-up"));
      Env env;
      env.fs.put("MISC.DAT", c.bytes);
      MiscFile f = env.open_misc("MISC.DAT", kNameStamp, key_pressed);
      ASSERT_TRUE(f.status.ok());
      EXPECT_TRUE(env.console.waits().empty());
      EXPECT_EQ(f.header.record_count, c.count);
      EXPECT_EQ(f.header.update, (DatePair{1990, 101}));
      Marriage m;
      for (int i = 1; i <= c.held; ++i) EXPECT_TRUE(read_marriage(f, i, &m).ok()) << i;
      for (int i = c.held + 1; i <= c.count; ++i)
        EXPECT_EQ(read_marriage(f, i, &m).code(), platform::Status::Code::kShortRecord) << i;
    }
  }
}

TEST(MiscFileOpen, TheTypeLetterIsCheckedBeforeTheStamp) {
  Env env;
  Bytes b = testing::misc_file(1, 1990, 101, -1, testing::kOtherStamp);
  b[0] = 'N';
  env.fs.put("MISC.DAT", b);
  env.console.push(platform::Key::Char('a'));
  env.open_misc("MISC.DAT", kNameStamp, false);
  ASSERT_EQ(env.console.waits().size(), 1u);
  EXPECT_EQ(env.console.waits()[0].message_row.substr(29, 20), "Invalid MISC File...");
}

// Marriage m is record m + 1: spouse at 4, date at 12 and 14, other spouse
// at 22.
Bytes two_marriages() {
  Bytes b = testing::misc_file(2, 1990, 101);
  put16(b, 50 * 1 + 4, 7);
  put16(b, 50 * 1 + 12, 1901);
  put16(b, 50 * 1 + 14, 612);
  put16(b, 50 * 1 + 22, 9);
  put16(b, 50 * 2 + 4, 3);
  put16(b, 50 * 2 + 12, 1950);
  put16(b, 50 * 2 + 14, 503);
  put16(b, 50 * 2 + 22, 0);
  return b;
}

TEST(ReadMarriage, DecodesTheRecord) {
  Env env;
  env.fs.put("MISC.DAT", two_marriages());
  MiscFile f = env.open_misc("MISC.DAT", kNameStamp, true);
  ASSERT_TRUE(f.status.ok());
  Marriage m;
  ASSERT_TRUE(read_marriage(f, 1, &m).ok());
  EXPECT_EQ(m.spouse, 7);
  EXPECT_EQ(m.other_spouse, 9);
  EXPECT_EQ(m.date, (DatePair{1901, 612}));
  ASSERT_TRUE(read_marriage(f, 2, &m).ok());
  EXPECT_EQ(m.spouse, 3);
  EXPECT_EQ(m.other_spouse, 0);
}

TEST(ReadMarriage, RefusesNumbersBelowOneAndRecordsOutsideTheFile) {
  Env env;
  env.fs.put("MISC.DAT", two_marriages());
  MiscFile f = env.open_misc("MISC.DAT", kNameStamp, true);
  ASSERT_TRUE(f.status.ok());
  Marriage m;
  m.spouse = 42;
  EXPECT_EQ(read_marriage(f, 0, &m).code(), platform::Status::Code::kDamaged);
  EXPECT_EQ(read_marriage(f, -5, &m).code(), platform::Status::Code::kDamaged);
  // Beyond the count of 2 a number names no marriage; the record itself
  // is not in the file either.
  EXPECT_EQ(read_marriage(f, 3, &m).code(), platform::Status::Code::kDamaged);
  EXPECT_EQ(read_marriage(*f.file, 3, &m).code(), platform::Status::Code::kShortRecord);
  EXPECT_EQ(m.spouse, 42);
}

TEST(SpouseOf, IsTheOtherPersonWhicheverFieldHoldsThePerson) {
  const Marriage m{7, {1901, 612}, 9};
  EXPECT_EQ(spouse_of(m, 7), 9);
  EXPECT_EQ(spouse_of(m, 9), 7);
  // A person the record does not name gets the first field's person.
  EXPECT_EQ(spouse_of(m, 5), 7);
  // A woman named first whose other field is empty has no spouse.
  EXPECT_EQ(spouse_of(Marriage{3, {}, 0}, 3), 0);
}

TEST(MarriageImage, PutsTheMonthAndDayFirst) {
  std::array<std::uint8_t, 50> rec{};
  rec[12] = 0x6D;  // year 1901 = 0x076D
  rec[13] = 0x07;
  rec[14] = 0x64;  // month-day 612 = 0x0264
  rec[15] = 0x02;
  EXPECT_EQ(marriage_image(decode_marriage(rec.data())),
            (std::array<std::uint8_t, 4>{0x02, 0x64, 0x07, 0x6D}));
  // 3 May 1950 orders before 12 June 1901.
  EXPECT_LT(marriage_image(Marriage{0, {1950, 503}, 0}),
            marriage_image(Marriage{0, {1901, 612}, 0}));
}

}  // namespace
}  // namespace files
