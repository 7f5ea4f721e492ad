#include "files/relative_file.h"

#include <gtest/gtest.h>

#include <string>

#include "files/test_fixtures.h"

namespace files {
namespace {

using testing::Bytes;
using testing::Env;
using testing::put16;

const FileStamp kNameStamp = make_stamp(0x2211, 0x4433, 0x6655);  // testing::kStamp

// Byte offset of record r (12-byte records from 1).
std::size_t rec(int r) {
  return 12u * (r - 1);
}

TEST(RelativeFileOpen, ReadsOfRecordsOutsideTheFileFail) {
  Env env;
  env.fs.put("RELATIVE.DAT", testing::one_relative_tree());
  RelativeFile f = env.open_relative("RELATIVE.DAT", kNameStamp);
  ASSERT_TRUE(f.status.ok());
  RelativeRecord r;
  r.person = 77;
  EXPECT_EQ(read_relative_record(f, 0, &r).code(), platform::Status::Code::kDamaged);
  EXPECT_EQ(read_relative_record(f, -3, &r).code(), platform::Status::Code::kDamaged);
  EXPECT_EQ(read_relative_record(f, 9, &r).code(), platform::Status::Code::kShortRecord);
  EXPECT_EQ(r.person, 77);
}

TEST(RelativeFileOpen, LastTreeZeroHoldsOneTreeAtRecordThree) {
  Env env;
  Bytes b = testing::one_relative_tree();
  b.resize(rec(4));  // header records and one root record only
  env.fs.put("RELATIVE.DAT", b);
  RelativeFile f = env.open_relative("RELATIVE.DAT", kNameStamp);
  EXPECT_TRUE(f.status.ok());
}

}  // namespace
}  // namespace files
