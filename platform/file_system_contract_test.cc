// What every FileSystem does, tried on the real one and on the one in
// memory alike, so that tests written against MemoryFileSystem hold for the
// program on the disk.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "doubles/memory_file_system.h"
#include "platform/posix_file_system.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Files in memory.
struct MemoryWorld {
  MemoryFileSystem files;
  void put(const std::string& name, const Bytes& bytes) { files.put(name, bytes); }
  void folder(const std::string&) {}  // folders are in the names
  // The memory has no links.
  bool link(const std::string&, const std::string&, bool) { return false; }
  Bytes get(const std::string& name) { return files.get(name); }
  std::vector<std::string> listing() { return files.names(); }
};

// Files in a fresh directory, made the current one, with no drive variables.
struct PosixWorld {
  PosixWorld() : old_cwd(fs::current_path()) {
    char tmpl[] = "/tmp/zz_fs_contract_XXXXXX";
    if (!mkdtemp(tmpl)) ADD_FAILURE() << "no temporary directory";
    dir = tmpl;
    fs::current_path(dir);
    for (char d = 'A'; d <= 'Z'; ++d) unsetenv((std::string("VORUZAZ_DRIVE_") + d).c_str());
  }
  ~PosixWorld() {
    fs::current_path(old_cwd);
    fs::remove_all(dir);
  }
  void put(const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  void folder(const std::string& name) { fs::create_directory(dir / name); }
  // A symbolic or a hard link `name` to `to`.
  bool link(const std::string& to, const std::string& name, bool hard) {
    std::error_code err;
    if (hard) {
      fs::create_hard_link(dir / to, dir / name, err);
    } else {
      fs::create_symlink(to, dir / name, err);
    }
    return !err;
  }
  Bytes get(const std::string& name) {
    std::ifstream in(resolve_path(name, false), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The names in the directory in capitals, as the memory one keeps them.
  std::vector<std::string> listing() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string n = e.path().filename();
      for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  PosixFileSystem files;
  fs::path old_cwd;
  fs::path dir;
};

template <class World>
class FileSystemContract : public ::testing::Test {
 protected:
  World world_;
  FileSystem& files() { return world_.files; }
};

using Worlds = ::testing::Types<MemoryWorld, PosixWorld>;
class WorldNames {
 public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryWorld> ? "Memory" : "Posix";
  }
};
TYPED_TEST_SUITE(FileSystemContract, Worlds, WorldNames);

TYPED_TEST(FileSystemContract, BlockWriteIsTheRecordsOneAfterAnother) {
  this->world_.put("name.dat", {1, 1, 2, 2});
  Status st;
  auto f = this->files().open("NAME.DAT", 2, Access::kReadWrite, &st);
  ASSERT_TRUE(f) << st.message();
  const std::uint8_t block[] = {7, 7, 8, 8, 9, 9};
  ASSERT_TRUE(f->write_records(2, block, 3).ok());  // over record 2 and past the end
  ASSERT_TRUE(f->write_records(6, block, 0).ok());  // nothing to write
  EXPECT_EQ(this->world_.get("NAME.DAT"), (Bytes{1, 1, 7, 7, 8, 8, 9, 9}));
  for (long first : {0L, -1L, 1L << 62}) {
    EXPECT_FALSE(f->write_records(first, block, 1).ok()) << "first record " << first;
  }
  EXPECT_FALSE(f->write_records(1, block, -1).ok());
  EXPECT_EQ(f->size(), 8);

  auto read_only = this->files().open("NAME.DAT", 2, Access::kReadOnly, &st);
  ASSERT_TRUE(read_only);
  EXPECT_FALSE(read_only->write_records(1, block, 1).ok());
  EXPECT_FALSE(read_only->reserve(100).ok());
  EXPECT_EQ(this->world_.get("NAME.DAT").size(), 8u);
}

TYPED_TEST(FileSystemContract, ReservationLengthensWithZerosAndNeverShortens) {
  this->world_.put("work.dat", {5, 5, 5});
  auto f = this->files().open("WORK.DAT", 1, Access::kReadWrite, nullptr);
  ASSERT_TRUE(f);
  struct Step {
    long reserve;
    long size;
  };
  for (const Step s : {Step{8, 8}, Step{4, 8}, Step{0, 8}, Step{8, 8}}) {
    EXPECT_TRUE(f->reserve(s.reserve).ok()) << s.reserve;
    EXPECT_EQ(f->size(), s.size) << s.reserve;
  }
  EXPECT_FALSE(f->reserve(-1).ok());
  EXPECT_EQ(this->world_.get("WORK.DAT"), (Bytes{5, 5, 5, 0, 0, 0, 0, 0}));
}

// The work file is the run's own: two runs on one folder never share one,
// and what is already under its name, of any case, is not touched.
TYPED_TEST(FileSystemContract, WorkFilesArePrivateToTheirRuns) {
  this->world_.put("$ortwork", {1, 2, 3});  // a user's file
  this->world_.put("misc.dat", {9});
  Status st;
  auto work = this->files().create_temp("$ORTWORK", 4, &st);
  ASSERT_TRUE(work) << st.message();
  auto other = this->files().create_temp("$ORTWORK", 4, &st);
  ASSERT_TRUE(other) << st.message();
  EXPECT_EQ(work->name(), "$ORTWORK");
  EXPECT_EQ(work->size(), 0);
  const std::uint8_t rec[] = {1, 2, 3, 4};
  const std::uint8_t theirs[] = {5, 6, 7, 8};
  ASSERT_TRUE(work->write(2, rec).ok());
  ASSERT_TRUE(other->write(2, theirs).ok());
  std::uint8_t back[4];
  ASSERT_TRUE(work->read(2, back).ok());
  EXPECT_EQ(Bytes(back, back + 4), Bytes(rec, rec + 4));
  EXPECT_EQ(other->size(), 8);
  // Nothing in the folder shows them, and the user's file is as it was.
  EXPECT_EQ(this->world_.listing(), (std::vector<std::string>{"$ORTWORK", "MISC.DAT"}));
  EXPECT_EQ(this->world_.get("$ortwork"), (Bytes{1, 2, 3}));
  EXPECT_FALSE(work->replace("$ORTWORK").ok());
  work.reset();
  other.reset();
  EXPECT_EQ(this->world_.listing(), (std::vector<std::string>{"$ORTWORK", "MISC.DAT"}));
  EXPECT_EQ(this->world_.get("$ortwork"), (Bytes{1, 2, 3}));
}

// Reads through a map of the work file give what reads gave before it:
// the records it holds, the writes made since, records added past it, and
// the refusal of records it does not hold.
TYPED_TEST(FileSystemContract, WorkFileReadsTheSameThroughAMap) {
  auto work = this->files().create_temp("$ORTWORK", 3, nullptr);
  ASSERT_TRUE(work);
  ASSERT_TRUE(work->reserve(3 * 5000).ok());
  for (long n = 1; n <= 5000; ++n) {
    const std::uint8_t rec[] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 7};
    ASSERT_TRUE(work->write(n, rec).ok());
  }
  work->read_through_map();
  work->read_through_map();  // a second time changes nothing
  const std::uint8_t changed[] = {1, 2, 3};
  ASSERT_TRUE(work->write(4321, changed).ok());
  ASSERT_TRUE(work->write(5001, changed).ok());
  for (long n : {1L, 2L, 4095L, 4096L, 4097L, 4999L, 5000L}) {
    std::uint8_t back[3] = {};
    ASSERT_TRUE(work->read(n, back).ok()) << n;
    EXPECT_EQ(Bytes(back, back + 3),
              (Bytes{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 7}))
        << n;
  }
  for (long n : {4321L, 5001L}) {
    std::uint8_t back[3] = {};
    ASSERT_TRUE(work->read(n, back).ok()) << n;
    EXPECT_EQ(Bytes(back, back + 3), (Bytes{1, 2, 3})) << n;
  }
  for (long n : {0L, -1L, 5002L, 1L << 40}) {
    std::uint8_t back[3] = {9, 9, 9};
    const Status st = work->read(n, back);
    EXPECT_EQ(st.code(), Status::Code::kShortRecord) << n << ": " << st.message();
    EXPECT_EQ(Bytes(back, back + 3), (Bytes{9, 9, 9})) << n;
  }
}

// A second handle on an open file reads that file, even after another has
// been put in its place under its name.
TYPED_TEST(FileSystemContract, ReopenedFileIsTheFileNotTheName) {
  this->world_.put("INDEX.DAT", {1, 2, 3, 4});
  Status st;
  auto old = this->files().open("INDEX.DAT", 4, Access::kReadOnly, &st);
  ASSERT_TRUE(old) << st.message();
  auto fresh = this->files().create_beside("INDEX.DAT", 2, &st);
  ASSERT_TRUE(fresh) << st.message();
  const std::uint8_t rec[] = {9, 9};
  ASSERT_TRUE(fresh->write(1, rec).ok());
  ASSERT_TRUE(fresh->replace("INDEX.DAT").ok());
  auto entries = old->reopen(2, &st);
  ASSERT_TRUE(entries) << st.message();
  EXPECT_EQ(entries->record_length(), 2);
  std::uint8_t back[2];
  ASSERT_TRUE(entries->read(2, back).ok());
  EXPECT_EQ(Bytes(back, back + 2), (Bytes{3, 4}));
  EXPECT_FALSE(entries->write(1, rec).ok());  // read-only
  EXPECT_EQ(this->world_.get("INDEX.DAT"), (Bytes{9, 9}));
  EXPECT_FALSE(old->reopen(0, &st));
}

TYPED_TEST(FileSystemContract, SameFileWhateverTheCase) {
  this->world_.put("NAME.DAT", {1});
  this->world_.put("MISC.DAT", {1});
  struct Case {
    std::string_view a, b;
    bool same;
  } cases[] = {
      {"NAME.DAT", "NAME.DAT", true},    {"name.dat", "NAME.DAT  ", true},
      {"NAME.DAT", "MISC.DAT", false},   {"INDEX.DAT", "index.dat", true},  // neither there yet
      {"INDEX.DAT", "NAME.DAT", false},  {"", "NAME.DAT", false},
      {"NAME.DAT", "NAME.DAT~1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(this->files().same_file(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

// Every spelling of each input (its case, a drive, "./", "..", doubled and
// trailing separators, trailing blanks, links and hard links) is judged by
// the guard as an open of it resolves it: where the open reaches the input,
// same_file() says so; where it reaches nothing (a directory's name), no
// open, existence test, creation or removal takes it either.
TYPED_TEST(FileSystemContract, EverySpellingThatReachesAnInputIsThatInput) {
  const std::vector<std::pair<std::string, Bytes>> inputs = {{"NAME.DAT", {1, 1, 1}},
                                                             {"MISC.DAT", {2, 2}}};
  for (const auto& [name, bytes] : inputs) this->world_.put(name, bytes);
  this->world_.folder("sub");
  std::vector<std::string> linked;
  for (const auto& [name, bytes] : inputs) {
    if (this->world_.link(name, "sym-" + name, false)) linked.push_back("sym-" + name);
    if (this->world_.link(name, "hard-" + name, true)) linked.push_back("hard-" + name);
  }
  const std::vector<std::string> before = this->world_.listing();

  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  std::vector<std::string> spellings = linked;
  for (const auto& [name, bytes] : inputs) {
    std::string mixed = lower(name);
    mixed[0] = name[0];
    for (const std::string& base : {name, lower(name), mixed, "sym-" + name}) {
      for (const char* front : {"", "C:", "c:", "C:\\", "./", ".\\", ".//", "sub/../", "sub\\..\\",
                                "sub//..//", "./sub/../"}) {
        for (const char* back : {"", "  ", "\\", "/", "\\  ", "//", "/."}) {
          spellings.push_back(front + base + back);
        }
      }
    }
  }
  Status st;
  for (const std::string& s : spellings) {
    auto opened = this->files().open(s, 1, Access::kReadOnly, &st);
    Bytes got(opened ? static_cast<std::size_t>(opened->size()) : 0);
    long n = 0;
    if (opened) {
      ASSERT_TRUE(opened->read_records(1, got.data(), opened->size(), &n).ok()) << s;
    }
    EXPECT_EQ(this->files().exists(s), opened != nullptr) << "'" << s << "'";
    for (const auto& [name, bytes] : inputs) {
      const bool reaches = opened && got == bytes;
      EXPECT_EQ(this->files().same_file(s, name), reaches) << "'" << s << "' / " << name;
      EXPECT_EQ(this->files().same_file(name, s), reaches) << name << " / '" << s << "'";
      // Found exactly as given, a name reaches no more than it does found
      // without regard to case.
      if (this->files().same_file(s, name, Match::kExact)) {
        EXPECT_TRUE(reaches) << "'" << s << "' exactly / " << name;
      }
    }
    if (!names_a_file(s)) {
      EXPECT_FALSE(opened) << "'" << s << "'";
      EXPECT_EQ(this->files().open(s, 1, Access::kReadWrite, &st), nullptr) << "'" << s << "'";
      EXPECT_EQ(st.message(), name_proper(s) + ": a directory's name (it ends in a separator)");
      EXPECT_EQ(this->files().create_beside(s, 1, &st), nullptr) << "'" << s << "'";
      EXPECT_EQ(this->files().create_beside(s, 1, &st, Match::kExact), nullptr) << "'" << s << "'";
      EXPECT_FALSE(this->files().remove(s).ok()) << "'" << s << "'";
    }
  }
  EXPECT_EQ(this->world_.listing(), before);
  for (const auto& [name, bytes] : inputs) EXPECT_EQ(this->world_.get(name), bytes) << name;
}

// An output named exactly is made under that name: a namesake in another
// case stays as it is, and is not the output for the guard; the output of
// that exact name, once there, is replaced.
TYPED_TEST(FileSystemContract, AnExactNameIsCreatedBesideANamesakeInAnotherCase) {
  this->world_.put("Cousin.GED", {7, 7});
  EXPECT_FALSE(this->files().same_file("cousin.ged", "Cousin.GED", Match::kExact));
  EXPECT_TRUE(this->files().same_file("Cousin.GED", "Cousin.GED", Match::kExact));
  EXPECT_TRUE(this->files().same_file("cousin.ged", "Cousin.GED"));  // as the data files
  for (const std::uint8_t fill : {1, 2}) {
    Status st;
    auto out = this->files().create_beside("cousin.ged", 1, &st, Match::kExact);
    ASSERT_TRUE(out) << st.message();
    const std::uint8_t rec[] = {fill};
    ASSERT_TRUE(out->write(1, rec).ok());
    ASSERT_TRUE(out->replace("cousin.ged").ok());
  }
  EXPECT_EQ(this->world_.listing(), (std::vector<std::string>{"COUSIN.GED", "COUSIN.GED"}));
  EXPECT_EQ(this->world_.get("Cousin.GED"), (Bytes{7, 7}));
  EXPECT_EQ(this->world_.get("cousin.ged"), (Bytes{2}));
  EXPECT_TRUE(this->files().same_file("cousin.ged", "cousin.ged", Match::kExact));
  EXPECT_FALSE(this->files().same_file("cousin.ged", "Cousin.GED", Match::kExact));
}

// A name the system writes in code page 437 (the form, the common block) is
// the file of that name in UTF-8, and every spelling of it that differs only
// in the case of a letter the code page has in both cases reaches it, in
// either character set. A name given exactly is made as given, a character
// the code page lacks included.
TYPED_TEST(FileSystemContract, ANameBeyondAsciiIsOneFileInTheCodePageAndInUtf8) {
  Status st;
  {
    auto made = this->files().open("M\x9aLLER.DAT", 1, Access::kReadWrite, &st);
    ASSERT_TRUE(made) << st.message();
    const std::uint8_t rec[] = {5};
    ASSERT_TRUE(made->write(1, rec).ok());
  }
  EXPECT_EQ(this->world_.listing(), (std::vector<std::string>{"M\u00dcLLER.DAT"}));
  struct Case {
    const char* name;
    bool reaches;
  } cases[] = {
      {"M\x9aLLER.DAT", true},    {"m\x81ller.dat  ", true},   {"M\u00dcLLER.DAT", true},
      {"M\u00fcller.DAT", true},  {"./m\u00fcller.dat", true}, {"MULLER.DAT", false},
      {"M\x96LLER.DAT", false},  // \u00fb, no case of \u00fc
      {"M\u00fbLLER.DAT", false}, {"MUELLER.DAT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(this->files().exists(c.name), c.reaches) << c.name;
    EXPECT_EQ(this->files().same_file(c.name, "M\x9aLLER.DAT"), c.reaches) << c.name;
    auto opened = this->files().open(c.name, 1, Access::kReadOnly, &st);
    EXPECT_EQ(opened != nullptr, c.reaches) << c.name;
  }
  for (const char* exact : {"M\u00fcller.DAT", "\u0141\u00f3d\u017a\u20ac.DAT"}) {
    EXPECT_FALSE(this->files().same_file(exact, "M\x9aLLER.DAT", Match::kExact)) << exact;
    auto out = this->files().create_beside(exact, 1, &st, Match::kExact);
    ASSERT_TRUE(out) << st.message();
    const std::uint8_t rec[] = {6};
    ASSERT_TRUE(out->write(1, rec).ok());
    ASSERT_TRUE(out->replace(exact).ok()) << exact;
    EXPECT_EQ(this->world_.get(exact), (Bytes{6})) << exact;
  }
  EXPECT_EQ(this->world_.listing(), (std::vector<std::string>{"M\u00dcLLER.DAT", "M\u00fcLLER.DAT",
                                                              "\u0141\u00f3D\u017a\u20ac.DAT"}));
  EXPECT_EQ(this->world_.get("M\x81LLER.DAT"), (Bytes{5}));
}

TYPED_TEST(FileSystemContract, NewIndexReplacesTheOldOneWhateverItsCase) {
  this->world_.put("index.dat", {0xAA, 0xAA, 0xAA});
  Status st;
  auto a = this->files().create_beside("INDEX.DAT", 3, &st);
  ASSERT_TRUE(a) << st.message();
  auto b = this->files().create_beside("INDEX.DAT", 3, &st);
  ASSERT_TRUE(b) << st.message();
  EXPECT_NE(a->name(), b->name());
  EXPECT_EQ(a->name().rfind("INDEX.DAT", 0), 0u) << a->name();
  EXPECT_EQ(this->world_.listing().size(), 3u);  // the old file and both new ones
  b.reset();

  // A header record, then entries of another length.
  const std::uint8_t header[] = {'H', 'D', 'R'};
  ASSERT_TRUE(a->write(1, header).ok());
  a->set_record_length(2);
  a->set_record_length(0);  // ignored
  EXPECT_EQ(a->record_length(), 2);
  const std::uint8_t entries[] = {1, 0, 2, 0};
  ASSERT_TRUE(a->write_records(3, entries, 2).ok());  // bytes 4 to 7
  ASSERT_TRUE(a->sync().ok());
  EXPECT_EQ(this->world_.get("INDEX.DAT"), (Bytes{0xAA, 0xAA, 0xAA}));  // not yet

  ASSERT_TRUE(a->replace("INDEX.DAT").ok());
  EXPECT_FALSE(a->replace("INDEX.DAT").ok());  // it is no longer temporary
  a.reset();
  EXPECT_EQ(this->world_.listing(), std::vector<std::string>{"INDEX.DAT"});
  EXPECT_EQ(this->world_.get("INDEX.DAT"), (Bytes{'H', 'D', 'R', 0, 1, 0, 2, 0}));
}

TYPED_TEST(FileSystemContract, NewIndexWithNoneBeforeIsCreatedAsNamed) {
  Status st;
  auto f = this->files().create_beside("INDEX.DAT  ", 2, &st);
  ASSERT_TRUE(f) << st.message();
  const std::uint8_t entry[] = {4, 0};
  ASSERT_TRUE(f->write(1, entry).ok());
  ASSERT_TRUE(f->replace("INDEX.DAT  ").ok());
  f.reset();
  EXPECT_EQ(this->world_.listing(), std::vector<std::string>{"INDEX.DAT"});
  EXPECT_EQ(this->world_.get("INDEX.DAT"), (Bytes{4, 0}));
}

TYPED_TEST(FileSystemContract, TemporaryFilesNeedANameAndARecordLength) {
  Status st;
  for (const char* name : {"", "   ", "C:", "DATA\\"}) {
    EXPECT_FALSE(this->files().create_beside(name, 2, &st)) << "'" << name << "'";
    EXPECT_EQ(st.code(), Status::Code::kNotFound) << "'" << name << "'";
  }
  EXPECT_FALSE(this->files().create_temp("", 2, &st));
  EXPECT_FALSE(this->files().create_temp("$ORTWORK", 0, &st));
  EXPECT_FALSE(this->files().create_beside("INDEX.DAT", 0, &st));
  EXPECT_TRUE(this->world_.listing().empty());
}

}  // namespace
}  // namespace platform
