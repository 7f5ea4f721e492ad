// The opens on the Linux file system: a data file stored under a lower-case
// name is found under the capitals the form holds, and opening a name that
// leads nowhere creates nothing on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/test_fixtures.h"
#include "platform/posix_file_system.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// Runs open_name_file and open_misc_file on real files through PosixFileSystem, each test in its
// own directory under the system's temporary folder. SetUp clears and creates the directory, write
// puts prepared bytes into it, path gives the full name to open, and TearDown removes it. The
// directory's name holds the test's name, so the tests here do not meet each other's files.
class DiskFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zz_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Two runs can have the same seed, so what an interrupted run left behind is cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const testing::Bytes& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
  platform::PosixFileSystem disk_;
};

TEST_F(DiskFiles, LowerCaseFileIsFoundUnderCapitals) {
  write("name.dat", testing::name_file(2, 1991, 1115));
  write("misc.dat", testing::misc_file(1, 1991, 1231));
  NameFile name = open_name_file(disk_, path("NAME.DAT"));
  ASSERT_TRUE(name.status.ok()) << name.status.message();
  EXPECT_EQ(name.header.record_count, 2);
  // Takes the stamp from the NAME header, so NAME has to be opened first.
  MiscFile misc = open_misc_file(disk_, path("MISC.DAT"), name.header.stamp);
  EXPECT_TRUE(misc.status.ok()) << misc.status.message();
  // The lower-case file was read in place; no second one appeared under the capitals.
  EXPECT_FALSE(fs::exists(dir_ / "NAME.DAT"));
}

TEST_F(DiskFiles, OpeningAMissingNameCreatesNoFile) {
  const NameFile name = open_name_file(disk_, path("NAME.DAT"));
  EXPECT_EQ(name.failure, OpenFailure::kUnreadable);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DiskFiles, TheNameFileIsNeverWritten) {
  const testing::Bytes bytes = testing::name_file(1, 1991, 1115);
  write("NAME.DAT", bytes);
  NameFile name = open_name_file(disk_, path("NAME.DAT"));
  ASSERT_TRUE(name.status.ok());
  std::array<std::uint8_t, 100> rec{};
  EXPECT_FALSE(name.file->write(1, rec.data()).ok());
  // Closed before the size is taken, so that nothing is still held back by the open file.
  name.file.reset();
  EXPECT_EQ(fs::file_size(dir_ / "NAME.DAT"), bytes.size());
}

}  // namespace
}  // namespace files
