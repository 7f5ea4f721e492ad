#include "files/name_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "files/test_fixtures.h"

namespace files {
namespace {

using testing::Bytes;
using testing::Env;
using testing::put16;
using testing::put_text;

// Person p's record starts at byte 100 × p.
std::size_t person_at(int p) {
  return 100u * p;
}

TEST(NameFileOpen, TakesTheHeaderValuesAndKeepsTheFileOpen) {
  Env env;
  env.fs.put("NAME.DAT", testing::name_file(3, 1991, 1115));
  env.fill_message_row();

  NameFile f = env.open_name("NAME.DAT      ", true);

  ASSERT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.record_count, 3);
  EXPECT_EQ(f.header.update, (DatePair{1991, 1115}));
  EXPECT_EQ(f.header.stamp.bytes,
            (std::array<std::uint8_t, 6>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
  EXPECT_EQ(f.header.stamp.word(0), 0x2211);
  EXPECT_EQ(f.header.stamp.word(2), 0x6655);
  ASSERT_NE(f.file, nullptr);
  EXPECT_EQ(f.file->record_length(), 100);
  EXPECT_EQ(env.row25(), std::string(80, 'x'));
  EXPECT_TRUE(env.console.waits().empty());
  EXPECT_TRUE(env.fs.written().empty());
}

TEST(NameFileOpen, RecordCountZeroOpens) {
  Env env;
  env.fs.put("NAME.DAT", testing::name_file(0, 1990, 101));
  NameFile f = env.open_name("NAME.DAT", true);
  EXPECT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.record_count, 0);
}

TEST(NameFileOpen, BytesBeyondTheLastPersonAreAllowed) {
  Env env;
  Bytes b = testing::name_file(2, 1990, 101, /*persons=*/3);
  b.resize(b.size() + 37, 0);  // more records and a part record after them
  env.fs.put("NAME.DAT", b);
  EXPECT_TRUE(env.open_name("NAME.DAT", true).status.ok());
}

TEST(NameFileOpen, FindsAFileStoredInLowerCase) {
  Env env;
  env.fs.put("name.dat", testing::name_file(1, 1990, 101));
  EXPECT_TRUE(env.open_name("NAME.DAT      ", true).status.ok());
}

// Every way the open can fail takes the one failure path.
struct Failure {
  const char* what;
  void (*set_up)(platform::MemoryFileSystem& fs);
};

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
  truncated.pop_back();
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
    for (int i = 1; i <= c.held; ++i) EXPECT_TRUE(read_person(f, i, &p).ok()) << i;
    for (int i = c.held + 1; i <= c.count; ++i)
      EXPECT_EQ(read_person(f, i, &p).code(), platform::Status::Code::kShortRecord) << i;
    EXPECT_EQ(read_person(f, std::max(c.count, 0) + 1, &p).code(),
              platform::Status::Code::kDamaged);
  }
}

TEST(NameFileOpen, FailuresAreSilentBeforeTheFirstMenuKey) {
  for (const Failure& failure : kFailures) {
    SCOPED_TRACE(failure.what);
    Env env;
    failure.set_up(env.fs);
    env.fill_message_row();

    NameFile f = env.open_name("NAME.DAT      ", false);

    EXPECT_FALSE(f.status.ok());
    EXPECT_EQ(f.failure, OpenFailure::kUnreadable);
    EXPECT_EQ(f.file, nullptr);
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
    env.console.push(platform::Key::Char('a'));

    NameFile f = env.open_name("NAME.DAT      ", true);

    EXPECT_FALSE(f.status.ok());
    // The message starts at column 25; nothing before or after it is
    // written while it waits.
    ASSERT_EQ(env.console.waits().size(), 1u);
    const std::string text = "Unable to open file NAME.DAT...";
    EXPECT_EQ(env.console.waits()[0].message_row,
              std::string(24, 'x') + text + std::string(80 - 24 - text.size(), 'x'));
    EXPECT_FALSE(env.console.screen().cursor_visible());
    // Afterwards columns 25–77 are blank.
    EXPECT_EQ(env.row25(), std::string(24, 'x') + std::string(53, ' ') + "xxx");
    EXPECT_EQ(env.console.screen().attr_at(25, 25), testing::kNormalAttr);
    EXPECT_EQ(env.console.keys_left(), 0u);
    EXPECT_TRUE(env.fs.written().empty());
  }
}

TEST(NameFileOpen, AMissingNameCreatesNoFile) {
  Env env;
  env.console.push(platform::Key::Char(' '));
  env.open_name("NONE.DAT", true);
  EXPECT_FALSE(env.fs.has("NONE.DAT"));
  EXPECT_TRUE(env.fs.written().empty());
}

// A person record written byte by byte.
Bytes one_person_file() {
  Bytes b = testing::name_file(1, 1990, 101);
  const std::size_t at = person_at(1);
  put16(b, at + 1, 4711);  // ID number
  put16(b, at + 15, 12);   // marriage number
  b[at + 33] = 16 | 128;   // birth "?", death "!"
  b[at + 34] = 128 | 5;    // substitution block bit, other bits set too
  b[at + 37] = 'F';
  put16(b, at + 38, 1850);  // birth year
  put16(b, at + 40, 1225);  // birth month-day
  put16(b, at + 44, 1920);  // death year
  put16(b, at + 46, 300);   // death month-day (no day)
  put_text(b, at + 50, "M\x81LLER", 20);
  put_text(b, at + 70, "Anna Maria", 30);
  return b;
}

TEST(ReadPerson, DecodesEveryField) {
  Env env;
  env.fs.put("NAME.DAT", one_person_file());
  NameFile f = env.open_name("NAME.DAT", true);
  ASSERT_TRUE(f.status.ok());

  Person p;
  ASSERT_TRUE(read_person(f, 1, &p).ok());
  EXPECT_EQ(p.id, 4711);
  EXPECT_EQ(p.marriage_number, 12);
  EXPECT_EQ(p.date_marks, 16 | 128);
  EXPECT_TRUE(p.substitution_blocked);
  EXPECT_EQ(p.sex, 'F');
  EXPECT_EQ(p.birth, (DatePair{1850, 1225}));
  EXPECT_EQ(p.death, (DatePair{1920, 300}));
  EXPECT_EQ(p.surname_text(), "M\x81LLER              ");
  EXPECT_EQ(p.given_names_text(), "Anna Maria                    ");
  EXPECT_EQ(birth_mark(p), '?');
  EXPECT_EQ(death_mark(p), '!');
}

TEST(ReadPerson, RefusesNumbersThatNameNoPerson) {
  Env env;
  env.fs.put("NAME.DAT", testing::name_file(2, 1990, 101, /*persons=*/3));
  NameFile f = env.open_name("NAME.DAT", true);
  ASSERT_TRUE(f.status.ok());
  Person p;
  p.id = 99;
  for (int bad : {0, -1, 3, 32767}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(read_person(f, bad, &p).code(), platform::Status::Code::kDamaged);
    EXPECT_EQ(p.id, 99);  // untouched
  }
  EXPECT_TRUE(read_person(f, 2, &p).ok());
}

TEST(ReadPerson, ReportsAFileThatIsNotOpen) {
  NameFile closed;
  Person p;
  EXPECT_FALSE(read_person(closed, 1, &p).ok());
}

TEST(ReadPerson, ReportsReadErrors) {
  Env env;
  env.fs.put("NAME.DAT", testing::name_file(1, 1990, 101));
  NameFile f = env.open_name("NAME.DAT", true);
  ASSERT_TRUE(f.status.ok());
  env.fs.fail_reads("NAME.DAT");
  Person p;
  EXPECT_EQ(read_person(f, 1, &p).code(), platform::Status::Code::kIoError);
}

// Images from raw record bytes, so that the byte order is checked against
// the record as stored.
Person person_from(std::initializer_list<std::pair<int, int>> words) {
  std::array<std::uint8_t, 100> rec{};
  for (auto [offset, value] : words) {
    rec[offset] = static_cast<std::uint8_t>(value & 0xFF);
    rec[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  }
  return decode_person(rec.data());
}

TEST(OrderingImages, TakeTheRecordBytesInTheirOrder) {
  // Bytes 38–41 of the record: year 0x073A (1850), month-day 0x04B1 (1201).
  const Person p = person_from({{1, 0x1234}, {38, 1850}, {40, 1201}, {44, 1900}, {46, 0x0102}});
  EXPECT_EQ(id_image(p), (std::array<std::uint8_t, 2>{0x12, 0x34}));
  EXPECT_EQ(birth_ymd_image(p), (std::array<std::uint8_t, 4>{0x07, 0x3A, 0x04, 0xB1}));
  EXPECT_EQ(birth_mdy_image(p), (std::array<std::uint8_t, 4>{0x04, 0xB1, 0x07, 0x3A}));
  EXPECT_EQ(death_image(p), (std::array<std::uint8_t, 4>{0x07, 0x6C, 0x01, 0x02}));
}

TEST(OrderingImages, AYearAloneOrdersBeforeEveryDateOfThatYear) {
  const Person year_only = person_from({{38, 1850}});
  const Person first_of_january = person_from({{38, 1850}, {40, 101}});
  const Person none = person_from({});
  EXPECT_EQ(birth_ymd_image(year_only), (std::array<std::uint8_t, 4>{0x07, 0x3A, 0x00, 0x00}));
  EXPECT_LT(birth_ymd_image(year_only), birth_ymd_image(first_of_january));
  EXPECT_LT(birth_ymd_image(none), birth_ymd_image(year_only));
}

TEST(OrderingImages, ANegativeValueOrdersAfterEveryOther) {
  EXPECT_GT(id_image(person_from({{1, -1}})), id_image(person_from({{1, 32767}})));
}

TEST(DateMarks, TwoFlagsPerDate) {
  struct Case {
    std::uint8_t flags;
    std::uint8_t birth;
    std::uint8_t death;
  } cases[] = {
      {0, ' ', ' '},   {16, '?', ' '},  {32, '!', ' '},   {48, '@', ' '},       {64, ' ', '?'},
      {128, ' ', '!'}, {192, ' ', '@'}, {0x0F, ' ', ' '}, {16 | 128, '?', '!'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    std::array<std::uint8_t, 100> rec{};
    rec[33] = c.flags;
    const Person p = decode_person(rec.data());
    EXPECT_EQ(birth_mark(p), c.birth);
    EXPECT_EQ(death_mark(p), c.death);
  }
}

TEST(Substitution, AppliesToAWomanWithAMarriageAndNoBlock) {
  struct Case {
    std::uint8_t sex;
    int marriage;
    std::uint8_t block_byte;
    bool applies;
  } cases[] = {
      {'F', 1, 0x00, true},   {'F', 1, 0x7F, true},  {'F', 1, 0x80, false}, {'F', 0, 0x00, false},
      {'F', -3, 0x00, false}, {'M', 1, 0x00, false}, {'f', 1, 0x00, false},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 100> rec{};
    rec[37] = c.sex;
    rec[15] = static_cast<std::uint8_t>(c.marriage & 0xFF);
    rec[16] = static_cast<std::uint8_t>((c.marriage >> 8) & 0xFF);
    rec[34] = c.block_byte;
    EXPECT_EQ(substitution_applies(decode_person(rec.data())), c.applies)
        << c.sex << " " << c.marriage << " " << static_cast<int>(c.block_byte);
  }
}

}  // namespace
}  // namespace files
