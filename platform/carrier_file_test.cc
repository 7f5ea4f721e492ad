#include "platform/carrier_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "doubles/fault_file_system.h"
#include "platform/posix_file_system.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct CarrierFileTest : ::testing::Test {
  CarrierFileTest() {
    char tmpl[] = "/tmp/carrier-test-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~CarrierFileTest() override { fs::remove_all(dir); }
  fs::path dir;
  PosixFileSystem files;
};

TEST_F(CarrierFileTest, MissingCarrierIsNotFound) {
  std::string bytes;
  EXPECT_EQ(read_carrier((dir / "none").string(), &bytes).code(), Status::Code::kNotFound);
  EXPECT_EQ(read_carrier((dir / "none" / "x").string(), &bytes).code(), Status::Code::kNotFound);
}

// Whatever is under the name that is not a regular file is refused at once,
// a FIFO without a writer included (opening it for reading would wait for
// ever); the message says what is there, without the path.
TEST_F(CarrierFileTest, AnythingButARegularFileIsRefusedAtOnce) {
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {dir.string(), "a directory, not a regular file"},
      {fifo, "a FIFO, not a regular file"},
      {"/dev/null", "a character device, not a regular file"},
      {"/dev/zero", "a character device, not a regular file"},
  };
  for (const auto& c : cases) {
    std::string bytes = "kept";
    const Status s = read_carrier(c.path, &bytes);
    EXPECT_EQ(s.code(), Status::Code::kDamaged) << c.path;
    EXPECT_EQ(s.message(), c.message);
  }
}

// A carrier that cannot be read is not a damaged one.
TEST_F(CarrierFileTest, UnreadableCarrierSaysWhy) {
  std::string bytes;
  // A regular file whose reading fails, for any user.
  const Status io = read_carrier("/proc/self/mem", &bytes);
  EXPECT_EQ(io.code(), Status::Code::kIoError);
  EXPECT_EQ(io.message(), "Input/output error");
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
  const std::string path = (dir / "common.blk").string();
  ASSERT_TRUE(write_carrier(files, path, "VZCB").ok());
  ::chmod(path.c_str(), 0);
  const Status denied = read_carrier(path, &bytes);
  EXPECT_EQ(denied.code(), Status::Code::kIoError);
  EXPECT_EQ(denied.message(), "Permission denied");
}

TEST_F(CarrierFileTest, WriteReplacesTheCarrierWholeAndKeepsItsMode) {
  const std::string path = (dir / "common.blk").string();
  ASSERT_TRUE(write_carrier(files, path, std::string("old\0bytes", 9)).ok());
  ::chmod(path.c_str(), 0600);
  const std::string fresh("VZCB\x01\x00 new", 10);
  ASSERT_TRUE(write_carrier(files, path, fresh).ok());
  std::string bytes;
  ASSERT_TRUE(read_carrier(path, &bytes).ok());
  EXPECT_EQ(bytes, fresh);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Nothing is left behind beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(CarrierFileTest, WriteIntoAMissingFolderFails) {
  const std::string path = (dir / "sub" / "common.blk").string();
  const Status s = write_carrier(files, path, "x");
  EXPECT_FALSE(s.ok());
  // The reason alone: the caller names the carrier, not a temporary file.
  EXPECT_EQ(s.message(), "No such file or directory");
  EXPECT_FALSE(fs::exists(path));
}

// A new carrier is made as the user's other files are, by the umask.
TEST_F(CarrierFileTest, NewCarrierHonoursTheUmask) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    const std::string path = (dir / ("mask" + std::to_string(mask))).string();
    const mode_t old = ::umask(mask);
    const Status s = write_carrier(files, path, "x");
    ::umask(old);
    ASSERT_TRUE(s.ok()) << s.message();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << std::oct << mask;
  }
}

// A carrier that is a symbolic link (to a relative target, and through a
// second link) is written back to the file it points to: the links stay,
// and every name for the carrier gives the new block.
TEST_F(CarrierFileTest, WriteGoesThroughSymbolicLinksToTheTarget) {
  fs::create_directory(dir / "real");
  const fs::path target = dir / "real" / "common.blk";
  ASSERT_TRUE(write_carrier(files, target.string(), "old").ok());
  ::chmod(target.c_str(), 0640);
  fs::create_symlink("real/common.blk", dir / "link1");
  fs::create_symlink(dir / "link1", dir / "link2");
  ASSERT_TRUE(write_carrier(files, (dir / "link2").string(), "new block").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "link1"));
  EXPECT_TRUE(fs::is_symlink(dir / "link2"));
  for (const fs::path& p : {target, dir / "link1", dir / "link2"}) {
    std::string bytes;
    ASSERT_TRUE(read_carrier(p.string(), &bytes).ok());
    EXPECT_EQ(bytes, "new block") << p;
  }
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing is left beside the target or the links.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

  // A link to a file not there yet makes that file; a loop of links fails.
  fs::create_symlink("real/later.blk", dir / "dangling");
  ASSERT_TRUE(write_carrier(files, (dir / "dangling").string(), "first").ok());
  EXPECT_TRUE(fs::is_regular_file(dir / "real" / "later.blk"));
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  EXPECT_EQ(write_carrier(files, (dir / "loop1").string(), "x").message(),
            "Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
}

// The carrier is the path VORUZAZ_COMMON gives as it stands: no search
// without regard to case, a backslash and a trailing blank part of the name.
TEST_F(CarrierFileTest, ThePathIsTakenAsItStands) {
  ASSERT_TRUE(write_carrier(files, (dir / "NEW.BLK").string(), "other").ok());
  for (const char* name : {"new.blk", "a\\b.blk", "t.blk "}) {
    const fs::path path = dir / name;
    ASSERT_TRUE(write_carrier(files, path.string(), name).ok()) << name;
    std::string bytes;
    ASSERT_TRUE(read_carrier(path.string(), &bytes).ok()) << name;
    EXPECT_EQ(bytes, name);
  }
  std::string bytes;
  ASSERT_TRUE(read_carrier((dir / "NEW.BLK").string(), &bytes).ok());
  EXPECT_EQ(bytes, "other");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
}

// A step of the write that fails leaves the old carrier and nothing beside
// it, and says why without naming a file.
TEST_F(CarrierFileTest, AFailedStepLeavesTheOldCarrier) {
  const std::string path = (dir / "common.blk").string();
  ASSERT_TRUE(write_carrier(files, path, "old").ok());
  const struct {
    FileOp op;
    int err;
    const char* message;
    Status::Code code;
  } cases[] = {
      {FileOp::kOpen, EACCES, "Permission denied", Status::Code::kIoError},
      {FileOp::kWrite, ENOSPC, "No space left on device", Status::Code::kNoSpace},
      {FileOp::kSync, EIO, "Input/output error", Status::Code::kIoError},
      {FileOp::kRename, EIO, "Input/output error", Status::Code::kIoError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(file_op_name(c.op)));
    FaultPlan plan;
    FaultFileSystem faulty(files, plan);
    plan.fail_at(c.op, 1, c.err);
    const Status s = write_carrier(faulty, path, "new");
    EXPECT_EQ(s.message(), c.message);
    EXPECT_EQ(s.code(), c.code);
    std::string bytes;
    ASSERT_TRUE(read_carrier(path, &bytes).ok());
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}

TEST(TextFile, ReadsAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "beep 1 2\n", 9), 9);
  ::close(fds[1]);
  std::string text;
  const Status s = read_text_file("/dev/fd/" + std::to_string(fds[0]), &text);
  ::close(fds[0]);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(text, "beep 1 2\n");
  EXPECT_EQ(read_text_file("/no/such/settings", &text).code(), Status::Code::kNotFound);
}

TEST(CarrierPath, ComesFromTheEnvironment) {
  ::setenv("VORUZAZ_COMMON", "/x/y.blk", 1);
  EXPECT_EQ(carrier_path(), "/x/y.blk");
  ::unsetenv("VORUZAZ_COMMON");
  EXPECT_EQ(carrier_path(), "");
}

}  // namespace
}  // namespace platform
