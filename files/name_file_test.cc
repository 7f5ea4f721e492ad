/*
 * Checks the NAME file reader from the open down to single fields. The open and read tests put a
 * file image into an Env's file system, open it and, where needed, read persons by number. The
 * image, mark and substitution tests need no file: they fill a 100-byte record by hand and decode
 * it, so the expected results rest on stored bytes and not on the encoder. Each test builds its
 * own Env or records, so the order of the tests does not matter.
 */
#include "files/name_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "doubles/fault_file_system.h"
#include "files/test_fixtures.h"

namespace files {
namespace {

using testing::Bytes;
using testing::Env;
using testing::put16;
using testing::put_text;

// Person p's record starts at byte 100 × p.
std::size_t person_at(int p) {
  // The header record fills bytes 0 to 99, so person 1 starts at 100 and field offsets can be
  // added as the layout gives them.
  return 100u * p;
}

TEST(NameFileOpen, RecordCountZeroOpens) {
  Env env;
  env.fs.put("NAME.DAT", testing::name_file(0, 1990, 101));
  NameFile f = env.open_name("NAME.DAT");
  EXPECT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.record_count, 0);
}

TEST(NameFileOpen, BytesBeyondTheLastPersonAreAllowed) {
  Env env;
  Bytes b = testing::name_file(2, 1990, 101, /*persons=*/3);
  b.resize(b.size() + 37, 0);  // more records and a part record after them
  env.fs.put("NAME.DAT", b);
  EXPECT_TRUE(env.open_name("NAME.DAT").status.ok());
}

TEST(NameFileOpen, FindsAFileStoredInLowerCase) {
  Env env;
  env.fs.put("name.dat", testing::name_file(1, 1990, 101));
  // The name carries trailing spaces, as a fixed-width entry does, so both the padding and the
  // letter case must be bridged to reach the stored file.
  EXPECT_TRUE(env.open_name("NAME.DAT      ").status.ok());
}

// A disk that fails every open of the file with EIO: the NAME file is
// reported with the error, not as a missing file.
TEST(NameFileOpen, AnIoErrorIsSaidAsSuch) {
  Env env;
  env.fs.put("NAME.DAT", testing::name_file(1, 1990, 101));
  platform::FaultPlan plan;
  platform::FaultFileSystem failing(env.fs, plan);
  // Planned after `failing` is built, so the test counts on later changes to `plan` reaching it.
  plan.fail_at(platform::FileOp::kOpen, 1, EIO, /*persist=*/true);
  const NameFile f = open_name_file(failing, "NAME.DAT");
  EXPECT_FALSE(f.status.ok());
  EXPECT_EQ(f.status.message(), "NAME.DAT: Input/output error");
}

// A person record written byte by byte.
Bytes one_person_file() {
  Bytes b = testing::name_file(1, 1990, 101);
  const std::size_t at = person_at(1);
  put16(b, at + 1, 4711);  // ID number
  put16(b, at + 15, 12);   // marriage number
  // One flag from each date's pair, so a mix-up of the birth and death bits would show in the
  // marks.
  b[at + 33] = 16 | 128;   // birth "?", death "!"
  b[at + 34] = 128 | 5;    // substitution block bit, other bits set too
  b[at + 37] = 'F';
  put16(b, at + 38, 1850);  // birth year
  put16(b, at + 40, 1225);  // birth month-day
  put16(b, at + 44, 1920);  // death year
  put16(b, at + 46, 300);   // death month-day (no day)
  // The hex escape ends at "L", which is no hex digit; a following A to F would be swallowed into
  // it.
  put_text(b, at + 50, "M\x81LLER", 20);
  put_text(b, at + 70, "Anna Maria", 30);
  return b;
}

TEST(ReadPerson, DecodesEveryField) {
  Env env;
  env.fs.put("NAME.DAT", one_person_file());
  NameFile f = env.open_name("NAME.DAT");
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
  // Texts keep their full width: 6 bytes of name and 14 spaces make 20.
  EXPECT_EQ(p.surname_text(), "M\x81LLER              ");
  EXPECT_EQ(p.given_names_text(), "Anna Maria                    ");
  EXPECT_EQ(birth_mark(p), '?');
  EXPECT_EQ(death_mark(p), '!');
}

TEST(ReadPerson, RefusesNumbersThatNameNoPerson) {
  Env env;
  env.fs.put("NAME.DAT", testing::name_file(2, 1990, 101, /*persons=*/3));
  NameFile f = env.open_name("NAME.DAT");
  ASSERT_TRUE(f.status.ok());
  Person p;
  p.id = 99;
  // The file holds a whole record for person 3, but the count is 2: the header decides what is
  // refused, not the file's size.
  for (int bad : {0, -1, 3, 32767}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(read_person(f, bad, &p).code(), platform::Status::Code::kNoRecord);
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
  env.fs.fail_block_reads();  // read record by record, so that the reads can fail later
  NameFile f = env.open_name("NAME.DAT");
  ASSERT_TRUE(f.status.ok());
  // Only now, since the open has to read the header record successfully first.
  env.fs.fail_reads("NAME.DAT");
  Person p;
  EXPECT_EQ(read_person(f, 1, &p).code(), platform::Status::Code::kIoError);
}

// Images from raw record bytes, so that the byte order is checked against
// the record as stored.
Person person_from(std::initializer_list<std::pair<int, int>> words) {
  // Zero-filled, so a field that `words` leaves out decodes as 0.
  std::array<std::uint8_t, 100> rec{};
  for (auto [offset, value] : words) {
    // Low byte first, as stored: 0x1234 becomes 34 12, and -1 becomes FF FF.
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
  // 0x0102 is no real month and day; its two differing bytes make a swap visible.
  EXPECT_EQ(death_image(p), (std::array<std::uint8_t, 4>{0x07, 0x6C, 0x01, 0x02}));
}

TEST(OrderingImages, AYearAloneOrdersBeforeEveryDateOfThatYear) {
  const Person year_only = person_from({{38, 1850}});
  const Person first_of_january = person_from({{38, 1850}, {40, 101}});
  const Person none = person_from({});
  EXPECT_EQ(birth_ymd_image(year_only), (std::array<std::uint8_t, 4>{0x07, 0x3A, 0x00, 0x00}));
  // The years tie, so the month-day bytes decide: 00 00 against 00 65 (101).
  EXPECT_LT(birth_ymd_image(year_only), birth_ymd_image(first_of_january));
  EXPECT_LT(birth_ymd_image(none), birth_ymd_image(year_only));
}

TEST(OrderingImages, ANegativeValueOrdersAfterEveryOther) {
  // Images compare as unsigned bytes: -1 is FF FF and sorts above 32767, which is 7F FF.
  EXPECT_GT(id_image(person_from({{1, -1}})), id_image(person_from({{1, 32767}})));
}

TEST(DateMarks, TwoFlagsPerDate) {
  // Flags 48 set both birth bits: 32 + 31 + 1 = 64, the character "@". The low four bits in 0x0F
  // belong to neither date and must leave both marks blank.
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
  // 0x7F sets every bit except the block bit, so it must not block; 0x80 sets that bit alone. The
  // lower-case "f" shows that the sex letter is matched exactly.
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
    // The high byte carries the sign: -3 is stored as FD FF, while FD 00 would read as marriage
    // 253 and let the substitution apply.
    rec[16] = static_cast<std::uint8_t>((c.marriage >> 8) & 0xFF);
    rec[34] = c.block_byte;
    EXPECT_EQ(substitution_applies(decode_person(rec.data())), c.applies)
        << c.sex << " " << c.marriage << " " << static_cast<int>(c.block_byte);
  }
}

}  // namespace
}  // namespace files
