/*
 * Tests the in-memory file system at its limits: a capacity shared by all files, temporary files
 * that take up room and give it back, a replacement that fails, and the names of temporary files.
 * Each test builds its own MemoryFileSystem, because limits and failures stay in force for the
 * object they are set on. The work is done through the opened files, and the outcome is read back
 * from the file system with get(), names() and has().
 */
#include "doubles/memory_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = MemoryFileSystem::Bytes;

TEST(MemoryFileSystem, CapacityHoldsAllFilesTogether) {
  // A.DAT holds 60 bytes, B.DAT nothing; together they may hold 100.
  struct Case {
    const char* what;
    std::function<Status(RecordFile& a, RecordFile& b)> step;
    Status::Code code;
    std::size_t a_size, b_size;  // afterwards
  };
  const std::uint8_t block[60] = {};
  // Records are 10 bytes and numbered from 1, so record n ends at byte 10n: record 7 takes A.DAT
  // from 60 to 70, and record 11 would need 110. In B.DAT, 4 records bring the total to 60 + 40 =
  // 100, and a fifth would make it 110.
  const Case cases[] = {
      {"rewriting a record needs no room",
       [&](RecordFile& a, RecordFile&) { return a.write(6, block); }, Status::Code::kOk, 60, 0},
      {"a record more", [&](RecordFile& a, RecordFile&) { return a.write(7, block); },
       Status::Code::kOk, 70, 0},
      {"a block up to the capacity",
       [&](RecordFile&, RecordFile& b) { return b.write_records(1, block, 4); }, Status::Code::kOk,
       60, 40},
      {"a block past it", [&](RecordFile&, RecordFile& b) { return b.write_records(1, block, 5); },
       Status::Code::kNoSpace, 60, 0},
      {"a record far past the end", [&](RecordFile& a, RecordFile&) { return a.write(11, block); },
       Status::Code::kNoSpace, 60, 0},
      {"a reservation up to the capacity",
       [&](RecordFile&, RecordFile& b) { return b.reserve(40); }, Status::Code::kOk, 60, 40},
      {"a reservation past it", [&](RecordFile&, RecordFile& b) { return b.reserve(41); },
       Status::Code::kNoSpace, 60, 0},
      {"a reservation within the file", [&](RecordFile& a, RecordFile&) { return a.reserve(30); },
       Status::Code::kOk, 60, 0},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.put("A.DAT", Bytes(60, 0xA5));
    fs.set_capacity(100);
    auto a = fs.open("A.DAT", 10, Access::kReadWrite, nullptr);
    // B.DAT has no fixture: opening it for reading and writing makes it, empty.
    auto b = fs.open("B.DAT", 10, Access::kReadWrite, nullptr);
    ASSERT_TRUE(a && b);
    const Status s = c.step(*a, *b);
    EXPECT_EQ(s.code(), c.code) << c.what << ": " << s.message();
    EXPECT_EQ(fs.get("A.DAT").size(), c.a_size) << c.what;
    EXPECT_EQ(fs.get("B.DAT").size(), c.b_size) << c.what;
    if (!s.ok()) {
      // The fill 0xA5 differs from the zeros of `block`, so a write refused after copying
      // something would show.
      EXPECT_EQ(fs.get("A.DAT"), Bytes(60, 0xA5)) << c.what;
      EXPECT_NE(s.message().find(".DAT"), std::string::npos) << c.what << ": names the file";
    }
  }
}

TEST(MemoryFileSystem, TemporaryFilesFillTheDiskToo) {
  MemoryFileSystem fs;
  fs.put("NAME.DAT", Bytes(50, 1));
  fs.set_capacity(60);
  Status st;
  auto work = fs.create_temp("E:$ORTWORK", 10, &st);
  ASSERT_TRUE(work) << st.message();
  EXPECT_TRUE(work->reserve(10).ok());
  EXPECT_EQ(fs.live_scratch_files(), 1);
  // NAME.DAT holds 50 bytes, so 10 more just fit into 60 and 11 do not; the refused call leaves
  // the scratch file at 10.
  EXPECT_EQ(work->reserve(11).code(), Status::Code::kNoSpace);
  EXPECT_EQ(work->size(), 10);
  work.reset();  // its room comes back
  auto index = fs.create_beside("INDEX.DAT", 10, &st);
  ASSERT_TRUE(index);
  EXPECT_TRUE(index->reserve(10).ok());
  // The new limit must reach a file that is already open.
  fs.set_capacity(MemoryFileSystem::kUnlimited);
  EXPECT_TRUE(index->reserve(1000).ok());
}

TEST(MemoryFileSystem, FailedReplacementLeavesTheOldIndexAndNoTemporaryFile) {
  const Bytes old_index = {'O', 'L', 'D'};
  struct Case {
    const char* what;
    void (MemoryFileSystem::*fail)(bool);
  };
  for (const Case c : {Case{"sync", &MemoryFileSystem::fail_syncs},
                       Case{"rename", &MemoryFileSystem::fail_renames}}) {
    MemoryFileSystem fs;
    fs.put("index.dat", old_index);
    Status st;
    auto f = fs.create_beside("INDEX.DAT", 3, &st);
    ASSERT_TRUE(f) << c.what;
    const std::uint8_t rec[] = {'N', 'E', 'W'};
    // Written before the failure is switched on, so that replace() is the call that fails.
    ASSERT_TRUE(f->write(1, rec).ok());
    (fs.*c.fail)(true);
    EXPECT_FALSE(f->replace("INDEX.DAT").ok()) << c.what;
    EXPECT_EQ(fs.get("INDEX.DAT"), old_index) << c.what;
    f.reset();
    EXPECT_EQ(fs.names(), std::vector<std::string>{"INDEX.DAT"}) << c.what;
  }
}

TEST(MemoryFileSystem, TemporaryFileNamesKeepTheDrive) {
  MemoryFileSystem fs;
  auto f = fs.create_beside("B:INDEX.DAT", 2, nullptr);
  ASSERT_TRUE(f);
  // rfind() from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(f->name().rfind("B:INDEX.DAT~", 0), 0u) << f->name();
  EXPECT_TRUE(fs.has(f->name()));
  EXPECT_TRUE(fs.written().count(fs.names().front()));
}

}  // namespace
}  // namespace platform
