#include "files/whole_file.h"

#include <gtest/gtest.h>

#include "doubles/fault_file_system.h"
#include "doubles/memory_file_system.h"

namespace files {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::FileOp;

struct Disk {
  platform::MemoryFileSystem memory;
  platform::FaultPlan plan;
  platform::FaultFileSystem fs{memory, plan};
  std::unique_ptr<platform::RecordFile> open(int length) {
    platform::Status s;
    return read_whole(fs.open("A.DAT", length, platform::Access::kReadOnly, &s));
  }
};

Bytes read(platform::RecordFile& f, long n) {
  Bytes b(static_cast<std::size_t>(f.record_length()), 0xEE);
  return f.read(n, b.data()).ok() ? b : Bytes{};
}

// One read of the disk for the whole file; records, a record the file holds
// only in part and one past its end read as from the disk; another record
// length sees the same bytes, also after the file has changed on the disk.
TEST(WholeFile, OneReadServesEveryRecord) {
  Disk d;
  d.memory.put("A.DAT", {1, 2, 3, 4, 5, 6, 7});
  auto f = d.open(3);
  ASSERT_TRUE(f);
  EXPECT_EQ(d.plan.calls(FileOp::kRead), 1);
  EXPECT_EQ(read(*f, 1), (Bytes{1, 2, 3}));
  EXPECT_EQ(read(*f, 2), (Bytes{4, 5, 6}));
  Bytes buf(3, 0xEE);
  EXPECT_EQ(f->read(3, buf.data()).code(), platform::Status::Code::kShortRecord);
  EXPECT_EQ(f->read(0, buf.data()).code(), platform::Status::Code::kShortRecord);
  EXPECT_EQ(buf, Bytes(3, 0xEE));
  EXPECT_EQ(f->size(), 7);
  d.memory.put("A.DAT", {9, 9, 9, 9, 9, 9, 9, 9});
  platform::Status s;
  auto entries = f->reopen(2, &s);
  ASSERT_TRUE(entries) << s.message();
  EXPECT_EQ(read(*entries, 3), (Bytes{5, 6}));
  EXPECT_EQ(read(*entries, 4), Bytes{});
  EXPECT_EQ(d.plan.calls(FileOp::kRead), 1);
  EXPECT_EQ(d.plan.calls(FileOp::kOpen), 1);
  EXPECT_FALSE(f->write(1, buf.data()).ok());
}

// A file that cannot be read whole is read record by record, so that a read
// that fails still fails where it is made.
TEST(WholeFile, AFailedBlockReadLeavesTheRecordReads) {
  Disk d;
  d.memory.put("A.DAT", {1, 2, 3, 4});
  d.plan.fail_at(FileOp::kRead, 1, EIO);
  auto f = d.open(2);
  ASSERT_TRUE(f);
  EXPECT_EQ(read(*f, 2), (Bytes{3, 4}));
  EXPECT_EQ(d.plan.calls(FileOp::kRead), 2);
  d.memory.fail_reads("A.DAT");
  Bytes buf(2);
  EXPECT_EQ(f->read(1, buf.data()).code(), platform::Status::Code::kIoError);
}

}  // namespace
}  // namespace files
