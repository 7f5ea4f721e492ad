#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/cleanup.h"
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

  // What a run killed while it wrote a new file for `target` (in the
  // folder `sub`) leaves: the name of its temporary file, which nobody
  // holds any more.
  std::string killed_run_leaves(std::string_view target, const fs::path& sub = {}) {
    const std::vector<std::string> before = names(sub);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      auto left = files_.create_beside(target, 1, nullptr);
      if (left) ::kill(getpid(), SIGKILL);
      _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    for (const std::string& n : names(sub))
      if (std::find(before.begin(), before.end(), n) == before.end()) return n;
    ADD_FAILURE() << "a killed run left nothing for " << target;
    return {};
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
  fs::create_directory(dir_ / "F\u00e4lle");
  write(dir_ / "F\u00e4lle" / "M\u00fcller.dat", {1});
  write(dir_ / "B\x94HM.DAT", {1});  // a name as an earlier run left it, not UTF-8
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
      // Beyond ASCII, the code page's bytes are their characters in UTF-8,
      // and a name in UTF-8 stays as it is.
      {"M\x9aLLER.DAT", true, "M\u00dcLLER.DAT"},
      {"M\u00fcller.DAT", true, "M\u00fcller.DAT"},
      {"\u20ac\x81.DAT", true, "\u0393\u00e9\u00bc\u00fc.DAT"},  // not UTF-8 as a whole
      {"F\x8eLLE\\M\x9aLLER.DAT", false, "F\u00e4lle/M\u00fcller.dat"},
      {"F\u00c4LLE/M\u00dcLLER.DAT", false, "F\u00e4lle/M\u00fcller.dat"},
      {"F\x8eLLE\\NEU.DAT", true, "F\u00e4lle/NEU.DAT"},
      {"b\x99hm.dat", false, "B\x94HM.DAT"},
      {"\u0141\u00f3d\u017a\u20ac.DAT", true, "\u0141\u00f3d\u017a\u20ac.DAT"},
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

TEST_F(PosixFileSystemTest, CreatesMissingFoldersAndTheFoldersAboveThem) {
  bool created = true;
  ASSERT_TRUE(create_folders(".", &created).ok());
  EXPECT_FALSE(created);
  const mode_t old = umask(027);
  const Status s = create_folders("a/b/c", &created);
  umask(old);
  ASSERT_TRUE(s.ok()) << s.message();
  EXPECT_TRUE(created);
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "a" / "b" / "c").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  // There already, also under another case and under a drive.
  ASSERT_TRUE(create_folders((dir_ / "A" / "B").string(), &created).ok());
  EXPECT_FALSE(created);
  EXPECT_FALSE(fs::exists(dir_ / "A"));
  setenv("VORUZAZ_DRIVE_D", (dir_ / "a").c_str(), 1);
  ASSERT_TRUE(create_folders("D:\\B\\NEW", &created).ok());
  EXPECT_TRUE(created);
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "NEW"));
  // A file in the way.
  write(dir_ / "plain", {1});
  EXPECT_EQ(create_folders("plain").message(), "Not a directory");
  EXPECT_EQ(create_folders("plain/sub").message(), "Not a directory");
  EXPECT_EQ(create_folders("").code(), Status::Code::kNotFound);
}

TEST_F(PosixFileSystemTest, BadRecordLengthIsRefused) {
  write(dir_ / "name.dat", {1});
  Status st;
  EXPECT_FALSE(files_.open("NAME.DAT", 0, Access::kReadOnly, &st));
  EXPECT_FALSE(st.ok());
}

// Every name under `root` (all levels) that is a temporary file's.
std::vector<std::string> temporary_names(const fs::path& root) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string n = e.path().filename();
    if (n.find('~') != std::string::npos) out.push_back(e.path());
  }
  return out;
}

TEST_F(PosixFileSystemTest, FatalSignalRemovesTemporaryFiles) {
  fs::create_directory(dir_ / "work");
  setenv("VORUZAZ_DRIVE_E", (dir_ / "work").c_str(), 1);
  write(dir_ / "index.dat", {1, 2});
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto work = files_.create_temp("E:$ORTWORK", 4, nullptr);
    auto index = files_.create_beside("INDEX.DAT", 2, nullptr);
    const std::uint8_t rec[4] = {1, 2, 3, 4};
    if (!work || !index || !work->write(1, rec).ok() || !index->write(1, rec).ok()) _exit(1);
    // The new INDEX file is there until the signal; the work file has no
    // name at all.
    if (!fs::is_empty(dir_ / "work") || temporary_names(dir_).size() != 1) _exit(2);
    raise(SIGTERM);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(names("work").empty());
  EXPECT_EQ(names(), (std::vector<std::string>{"index.dat", "work"}));
  EXPECT_EQ(read(dir_ / "index.dat"), (Bytes{1, 2}));
}

// A file and a link under the work file's name, of either case, are
// neither followed nor touched; a name a killed run left between creating
// its work file and unlinking it goes.
TEST_F(PosixFileSystemTest, WorkFileTouchesNothingUnderItsName) {
  fs::create_directory(dir_ / "work");
  setenv("VORUZAZ_DRIVE_E", (dir_ / "work").c_str(), 1);
  // What a killed run left goes; a user's file whose name only looks like
  // a temporary one stays.
  ASSERT_FALSE(killed_run_leaves("e:$ORTWORK", "work").empty());
  write(dir_ / "work" / "$ORTWORK~K1LLED", {7});
  write(dir_ / "work" / "$ortwork", {1, 2, 3});
  write(dir_ / "target", {4, 5, 6});
  fs::create_symlink(dir_ / "target", dir_ / "work" / "$ORTWORK");
  Status st;
  auto work = files_.create_temp("e:$ORTWORK", 1, &st);
  ASSERT_TRUE(work) << st.message();
  EXPECT_EQ(work->name(), "e:$ORTWORK");
  const std::uint8_t rec[] = {9};
  ASSERT_TRUE(work->reserve(1000).ok());
  ASSERT_TRUE(work->write(1000, rec).ok());
  EXPECT_EQ(names("work"), (std::vector<std::string>{"$ORTWORK", "$ORTWORK~K1LLED", "$ortwork"}));
  work.reset();
  EXPECT_EQ(names("work"), (std::vector<std::string>{"$ORTWORK", "$ORTWORK~K1LLED", "$ortwork"}));
  EXPECT_TRUE(fs::is_symlink(dir_ / "work" / "$ORTWORK"));
  EXPECT_EQ(read(dir_ / "target"), (Bytes{4, 5, 6}));
  EXPECT_EQ(read(dir_ / "work" / "$ortwork"), (Bytes{1, 2, 3}));
}

// Two processes with work files on one folder at once: each reads back
// what it wrote.
TEST_F(PosixFileSystemTest, WorkFilesOfTwoProcessesOnOneFolderNeverMeet) {
  std::fflush(nullptr);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::vector<pid_t> children;
  for (std::uint8_t mark : {std::uint8_t{1}, std::uint8_t{2}}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto work = files_.create_temp("$ORTWORK", 1, nullptr);
      if (!work) _exit(1);
      for (long n = 1; n <= 4096; ++n) {
        if (!work->write(n, &mark).ok()) _exit(2);
      }
      // Both have written before either reads.
      char c = 0;
      if (::write(ready[1], &c, 1) != 1) _exit(3);
      usleep(100 * 1000);
      for (long n = 1; n <= 4096; ++n) {
        std::uint8_t back = 0;
        if (!work->read(n, &back).ok() || back != mark) _exit(4);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
  }
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(names().empty());
}

// A page of the mapped work file that cannot be had (here: the file was
// shortened under the map, as a failing disk would refuse it) is a failed
// read, not the end of the program, and the signals are as they were.
TEST_F(PosixFileSystemTest, WorkFilePageThatCannotBeReadIsAFailedRead) {
  install_fatal_signal_handlers();
  Status st;
  auto work = files_.create_temp("$ORTWORK", 4, &st);
  ASSERT_TRUE(work) << st.message();
  constexpr long kRecords = 4 * 4096;  // four pages of records and more
  ASSERT_TRUE(work->reserve(4 * kRecords).ok());
  const std::uint8_t rec[] = {1, 2, 3, 4};
  ASSERT_TRUE(work->write(kRecords, rec).ok());
  work->read_through_map();
  // The file has no name; its descriptor is the way to it.
  fs::path behind;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (target.find("$ORTWORK~") != std::string::npos) behind = e.path();
  }
  ASSERT_FALSE(behind.empty());
  ASSERT_EQ(truncate(behind.c_str(), 4096), 0);

  sigset_t before, after;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &before), 0);
  std::uint8_t back[4] = {9, 9, 9, 9};
  for (int i = 0; i < 2; ++i) {  // and again: the first changed nothing for the next
    st = work->read(kRecords, back);
    EXPECT_EQ(st.code(), Status::Code::kIoError) << st.message();
    EXPECT_NE(st.message().find("$ORTWORK"), std::string::npos) << st.message();
    EXPECT_EQ(Bytes(back, back + 4), (Bytes{9, 9, 9, 9}));
  }
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &after), 0);
  for (int sig : {SIGBUS, SIGTERM, SIGHUP, SIGINT, SIGSEGV})
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << sig;
  // What the file still holds reads as ever.
  ASSERT_TRUE(work->read(1, back).ok());
  EXPECT_EQ(Bytes(back, back + 4), (Bytes{0, 0, 0, 0}));
}

// A new INDEX file made beside another: the temporary files a killed run
// left are removed; those a live run holds are not, nor anything that is
// not a regular file this program made for that file (users' files whose
// names only look so, a folder or a link under such a name, a name whose
// check fails, another file's leftover).
TEST_F(PosixFileSystemTest, LeftoversOfKilledRunsGoAndLiveOnesStay) {
  write(dir_ / "INDEX.DAT", {1});
  const std::string dead = killed_run_leaves("INDEX.DAT");
  const std::string dead_too = killed_run_leaves("INDEX.DAT");
  const std::string as_folder = killed_run_leaves("INDEX.DAT");
  const std::string as_link = killed_run_leaves("INDEX.DAT");
  const std::string another = killed_run_leaves("NAME.DAT");
  ASSERT_FALSE(dead.empty() || dead_too.empty() || as_folder.empty() || as_link.empty() ||
               another.empty());
  fs::remove(dir_ / as_folder);
  fs::create_directory(dir_ / as_folder);
  fs::remove(dir_ / as_link);
  fs::create_symlink("INDEX.DAT", dir_ / as_link);
  // The same name with its check changed.
  std::string forged = dead;
  forged.back() = forged.back() == 'a' ? 'b' : 'a';
  write(dir_ / forged, {5});
  const std::vector<std::string> users = {"INDEX.DAT~BACKUP", "INDEX.DAT~DEAD01",
                                          "INDEX.DAT~zizuvive-", "INDEX.DAT~dead02"};
  for (const std::string& u : users) write(dir_ / u, {3});

  std::fflush(nullptr);
  int held[2], done[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto live = files_.create_beside("INDEX.DAT", 1, nullptr);
    const char c = live ? 'y' : 'n';
    if (::write(held[1], &c, 1) != 1) _exit(1);
    char end = 0;
    if (::read(done[0], &end, 1) != 1) _exit(2);
    _exit(live && fs::exists(fs::path(live->name().c_str())) ? 0 : 3);
  }
  char c = 0;
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  Status st;
  auto mine = files_.create_beside("INDEX.DAT", 1, &st);
  ASSERT_TRUE(mine) << st.message();
  std::vector<std::string> all = names();
  EXPECT_EQ(std::count(all.begin(), all.end(), dead), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), dead_too), 0);
  for (const std::string& kept : {as_folder, as_link, another, forged})
    EXPECT_EQ(std::count(all.begin(), all.end(), kept), 1) << kept;
  for (const std::string& u : users) EXPECT_EQ(read(dir_ / u), (Bytes{3})) << u;
  // INDEX.DAT, the kept ones, the users', the live run's and this one's.
  EXPECT_EQ(all.size(), 1u + 4u + users.size() + 2u) << ::testing::PrintToString(all);
  ASSERT_EQ(::write(done[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
  for (int fd : {held[0], held[1], done[0], done[1]}) close(fd);
}

// Names as long as the folder allows (255 bytes) get a temporary name that
// fits, cut short of the target's name (never inside a character), and
// still known as a leftover of that target when a run is killed.
TEST_F(PosixFileSystemTest, LongestNamesGetATemporaryNameThatFits) {
  const std::string plain(255, 'n');
  std::string wide;  // two-byte characters, the cut falling inside one
  while (wide.size() < 250) wide += "\u00e9";
  for (const std::string& name : {plain, std::string(249, 'w'), wide}) {
    SCOPED_TRACE(name.size());
    const std::string left = killed_run_leaves(name);
    ASSERT_LE(left.size(), 255u);
    Status st;
    auto temp = files_.create_beside(name, 1, &st);
    ASSERT_TRUE(temp) << st.message();
    const std::uint8_t rec[] = {4};
    ASSERT_TRUE(temp->write(1, rec).ok());
    st = temp->replace(name);
    ASSERT_TRUE(st.ok()) << st.message();
    EXPECT_EQ(read(dir_ / name), (Bytes{4}));
    EXPECT_EQ(names(), (std::vector<std::string>{name}));
    fs::remove(dir_ / name);
  }
  // Every temporary name is valid UTF-8 where the target's is.
  const std::string left = killed_run_leaves(wide);
  const std::size_t cut = left.find("~zizuvive-");
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(cut % 2, 0u);
  EXPECT_EQ(left.substr(0, cut), wide.substr(0, cut));
}

// An INDEX file that is a symbolic link is written through it: the link
// stays, its target gets the new file.
TEST_F(PosixFileSystemTest, NewFileOverALinkGoesToItsTarget) {
  fs::create_directory(dir_ / "kept");
  write(dir_ / "kept" / "real.dat", {1, 1});
  fs::create_symlink("kept/real.dat", dir_ / "INDEX.DAT");
  fs::create_symlink(dir_ / "kept" / "gone.dat", dir_ / "OTHER.DAT");  // leads nowhere yet
  for (const char* name : {"INDEX.DAT", "OTHER.DAT"}) {
    Status st;
    auto temp = files_.create_beside(name, 2, &st);
    ASSERT_TRUE(temp) << st.message();
    const std::uint8_t rec[] = {7, 7};
    ASSERT_TRUE(temp->write(1, rec).ok());
    ASSERT_TRUE(temp->replace(name).ok()) << name;
    EXPECT_TRUE(fs::is_symlink(dir_ / name)) << name;
  }
  EXPECT_EQ(read(dir_ / "kept" / "real.dat"), (Bytes{7, 7}));
  EXPECT_EQ(read(dir_ / "kept" / "gone.dat"), (Bytes{7, 7}));
  EXPECT_EQ(names("kept"), (std::vector<std::string>{"gone.dat", "real.dat"}));
}

// The same file through drive letters, case and links.
TEST_F(PosixFileSystemTest, SameFileThroughDrivesCaseAndLinks) {
  fs::create_directory(dir_ / "data");
  setenv("VORUZAZ_DRIVE_C", (dir_ / "data").c_str(), 1);
  write(dir_ / "data" / "NAME.DAT", {1});
  fs::create_symlink("data/NAME.DAT", dir_ / "link.dat");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:NAME.DAT", "data/NAME.DAT", true}, {"c:name.dat", "C:\\NAME.DAT", true},
      {"link.dat", "C:NAME.DAT", true},      {"./data/../data/name.dat", "C:NAME.DAT", true},
      {"NAME.DAT", "C:NAME.DAT", false},     {"C:NEW.DAT", "data/new.dat", true},
      {"C:NEW.DAT", "NEW.DAT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files_.same_file(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

TEST_F(PosixFileSystemTest, ReplacementKeepsTheModeOfTheFileItReplaces) {
  const mode_t old_umask = umask(022);
  fs::create_directory(dir_ / "data");
  write(dir_ / "data" / "index.dat", {1});
  ASSERT_EQ(chmod((dir_ / "data" / "index.dat").c_str(), 0600), 0);
  struct Case {
    const char* target;
    const char* file;  // in data/ afterwards
    mode_t mode;
  };
  for (const Case c : {Case{"DATA\\INDEX.DAT", "index.dat", 0600},  // the old file's mode
                       Case{"DATA\\NEW.DAT", "NEW.DAT", 0644}}) {   // a new file's
    Status st;
    auto f = files_.create_beside(c.target, 1, &st);
    ASSERT_TRUE(f) << c.target << ": " << st.message();
    EXPECT_EQ(temporary_names(dir_ / "data").size(), 1u) << c.target << ": beside the target";
    const std::uint8_t rec[1] = {9};
    ASSERT_TRUE(f->write(1, rec).ok());
    ASSERT_TRUE(f->replace(c.target).ok()) << c.target;
    f.reset();
    struct stat sb;
    ASSERT_EQ(stat((dir_ / "data" / c.file).c_str(), &sb), 0) << c.target;
    EXPECT_EQ(sb.st_mode & 07777, c.mode) << c.target;
    EXPECT_EQ(read(dir_ / "data" / c.file), Bytes{9}) << c.target;
  }
  EXPECT_EQ(names("data"), (std::vector<std::string>{"NEW.DAT", "index.dat"}));
  umask(old_umask);
}

TEST_F(PosixFileSystemTest, FailedReplacementLeavesTheOldFileAndNoTemporaryFile) {
  const Bytes old_index = {'O', 'L', 'D'};
  // Drive F is another file system when /dev/shm is one.
  char shm_tmpl[] = "/dev/shm/zz_posix_fs_XXXXXX";
  const bool have_shm = mkdtemp(shm_tmpl) != nullptr;
  const fs::path shm = have_shm ? fs::path(shm_tmpl) : fs::path();
  struct stat here, there;
  const bool other_device = have_shm && stat(dir_.c_str(), &here) == 0 &&
                            stat(shm.c_str(), &there) == 0 && here.st_dev != there.st_dev;
  if (have_shm) {
    setenv("VORUZAZ_DRIVE_F", shm.c_str(), 1);
    write(shm / "index.dat", old_index);
  }
  fs::create_directory(dir_ / "ro");
  write(dir_ / "ro" / "index.dat", old_index);
  fs::create_directory(dir_ / "INDEX.DAT");
  write(dir_ / "INDEX.DAT" / "inside", old_index);

  struct Case {
    const char* what;
    const char* beside;  // where the new file is made
    const char* target;
    fs::path old_file;
    bool possible;
  };
  const Case cases[] = {
      {"target is a directory", "INDEX.DAT", "INDEX.DAT", dir_ / "INDEX.DAT" / "inside", true},
      {"target on another file system", "NEW.DAT", "F:INDEX.DAT", shm / "index.dat", other_device},
      // Root may write into a read-only folder.
      {"folder made read-only", "RO\\INDEX.DAT", "RO\\INDEX.DAT", dir_ / "ro" / "index.dat",
       geteuid() != 0},
  };
  for (const Case& c : cases) {
    if (!c.possible) {
      std::printf("not tried here: %s\n", c.what);
      continue;
    }
    Status st;
    auto f = files_.create_beside(c.beside, 3, &st);
    ASSERT_TRUE(f) << c.what << ": " << st.message();
    const std::uint8_t rec[3] = {'N', 'E', 'W'};
    ASSERT_TRUE(f->write(1, rec).ok()) << c.what;
    ASSERT_EQ(chmod((dir_ / "ro").c_str(), 0555), 0);
    EXPECT_FALSE(f->replace(c.target).ok()) << c.what;
    EXPECT_EQ(read(c.old_file), old_index) << c.what;
    ASSERT_EQ(chmod((dir_ / "ro").c_str(), 0755), 0);
    f.reset();
    EXPECT_TRUE(temporary_names(dir_).empty()) << c.what;
    if (have_shm) {
      EXPECT_TRUE(temporary_names(shm).empty()) << c.what;
    }
  }
  if (have_shm) fs::remove_all(shm);
}

TEST_F(PosixFileSystemTest, ReservationTakesTheBlocksOrFailsWithNoSpace) {
  Status st;
  auto f = files_.open("WORK.DAT", 8, Access::kReadWrite, &st);
  ASSERT_TRUE(f) << st.message();
  constexpr long kBytes = 1 << 20;
  ASSERT_TRUE(f->reserve(kBytes).ok());
  struct stat sb;
  ASSERT_EQ(stat((dir_ / "WORK.DAT").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_size, kBytes);
  EXPECT_GE(static_cast<long>(sb.st_blocks) * 512, kBytes) << "the file is sparse";

  // No disk holds an exbibyte: the file system refuses it as too large for a
  // file or as more than it has, NoSpace either way.
  const Status big = f->reserve(1L << 60);
  EXPECT_EQ(big.code(), Status::Code::kNoSpace) << big.message();
  EXPECT_EQ(big.message().rfind("WORK.DAT: ", 0), 0u) << big.message();
  EXPECT_EQ(f->size(), kBytes);
}

TEST_F(PosixFileSystemTest, WritesPastWhatTheSystemAllowsAreNoSpace) {
  // A child limited to 64 KiB files stands in for a full disk: a write past
  // the limit fails the way one on a full disk does, after writing what fits.
  write(dir_ / "work.dat", {});
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    auto f = files_.open("WORK.DAT", 1024, Access::kReadWrite, nullptr);
    if (!f) _exit(11);
    std::vector<std::uint8_t> block(128 * 1024, 7);
    int failures = 0;
    if (f->write_records(1, block.data(), 128).code() != Status::Code::kNoSpace) failures |= 1;
    if (f->write(100, block.data()).code() != Status::Code::kNoSpace) failures |= 2;
    const long before = f->size();
    if (f->reserve(1 << 20).code() != Status::Code::kNoSpace) failures |= 4;
    if (f->size() != before) failures |= 8;
    if (!f->write(1, block.data()).ok()) failures |= 16;  // within the limit
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 1 block write, 2 record write, 4 reservation, 8 length kept, 16 a write that fits
  EXPECT_EQ(WEXITSTATUS(status), 0);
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

TEST(SystemMemory, SystemFigureIsNotTheOverride) {
  // The override belongs to the memory budget; the system's figure is the
  // system's.
  setenv("ZIZUVIVE_SORT_MEMORY", "1", 1);
  EXPECT_GT(system_available_bytes(), 1);
  unsetenv("ZIZUVIVE_SORT_MEMORY");
}

}  // namespace
}  // namespace platform
