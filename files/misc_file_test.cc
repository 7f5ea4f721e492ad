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
  MiscFile f = env.open_misc("MISC.DAT", kNameStamp);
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
  MiscFile f = env.open_misc("MISC.DAT", kNameStamp);
  ASSERT_TRUE(f.status.ok());
  Marriage m;
  m.spouse = 42;
  EXPECT_EQ(read_marriage(f, 0, &m).code(), platform::Status::Code::kNoRecord);
  EXPECT_EQ(read_marriage(f, -5, &m).code(), platform::Status::Code::kNoRecord);
  // Beyond the count of 2 a number names no marriage; the record itself
  // is not in the file either.
  EXPECT_EQ(read_marriage(f, 3, &m).code(), platform::Status::Code::kNoRecord);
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
