#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/system_memory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each test runs in a fresh temporary directory as the current directory,
// with no drive variables set.
class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    char tmpl[] = "/tmp/zz_posix_fs_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    for (char d = 'A'; d <= 'Z'; ++d) unsetenv(drive_var(d).c_str());
  }
  void TearDown() override {
    for (char d = 'A'; d <= 'Z'; ++d) unsetenv(drive_var(d).c_str());
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }

  static std::string drive_var(char d) { return std::string("VORUZAZ_DRIVE_") + d; }

  static void write(const fs::path& p, const Bytes& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the test directory (one level).
  std::vector<std::string> names(const fs::path& sub = {}) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_ / sub)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path old_cwd_;
  fs::path dir_;
  PosixFileSystem files_;
};

TEST_F(PosixFileSystemTest, ResolvesNamesAsTheSystemWritesThem) {
  fs::create_directory(dir_ / "drive_b");
  fs::create_directory(dir_ / "data");
  write(dir_ / "data" / "name.dat", {1});
  write(dir_ / "misc.dat", {1});
  setenv("VORUZAZ_DRIVE_B", (dir_ / "drive_b").c_str(), 1);
  setenv("VORUZAZ_DRIVE_D", "", 1);  // empty: the current directory
  const std::string b = (dir_ / "drive_b").string();
  struct Case {
    std::string_view name;
    bool for_create;
    std::string path;
  };
  const Case cases[] = {
      {"NEW.DAT   ", true, "NEW.DAT"},             // trailing spaces are not part of the name
      {"MISC.DAT", false, "misc.dat"},             // found without regard to case
      {"MISC.DAT", true, "MISC.DAT"},              // created as given
      {"DATA\\NAME.DAT", false, "data/name.dat"},  // every component matched
      {"DATA\\NEW.DAT", true, "data/NEW.DAT"},     // directories found, the file as given
      {"B:X.DAT", true, b + "/X.DAT"},
      {"b:\\X.DAT", true, b + "/X.DAT"},  // lower-case drive, root of the drive
      {"C:MISC.DAT", false, "misc.dat"},  // drive without a variable: current directory
      {"D:MISC.DAT", false, "misc.dat"},
      {"/abs/path", true, "/abs/path"},
      {"\\abs\\path", true, "/abs/path"},
      {"NONE.DAT", false, "NONE.DAT"},  // nothing matches: the name as given
      {"   ", false, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve_path(c.name, c.for_create), c.path)
        << "'" << c.name << "' create " << c.for_create;
  }
}

TEST_F(PosixFileSystemTest, ExactNameWinsOverCaseInsensitiveMatch) {
  write(dir_ / "Name.dat", {1});
  write(dir_ / "NAME.DAT", {2});
  write(dir_ / "name.dat", {3});
  EXPECT_EQ(resolve_path("name.dat", false), "name.dat");
  // No exact match: the first of the matches in byte order.
  EXPECT_EQ(resolve_path("nAME.DAT", false), "NAME.DAT");
}

TEST_F(PosixFileSystemTest, DriveLetterReadsAndCreatesInItsDirectory) {
  fs::create_directory(dir_ / "work");
  setenv("VORUZAZ_DRIVE_E", (dir_ / "work").c_str(), 1);
  write(dir_ / "work" / "index.dat", {'a', 'b', 'c', 'd'});
  EXPECT_TRUE(files_.exists("E:INDEX.DAT  "));
  EXPECT_FALSE(files_.exists("INDEX.DAT"));  // not in the current directory

  Status st;
  auto f = files_.open("E:$ORTWORK", 4, Access::kReadWrite, &st);
  ASSERT_TRUE(f) << st.message();
  const std::uint8_t rec[4] = {9, 8, 7, 6};
  EXPECT_TRUE(f->write(2, rec).ok());
  f.reset();
  EXPECT_EQ(read(dir_ / "work" / "$ORTWORK"), (Bytes{0, 0, 0, 0, 9, 8, 7, 6}));
  EXPECT_TRUE(files_.remove("e:$ortwork").ok());
  EXPECT_EQ(names("work"), std::vector<std::string>{"index.dat"});
}

TEST_F(PosixFileSystemTest, ReadsRecordsAndRefusesShortOnes) {
  // Three 4-byte records and half of a fourth.
  write(dir_ / "name.dat", {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0});
  Status st;
  auto f = files_.open("NAME.DAT", 4, Access::kReadOnly, &st);
  ASSERT_TRUE(f) << st.message();
  EXPECT_EQ(f->record_length(), 4);
  EXPECT_EQ(f->size(), 14);
  std::uint8_t buf[4];
  ASSERT_TRUE(f->read(3, buf).ok());
  EXPECT_EQ(buf[0], 3);
  for (long n : {4L, 5L, 0L, -1L, 1L << 62}) {
    std::uint8_t keep[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const Status s = f->read(n, keep);
    EXPECT_EQ(s.code(), Status::Code::kShortRecord) << "record " << n;
    EXPECT_EQ(keep[0], 0xEE) << "record " << n << " changed the buffer";
    EXPECT_EQ(keep[3], 0xEE) << "record " << n << " changed the buffer";
  }
  // Read-only refuses writes and leaves the file as it was.
  EXPECT_FALSE(f->write(1, buf).ok());
  EXPECT_EQ(read(dir_ / "name.dat").size(), 14u);
}

TEST_F(PosixFileSystemTest, ReopensWithAnotherRecordLength) {
  write(dir_ / "index.dat", {1, 2, 3, 4, 5, 6, 7, 8});
  std::uint8_t buf[4];
  auto a = files_.open("INDEX.DAT", 2, Access::kReadOnly, nullptr);
  ASSERT_TRUE(a);
  ASSERT_TRUE(a->read(2, buf).ok());
  EXPECT_EQ(buf[0], 3);
  auto b = files_.open("INDEX.DAT", 4, Access::kReadOnly, nullptr);
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->read(2, buf).ok());
  EXPECT_EQ(buf[0], 5);
}

TEST_F(PosixFileSystemTest, MissingFilesAreNeverCreatedByReading) {
  EXPECT_FALSE(files_.exists("NAME.DAT"));
  Status st;
  EXPECT_FALSE(files_.open("NAME.DAT", 10, Access::kReadOnly, &st));
  EXPECT_EQ(st.code(), Status::Code::kNotFound);
  EXPECT_EQ(st.message(), "NAME.DAT: no such file");
  EXPECT_EQ(files_.remove("NAME.DAT").code(), Status::Code::kNotFound);
  EXPECT_FALSE(files_.open("NODIR\\NAME.DAT", 10, Access::kReadWrite, &st));
  EXPECT_EQ(st.code(), Status::Code::kNotFound);
  EXPECT_TRUE(names().empty());
}

TEST_F(PosixFileSystemTest, ReadWriteOpensTheExistingFileWhateverItsCase) {
  write(dir_ / "index.dat", {1, 1});
  auto f = files_.open("INDEX.DAT", 2, Access::kReadWrite, nullptr);
  ASSERT_TRUE(f);
  const std::uint8_t rec[2] = {7, 7};
  ASSERT_TRUE(f->write(2, rec).ok());
  f.reset();
  EXPECT_EQ(names(), std::vector<std::string>{"index.dat"});
  EXPECT_EQ(read(dir_ / "index.dat"), (Bytes{1, 1, 7, 7}));
}

TEST_F(PosixFileSystemTest, OnlyRegularFilesAreRecordFiles) {
  fs::create_directory(dir_ / "NAME.DAT");
  ASSERT_EQ(mkfifo((dir_ / "MISC.DAT").c_str(), 0644), 0);
  for (const char* name : {"NAME.DAT", "MISC.DAT"}) {
    EXPECT_FALSE(files_.exists(name)) << name;
    Status st;
    EXPECT_FALSE(files_.open(name, 4, Access::kReadOnly, &st)) << name;
    EXPECT_EQ(st.code(), Status::Code::kIoError) << name;
    EXPECT_FALSE(files_.open(name, 4, Access::kReadWrite, &st)) << name;
  }
  EXPECT_FALSE(files_.exists("C:"));
}

TEST_F(PosixFileSystemTest, BadRecordLengthIsRefused) {
  write(dir_ / "name.dat", {1});
  Status st;
  EXPECT_FALSE(files_.open("NAME.DAT", 0, Access::kReadOnly, &st));
  EXPECT_FALSE(st.ok());
}

TEST(SystemMemory, WholeNumbers) {
  EXPECT_EQ(parse_whole_number("0"), 0);
  EXPECT_EQ(parse_whole_number("65536"), 65536);
  EXPECT_EQ(parse_whole_number("99999999999999999999999"), LONG_MAX);
  for (const char* bad : {"", "-1", "12k", " 5", "5 ", "1e6", "0x10"}) {
    EXPECT_EQ(parse_whole_number(bad), -1) << "'" << bad << "'";
  }
}

TEST(SystemMemory, MemAvailableFromMeminfo) {
  EXPECT_EQ(parse_mem_available("MemTotal:       16000 kB\n"
                                "MemFree:         1000 kB\n"
                                "MemAvailable:    8000 kB\n"
                                "Buffers:          100 kB\n"),
            8000L * 1024);
  EXPECT_EQ(parse_mem_available("MemAvailable: 12"), 12);
  EXPECT_EQ(parse_mem_available("MemTotal: 16000 kB\n"), -1);
  EXPECT_EQ(parse_mem_available("MemAvailable: lots\n"), -1);
  EXPECT_EQ(parse_mem_available(""), -1);
}

TEST(SystemMemory, EnvironmentOverridesTheSystem) {
  setenv("ZIZUVIVE_SORT_MEMORY", "4096", 1);
  EXPECT_EQ(available_memory_bytes(), 4096);
  setenv("ZIZUVIVE_SORT_MEMORY", "a lot", 1);
  EXPECT_GT(available_memory_bytes(), 0);  // not a number: what the system reports
  unsetenv("ZIZUVIVE_SORT_MEMORY");
  EXPECT_GT(available_memory_bytes(), 0);
}

}  // namespace
}  // namespace platform
