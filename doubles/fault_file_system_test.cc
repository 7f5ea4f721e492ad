/*
 * Checks the fault wrappers over in-memory files and output. A test arms the plan, works through
 * the wrapper, then compares the statuses, the plan's counts and what the memory double holds.
 * Each fail_at() or clear() starts the counts again, so call numbers are relative to the latest
 * one.
 */
#include "doubles/fault_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "doubles/memory_file_system.h"
#include "doubles/memory_output.h"

namespace platform {
namespace {

using Code = Status::Code;

// Declaration order matters: fs holds references to disk and plan, so they are built before it and
// destroyed after it.
struct Faulty {
  MemoryFileSystem disk;
  FaultPlan plan;
  FaultFileSystem fs{disk, plan};
};

TEST(FaultFileSystem, OnlyTheNthCallOfItsKindFails) {
  Faulty f;
  // With records of two bytes this file holds record 1 as {1, 2} and record 2 as {3, 4}.
  f.disk.put("A.DAT", {1, 2, 3, 4});
  f.plan.fail_at(FileOp::kRead, 2, EIO);
  Status s;
  auto file = f.fs.open("A.DAT", 2, Access::kReadOnly, &s);
  ASSERT_NE(file, nullptr);
  std::uint8_t rec[2] = {9, 9};
  EXPECT_TRUE(file->read(1, rec).ok());
  EXPECT_FALSE(f.plan.injected());
  const Status failed = file->read(2, rec);
  EXPECT_EQ(failed.code(), Code::kIoError);
  EXPECT_NE(failed.message().find("A.DAT"), std::string::npos);
  EXPECT_EQ(rec[0], 1);  // nothing read
  EXPECT_TRUE(f.plan.injected());
  EXPECT_EQ(f.plan.injected_on(), "A.DAT");
  // The same read now succeeds, being call 3 while only call 2 was to fail.
  EXPECT_TRUE(file->read(2, rec).ok());
  EXPECT_EQ(rec[0], 3);
  // The refused read is among the three.
  EXPECT_EQ(f.plan.calls(FileOp::kRead), 3);
  EXPECT_EQ(f.plan.calls(FileOp::kOpen), 1);
}

TEST(FaultFileSystem, ErrorsAreReportedAsTheDiskReportsThem) {
  struct Case {
    FileOp op;
    int err;
    Code code;
  };
  // The same number can give different codes: ENOSPC is kNoSpace for a write or a flush and
  // kIoError for an open.
  const Case cases[] = {
      {FileOp::kWrite, ENOSPC, Code::kNoSpace},  {FileOp::kWrite, EIO, Code::kIoError},
      {FileOp::kWrite, EACCES, Code::kIoError},  {FileOp::kOpen, EACCES, Code::kIoError},
      {FileOp::kOpen, ENOSPC, Code::kIoError},   {FileOp::kSync, ENOSPC, Code::kNoSpace},
      {FileOp::kRename, EACCES, Code::kIoError}, {FileOp::kRemove, EIO, Code::kIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(file_op_name(c.op)) + " " + std::to_string(c.err));
    EXPECT_EQ(status_for_errno(c.op, "B.DAT ", c.err).code(), c.code);
  }
}

TEST(FaultFileSystem, AFailedExistenceTestFindsNoFile) {
  Faulty f;
  f.disk.put("A.DAT", {1, 2});
  f.plan.fail_at(FileOp::kOpen, 1, EACCES);
  EXPECT_FALSE(f.fs.exists("A.DAT"));
  // This is the second open-kind call, past the planned one, so the file is seen again.
  EXPECT_TRUE(f.fs.exists("A.DAT"));
}

TEST(FaultFileSystem, AFailedReplacementLeavesTheOldFileAndTheTemporaryOneGoes) {
  // Both steps of replace() are tried; in the rename round the flush has been counted and has
  // passed.
  for (FileOp op : {FileOp::kSync, FileOp::kRename}) {
    SCOPED_TRACE(file_op_name(op));
    Faulty f;
    f.disk.put("INDEX.DAT", {7, 7});
    f.plan.fail_at(op, 1, EIO);
    Status s;
    {
      auto temp = f.fs.create_beside("INDEX.DAT", 2, &s);
      ASSERT_NE(temp, nullptr);
      const std::uint8_t rec[2] = {1, 1};
      ASSERT_TRUE(temp->write(1, rec).ok());
      EXPECT_FALSE(temp->replace("INDEX.DAT").ok());
      // The old file and the temporary one are both still there, since the failed replacement
      // touched neither.
      EXPECT_EQ(f.disk.names().size(), 2u);
    }
    EXPECT_EQ(f.disk.get("INDEX.DAT"), (MemoryFileSystem::Bytes{7, 7}));
    EXPECT_EQ(f.disk.names(), (std::vector<std::string>{"INDEX.DAT"}));
    // Leaving the block dropped the temporary file, and that counted one removal.
    EXPECT_EQ(f.plan.calls(FileOp::kRemove), 1);
  }
}

TEST(FaultFileSystem, ATemporaryFileWhoseRemovalFailsStays) {
  Faulty f;
  f.plan.fail_at(FileOp::kRemove, 1, EACCES);
  Status s;
  {
    auto index = f.fs.create_beside("INDEX.DAT", 4, &s);
    ASSERT_NE(index, nullptr);
  }
  const std::vector<std::string> left = f.disk.names();
  ASSERT_EQ(left.size(), 1u);
  // rfind() with position 0 is a prefix test: the name must start with the target and a tilde.
  EXPECT_EQ(left[0].rfind("INDEX.DAT~", 0), 0u) << left[0];
  EXPECT_EQ(f.plan.injected_on(), left[0]);
  // Removed on the disk itself, past the plan, so that the next part starts with no files.
  ASSERT_TRUE(f.disk.remove(left[0]).ok());
  // Put in place, a file is not removed and no removal is counted.
  f.plan.clear();
  {
    auto temp = f.fs.create_beside("INDEX.DAT", 2, &s);
    ASSERT_TRUE(temp->replace("INDEX.DAT").ok());
  }
  EXPECT_TRUE(f.disk.has("INDEX.DAT"));
  EXPECT_EQ(f.plan.calls(FileOp::kRemove), 0);
  EXPECT_EQ(f.plan.calls(FileOp::kSync), 1);
  EXPECT_EQ(f.plan.calls(FileOp::kRename), 1);
}

TEST(FaultOutputOpener, CountsOpensWritesAndTheClose) {
  MemoryOutputOpener memory;
  FaultPlan plan;
  FaultOutputOpener opener(memory, plan);
  plan.fail_at(FileOp::kWrite, 2, ENOSPC);
  Status s;
  auto channel = opener.open("LIST.TXT", &s);
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->write("ab").ok());
  // A value the call must overwrite, so the zero below is known to come from it.
  std::size_t sent = 99;
  EXPECT_EQ(channel->write_counted("cd", &sent).code(), Code::kNoSpace);
  EXPECT_EQ(sent, 0u);
  EXPECT_TRUE(channel->write("cd").ok());
  EXPECT_TRUE(channel->close().ok());
  // The refused "cd" left no trace, and the repeated one follows "ab".
  EXPECT_EQ(memory.last("LIST.TXT")->bytes, "abcd");
  EXPECT_EQ(plan.calls(FileOp::kOpen), 1);
  EXPECT_EQ(plan.calls(FileOp::kWrite), 3);
  EXPECT_EQ(plan.calls(FileOp::kSync), 1);

  // Resets the counts, so the close of the second channel is fsync call 1 although one was counted
  // above.
  plan.fail_at(FileOp::kSync, 1, EIO);
  auto again = opener.open("LIST.TXT", &s);
  EXPECT_EQ(again->close().code(), Code::kIoError);
  // The planned failure is reported, yet the channel underneath has been closed.
  EXPECT_TRUE(memory.last("LIST.TXT")->closed);
}

}  // namespace
}  // namespace platform
