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

// One tree of two levels: the progenitor (person 1) with children 2 and 3.
//   1 "W", 3, stamp        2 deepest level 1, last tree 0
//   3 root -> 4            4 level 0 header: next 6, 1 entry
//   5 person 1, children from 7, 2 of them
//   6 level 1 header: last level, 2 entries
//   7 person 2 (parent 5), first-child link -1
//   8 person 3 (parent 5), child count 200
Bytes one_tree() {
  Bytes b = testing::records(8, 12);
  b[rec(1)] = 'W';
  b[rec(1) + 1] = 3;
  testing::put_stamp_bytes(b, rec(1) + 2, testing::kStamp);
  put16(b, rec(2) + 6, 1);
  put16(b, rec(2) + 8, 0);
  put16(b, rec(3) + 10, 4);
  put16(b, rec(4) + 6, 6);
  put16(b, rec(4) + 8, 1);
  put16(b, rec(5) + 2, 0);
  put16(b, rec(5) + 4, 1);
  put16(b, rec(5) + 8, 7);
  b[rec(5) + 10] = 2;
  put16(b, rec(6) + 6, 0);
  put16(b, rec(6) + 8, 2);
  put16(b, rec(7) + 2, 5);
  put16(b, rec(7) + 4, 2);
  put16(b, rec(7) + 8, -1);
  put16(b, rec(8) + 2, 5);
  put16(b, rec(8) + 4, 3);
  b[rec(8) + 10] = 200;
  return b;
}

std::string message_row(int column, std::string_view text) {
  std::string row(78, ' ');
  row.replace(column - 1, text.size(), text);
  return row + "xx";
}

TEST(RelativeFileOpen, TakesTheTreeCountsAndReadsRecords) {
  Env env;
  env.fs.put("RELATIVE.DAT", one_tree());
  RelativeFile f = env.open_relative("RELATIVE.DAT  ", kNameStamp);
  ASSERT_TRUE(f.status.ok());
  EXPECT_EQ(f.header.deepest_level, 1);
  EXPECT_EQ(f.header.last_tree, 0);
  EXPECT_EQ(RelativeHeader::root_record(f.header.last_tree), 3);
  ASSERT_NE(f.file, nullptr);
  EXPECT_EQ(f.file->record_length(), 12);
  EXPECT_TRUE(env.console.waits().empty());

  RelativeRecord r;
  ASSERT_TRUE(read_relative_record(f, 3, &r).ok());
  EXPECT_EQ(r.level0_header, 4);
  ASSERT_TRUE(read_relative_record(f, 4, &r).ok());
  EXPECT_EQ(r.next_header, 6);
  EXPECT_EQ(r.entry_count, 1);
  ASSERT_TRUE(read_relative_record(f, 5, &r).ok());
  EXPECT_EQ(r.parent, 0);
  EXPECT_EQ(r.person, 1);
  EXPECT_EQ(r.first_child, 7);
  EXPECT_EQ(r.child_count, 2);
  ASSERT_TRUE(read_relative_record(f, 7, &r).ok());
  EXPECT_EQ(r.parent, 5);
  EXPECT_EQ(r.first_child, -1);
  ASSERT_TRUE(read_relative_record(f, 8, &r).ok());
  EXPECT_EQ(r.child_count, 200);
  EXPECT_TRUE(env.fs.written().empty());
}

TEST(RelativeFileOpen, ReadsOfRecordsOutsideTheFileFail) {
  Env env;
  env.fs.put("RELATIVE.DAT", one_tree());
  RelativeFile f = env.open_relative("RELATIVE.DAT", kNameStamp);
  ASSERT_TRUE(f.status.ok());
  RelativeRecord r;
  r.person = 77;
  EXPECT_EQ(read_relative_record(f, 0, &r).code(), platform::Status::Code::kDamaged);
  EXPECT_EQ(read_relative_record(f, -3, &r).code(), platform::Status::Code::kDamaged);
  EXPECT_EQ(read_relative_record(f, 9, &r).code(), platform::Status::Code::kShortRecord);
  EXPECT_EQ(r.person, 77);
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
         fs.put("RELATIVE.DAT", one_tree());
         fs.fail_open("RELATIVE.DAT");
       },
       25, "Unable to open file RELATIVE.DAT..."},
      {"read fails",
       [](platform::MemoryFileSystem& fs) {
         fs.put("RELATIVE.DAT", one_tree());
         fs.fail_reads("RELATIVE.DAT");
       },
       25, "Unable to open file RELATIVE.DAT..."},
      {"no second header record",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = one_tree();
         b.resize(23);
         fs.put("RELATIVE.DAT", b);
       },
       25, "Unable to open file RELATIVE.DAT..."},
      {"second byte 2",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = one_tree();
         b[1] = 2;
         fs.put("RELATIVE.DAT", b);
       },
       27, "Invalid RELATIVE File..."},
      {"wrong type letter",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = one_tree();
         b[0] = 'X';
         fs.put("RELATIVE.DAT", b);
       },
       27, "Invalid RELATIVE File..."},
      {"other NAME file's stamp",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = one_tree();
         b[7] ^= 1;
         fs.put("RELATIVE.DAT", b);
       },
       23, "Unmatched NAME & RELATIVE Files..."},
      {"negative deepest level",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = one_tree();
         put16(b, rec(2) + 6, -1);
         fs.put("RELATIVE.DAT", b);
       },
       27, "Invalid RELATIVE File..."},
      {"negative last tree number",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = one_tree();
         put16(b, rec(2) + 8, -1);
         fs.put("RELATIVE.DAT", b);
       },
       27, "Invalid RELATIVE File..."},
      {"root records beyond the file",
       [](platform::MemoryFileSystem& fs) {
         Bytes b = one_tree();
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
    EXPECT_EQ(f.header.deepest_level, 0);
    ASSERT_EQ(env.console.waits().size(), 1u);
    EXPECT_EQ(env.console.waits()[0].message_row, message_row(c.column, c.text));
    EXPECT_EQ(env.row25(), message_row(c.column, c.text));  // stays after the key
    EXPECT_EQ(env.console.keys_left(), 0u);
    EXPECT_TRUE(env.fs.written().empty());
  }
}

TEST(RelativeFileOpen, LastTreeZeroHoldsOneTreeAtRecordThree) {
  Env env;
  Bytes b = one_tree();
  b.resize(rec(4));  // header records and one root record only
  env.fs.put("RELATIVE.DAT", b);
  RelativeFile f = env.open_relative("RELATIVE.DAT", kNameStamp);
  EXPECT_TRUE(f.status.ok());
}

}  // namespace
}  // namespace files
