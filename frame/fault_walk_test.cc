// A failure at every file operation of F3, F4 and F9: for each path below, a
// run without faults counts the calls of each kind (open, read, write,
// fsync, rename, remove); then, for every N up to that count and for each
// of ENOSPC, EIO and EACCES, the program is started afresh, the Nth call of
// that kind fails, and the command runs from the menu with the prompts
// answered and any key for a message. After every run:
//
//   - the program is back at the menu, and a message was shown;
//   - the INDEX file is the previous one byte for byte, or, after "Process
//     Complete at ", the one the run without faults wrote; a run that lost
//     the index says so ("Process Interrupted at " or the failed file);
//   - no work file ($ORTWORK) and no temporary file is left, except the
//     one whose own removal was made to fail;
//   - the NAME, MISC and RELATIVE files are untouched, and so is the
//     carrier but at F9, which leaves the previous carrier byte for byte
//     (and a failure shown) or the new one whole, always the new one when
//     the main-menu program was started;
//   - a listing whose output differs from the one without faults said so;
//   - every listing channel was closed, or dropped (a print job cancelled)
//     after a failure that was shown;
//   - an INDEX file or listing named as the NAME file is refused, and
//     nothing is written, whatever else fails.
//
// The walk runs on files in memory and again on files in a folder of the
// real disk (drives C: and D: name it), so that what a failed step leaves
// there is seen too; and it runs with only the Nth call failing, with every
// call of that kind failing from the Nth on (a disk gone bad, where a
// prompt or message that keeps coming back gets Esc), and with the Nth call
// failing and every removal too (then the files whose removal failed may
// stay, and nothing else).
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "doubles/fault_file_system.h"
#include "files/index_file.h"
#include "frame/frame_test_util.h"
#include "frame/menu.h"
#include "frame/startup.h"
#include "panel/open_report.h"
#include "platform/posix_file_system.h"
#include "sample/sample_family.h"

namespace frame {
namespace {

using platform::FileOp;
using platform::Key;
namespace scan = platform::scan;

constexpr int kPersons = 60;
// The files, on drive D:; the work file goes to drive C:.
constexpr std::string_view kName = "D:NAME.DAT";
constexpr std::string_view kMisc = "D:MISC.DAT";
constexpr std::string_view kRelative = "D:RELATIVE.DAT";
constexpr std::string_view kIndex = "D:INDEX.DAT";
constexpr std::string_view kCarrier = "D:COMMON.BLK";
constexpr std::string_view kListing = "LIST.TXT";

using Bytes = platform::MemoryFileSystem::Bytes;

// A file's name as the walk compares them: capitals, without the drive.
std::string plain(std::string_view name) {
  std::string s = platform::name_proper(name);
  if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// Where a run's files live.
class Disk {
 public:
  virtual ~Disk() = default;
  virtual platform::FileSystem& fs() = 0;
  virtual void put(std::string_view name, const Bytes& bytes) = 0;
  virtual Bytes get(std::string_view name) = 0;
  // Every file there, as plain() names it.
  virtual std::set<std::string> names() = 0;
  // Whether the program opened `name` for writing (known in memory only).
  virtual bool written(std::string_view) { return false; }
  // The carrier's path, as VORUZAZ_COMMON would name it.
  virtual std::string carrier_path() = 0;
};

class MemoryDisk : public Disk {
 public:
  platform::FileSystem& fs() override { return fs_; }
  void put(std::string_view name, const Bytes& bytes) override { fs_.put(name, bytes); }
  Bytes get(std::string_view name) override { return fs_.get(name); }
  std::set<std::string> names() override {
    std::set<std::string> out;
    for (const std::string& n : fs_.names()) out.insert(plain(n));
    return out;
  }
  bool written(std::string_view name) override {
    return fs_.written().count(platform::name_proper(name)) > 0;
  }
  std::string carrier_path() override { return std::string(kCarrier); }

 private:
  platform::MemoryFileSystem fs_;
};

// A new folder under the system's temporary folder, the drives C: and D:
// while it lives, removed with all it holds at the end.
class FolderDisk : public Disk {
 public:
  FolderDisk() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zizuvive-walk-XXXXXX";
    if (mkdtemp(pattern.data())) dir_ = pattern;
    setenv("VORUZAZ_DRIVE_C", dir_.c_str(), 1);
    setenv("VORUZAZ_DRIVE_D", dir_.c_str(), 1);
  }
  ~FolderDisk() override {
    for (const std::string& n : entries()) ::unlink((dir_ + "/" + n).c_str());
    ::rmdir(dir_.c_str());
  }
  bool ready() const { return !dir_.empty(); }
  std::string carrier_path() override { return path(kCarrier); }

  platform::FileSystem& fs() override { return fs_; }
  void put(std::string_view name, const Bytes& bytes) override {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes get(std::string_view name) override {
    std::ifstream in(path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::set<std::string> names() override {
    std::set<std::string> out;
    for (const std::string& n : entries()) out.insert(plain(n));
    return out;
  }

 private:
  std::string path(std::string_view name) const {
    std::string n = platform::name_proper(name);
    if (n.size() >= 2 && n[1] == ':') n.erase(0, 2);
    return dir_ + "/" + n;
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir_.c_str())) {
      while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") out.push_back(n);
      }
      closedir(d);
    }
    return out;
  }

  std::string dir_;
  platform::PosixFileSystem fs_;
};

enum class DiskKind { kMemory, kFolder };

void PrintTo(DiskKind k, std::ostream* os) {
  *os << (k == DiskKind::kMemory ? "in memory" : "on disk");
}

enum class Path {
  kSortedInMemory,
  kSortedWorkFile,
  kRelative,
  kListingToFile,
  kIndexOverTheNameFile,
  kListingOverTheNameFile,
  kReturnToMainMenu,
};

struct PathCase {
  Path path;
  const char* name;
  int command;  // the menu key
  char kind;    // the answer to "Select:" (F3)
  long memory;  // the sort keys' budget
  // The INDEX file and the listing device as the common block names them.
  std::string_view index = kIndex;
  std::string_view device = kListing;
  std::string_view name_file = kName;  // the NAME file's entry
};

void PrintTo(const PathCase& c, std::ostream* os) {
  *os << c.name;
}

// Reached when the menu waits for its second command: the command is over.
struct BackAtMenu {};
// Reached when F9's message keeps coming back: the user ends the program
// (Ctrl+C) rather than retry for ever.
struct EndedByTheUser {};

// Answers the prompts of F3 and F4 by what the message line says, any key
// for a message; the menu's first wait gets the command, its second ends
// the run. Long work polls and finds no key.
class AnsweringConsole : public platform::TestConsole {
 public:
  explicit AnsweringConsole(const PathCase& c) : case_(c) {}

  Key wait_key() override {
    const std::string row = row_text(platform::kRows);
    Key k = Key::Char(' ');
    if (row.find_first_not_of(' ') == std::string::npos) {
      if (menu_waits_++ > 0) throw BackAtMenu{};
      k = Key::Extended(case_.command);
    } else {
      messages_.push_back(row);
      if (messages_.size() > 200) throw BackAtMenu{};  // a loop: caught by the message count
      if (has(row, "Select:")) k = Key::Char(case_.kind);
      if (has(row, "Substitute Husband")) k = Key::Char('Y');
      if (has(row, "Enter Drive ID")) k = Key::Char('C');
      if (has(row, "Group By")) k = Key::Char('2');
      if (has(row, "(1)SCREEN  (2)PRINTER")) k = Key::Char('2');
      // A prompt or message that keeps coming back (a step that keeps
      // failing) gets Esc, as a user would give up; F9 retries whatever
      // the key, and the user ends the program.
      if (++seen_[row] > kGiveUpAfter) {
        if (has(row, "Unable to write the common block: ")) throw EndedByTheUser{};
        k = Key::Char(27);
      }
    }
    push(k);
    return TestConsole::wait_key();
  }

  static bool has(const std::string& row, std::string_view text) {
    return row.find(text) != std::string::npos;
  }
  bool shown(std::string_view text) const {
    for (const std::string& m : messages_)
      if (has(m, text)) return true;
    return false;
  }
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  static constexpr int kGiveUpAfter = 3;
  PathCase case_;
  std::map<std::string, int> seen_;
  int menu_waits_ = 0;
  std::vector<std::string> messages_;
};

// The files every run starts from, written once.
struct Start {
  Bytes name, misc, relative, index, carrier;
};

Start make_start() {
  platform::MemoryFileSystem fs;
  sample::SampleSummary s;
  EXPECT_TRUE(sample::write_sample_family(fs, sample::sample_names(""), kPersons, &s).ok());
  EXPECT_GT(s.deepest_level, 0);
  // The previous INDEX file: every person, last first, with another date.
  files::NameHeader name_header;
  name_header.record_count = static_cast<std::int16_t>(kPersons);
  name_header.stamp = s.stamp;
  const files::IndexHeader header = files::make_index_header(
      base::build_key_list(base::default_settings()), false, name_header, {1999, 704});
  std::vector<std::int16_t> persons;
  for (int p = kPersons; p >= 1; --p) persons.push_back(static_cast<std::int16_t>(p));
  EXPECT_TRUE(files::write_index_file(fs, "INDEX.DAT", header, persons).ok());
  Start start;
  start.name = fs.get(sample::kSampleNameFile);
  start.misc = fs.get(sample::kSampleMiscFile);
  start.relative = fs.get(sample::kSampleRelativeFile);
  start.index = fs.get("INDEX.DAT");
  start.carrier = {'V', 'Z', 'C', 'B', 1, 0};
  return start;
}

std::unique_ptr<Disk> make_disk(DiskKind kind) {
  if (kind == DiskKind::kMemory) return std::make_unique<MemoryDisk>();
  auto folder = std::make_unique<FolderDisk>();
  EXPECT_TRUE(folder->ready());
  return folder;
}

// One run of the program on fresh files, with `plan` armed by the caller
// after start-up.
struct ProgramRun {
  ProgramRun(const PathCase& c, DiskKind kind, const Start& start)
      : console(c),
        disk(make_disk(kind)),
        memory(c.memory),
        files(disk->fs(), plan),
        output(memory_output, plan),
        program(Services{console, files, clock, starter, memory, output,
                         [this](const base::CommonBlock& b) {
                           ++saves;
                           return carrier_saver(files, disk->carrier_path())(b);
                         },
                         disk->carrier_path()},
                block(c)) {
    disk->put(kName, start.name);
    disk->put(kMisc, start.misc);
    disk->put(kRelative, start.relative);
    disk->put(kIndex, start.index);
    disk->put(kCarrier, start.carrier);
    clock.set({2001, 2, 3, 10, 11, 12});
    start_up(program);
    program.last_command_key = scan::kF4;  // a key was pressed at the menu before
  }

  static base::CommonBlock block(const PathCase& c) {
    base::CommonBlock b = testing::test_common_block();
    b.file_names[base::kListingDeviceEntry] = std::string(c.device);
    b.file_names[base::kNameFileEntry] = std::string(c.name_file);
    b.file_names[base::kMiscFileEntry] = std::string(kMisc);
    b.file_names[base::kIndexFileEntry] = std::string(c.index);
    b.file_names[base::kRelativeFileEntry] = std::string(kRelative);
    return b;
  }

  // Runs the menu until it waits for its second command.
  bool to_menu() {
    try {
      menu_loop(program);
      // Only F9 leaves the loop: it has handed over.
      return !starter.started.empty();
    } catch (const BackAtMenu&) {
      return console.messages().size() <= 200;
    } catch (const EndedByTheUser&) {
      return true;
    } catch (const platform::ScriptExhausted&) {
    }
    return false;
  }

  std::string listing() const {
    const platform::MemoryOutputOpener::Record* r = memory_output.last(kListing);
    return r ? r->bytes : std::string();
  }

  AnsweringConsole console;
  std::unique_ptr<Disk> disk;
  platform::FaultPlan plan;
  platform::FixedClock clock;
  testing::FakeStarter starter;
  platform::FixedMemoryBudget memory;
  platform::MemoryOutputOpener memory_output;
  platform::FaultFileSystem files;
  platform::FaultOutputOpener output;
  int saves = 0;
  Program program;
};

// Messages that tell the user something failed.
constexpr std::string_view kFailureTexts[] = {
    "Process Interrupted at ",
    "Unable to open file ",
    "Error opening file ",
    "Insufficient Space in ",
    "Error writing to ",
    "Invalid ",
    "Unmatched ",
    "Index File has not been Created...",
    "Cannot write ",
    "Unable to write the common block: ",
};

bool failure_shown(const AnsweringConsole& c) {
  for (std::string_view t : kFailureTexts)
    if (c.shown(t)) return true;
  return false;
}

constexpr int kErrors[] = {ENOSPC, EIO, EACCES};

const PathCase kPaths[] = {
    {Path::kSortedInMemory, "sorted index in memory", scan::kF3, '1', 1L << 20},
    {Path::kSortedWorkFile, "sorted index through the work file", scan::kF3, '1', 7000},
    {Path::kRelative, "relative index", scan::kF3, '2', 1L << 20},
    {Path::kListingToFile, "listing to a file", scan::kF4, '1', 1L << 20},
    // An output named as an input is refused whatever else fails.
    {Path::kIndexOverTheNameFile, "INDEX file named as the NAME file", scan::kF3, '1', 7000,
     "d:name.dat"},
    {Path::kListingOverTheNameFile, "listing device named as the NAME file", scan::kF4, '1',
     1L << 20, kIndex, "D:NAME.DAT"},
    {Path::kReturnToMainMenu, "F9, the carrier written for the main menu", scan::kF9, '1',
     1L << 20},
};

bool is_listing(Path p) {
  return p == Path::kListingToFile || p == Path::kListingOverTheNameFile;
}
bool is_refused(Path p) {
  return p == Path::kIndexOverTheNameFile || p == Path::kListingOverTheNameFile;
}

// Only the Nth call fails; or every call from the Nth on; or the Nth call,
// and every removal, so that nothing made can be cleaned up.
enum class Mode { kOnce, kFromThenOn, kNoRemovals };

void PrintTo(Mode m, std::ostream* os) {
  *os << (m == Mode::kOnce         ? "the Nth call"
          : m == Mode::kFromThenOn ? "from the Nth call on"
                                   : "the Nth call, and every removal");
}

using WalkCase = std::tuple<PathCase, DiskKind, Mode>;

class FaultWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(FaultWalk, EveryFileOperationCanFail) {
  const PathCase& c = std::get<0>(GetParam());
  const DiskKind disk = std::get<1>(GetParam());
  const Mode mode = std::get<2>(GetParam());
  const bool persist = mode == Mode::kFromThenOn;
  const Start start = make_start();

  // The run without faults, and what it leaves.
  ProgramRun clean(c, disk, start);
  clean.plan.clear();
  ASSERT_TRUE(clean.to_menu());
  const Bytes new_index = clean.disk->get(kIndex);
  const std::string full_listing = clean.listing();
  const Bytes new_carrier = clean.disk->get(kCarrier);
  const std::set<std::string> names = clean.disk->names();
  if (c.path == Path::kReturnToMainMenu) {
    ASSERT_EQ(clean.starter.started, std::vector<std::string>{kMenuProgram});
    ASSERT_NE(new_carrier, start.carrier);
    ASSERT_EQ(clean.disk->get(kIndex), start.index);
  } else if (is_refused(c.path)) {
    ASSERT_TRUE(clean.console.shown("Cannot write ")) << clean.console.messages().back();
    ASSERT_EQ(new_index, start.index);
    ASSERT_TRUE(full_listing.empty());
  } else if (c.path == Path::kListingToFile) {
    ASSERT_TRUE(clean.console.shown("END of REPORT..."));
    ASSERT_FALSE(full_listing.empty());
  } else {
    ASSERT_TRUE(clean.console.shown("Process Complete at ")) << clean.console.messages().back();
    ASSERT_NE(new_index, start.index);
  }
  if (c.path == Path::kSortedWorkFile) {
    ASSERT_TRUE(clean.console.shown("Enter Drive ID"));
  }
  std::array<long, platform::kFileOps> calls{};
  std::string counted;
  for (int op = 0; op < platform::kFileOps; ++op) {
    calls[op] = clean.plan.calls(FileOp(op));
    counted +=
        " " + std::string(platform::file_op_name(FileOp(op))) + "=" + std::to_string(calls[op]);
  }
  RecordProperty("calls", counted);

  for (int op = 0; op < platform::kFileOps; ++op) {
    for (long n = 1; n <= calls[op]; ++n) {
      for (int err : kErrors) {
        const FileOp kind = FileOp(op);
        SCOPED_TRACE(std::string(c.name) + ": " + std::string(platform::file_op_name(kind)) + " " +
                     std::to_string(n) + " of " + std::to_string(calls[op]) + ", " +
                     std::strerror(err));
        ProgramRun r(c, disk, start);
        r.plan.fail_at(kind, n, err, persist);
        if (mode == Mode::kNoRemovals) r.plan.fail_every(FileOp::kRemove, EACCES);
        ASSERT_TRUE(r.to_menu()) << "not back at the menu";
        ASSERT_TRUE(r.plan.injected());
        SCOPED_TRACE("failed on " + r.plan.injected_on());
        const AnsweringConsole& con = r.console;
        ASSERT_FALSE(con.messages().empty()) << "no message";

        // The INDEX file: the old one, or the new one whole.
        const Bytes index = r.disk->get(kIndex);
        const bool old_index = index == start.index;
        const bool whole_new = index == new_index;
        ASSERT_TRUE(old_index || whole_new) << "INDEX file neither the old one nor the new one";
        if (is_refused(c.path)) {
          EXPECT_TRUE(old_index);
          EXPECT_FALSE(con.shown("Process Complete at "));
          EXPECT_TRUE(r.listing().empty());
        }
        if (c.path == Path::kReturnToMainMenu) {
          // The carrier: the old one, or the new one whole.
          const Bytes carrier = r.disk->get(kCarrier);
          ASSERT_TRUE(carrier == start.carrier || carrier == new_carrier)
              << "carrier neither the old one nor the new one";
          EXPECT_TRUE(old_index);
          if (!r.starter.started.empty()) {
            EXPECT_EQ(carrier, new_carrier) << "the main menu started on the old carrier";
          }
          if (carrier == start.carrier) {
            EXPECT_TRUE(failure_shown(con)) << "the carrier was lost silently";
          }
        } else if (!is_listing(c.path)) {
          if (con.shown("Process Complete at ")) {
            EXPECT_TRUE(whole_new);
          }
          if (old_index) {
            EXPECT_TRUE(failure_shown(con)) << "the index was lost silently";
          }
          // A NAME file that cannot be opened again for the header: the
          // index is written all the same, and the run is interrupted.
          if (whole_new && !is_refused(c.path) && con.shown("Process Interrupted at ")) {
            EXPECT_TRUE(con.shown(panel::unable_to_open_text(kName)));
          }
        } else {
          EXPECT_TRUE(old_index);
          if (r.listing() != full_listing) {
            EXPECT_TRUE(failure_shown(con)) << "the listing went wrong silently";
          }
          if (!con.shown("END of REPORT...")) {
            EXPECT_TRUE(failure_shown(con));
          }
        }
        // Every listing channel was ended: closed, or dropped (as a print
        // job is cancelled) after a failure the user was shown.
        for (const auto& record : r.memory_output.records()) {
          EXPECT_TRUE(record.closed) << "a listing channel was left open";
          if (record.abandoned) {
            EXPECT_TRUE(failure_shown(con)) << "a listing was dropped silently";
          }
        }

        // Nothing left behind but what a failed removal could not remove.
        std::set<std::string> left = r.disk->names();
        for (const std::string& f : r.plan.failed_on(FileOp::kRemove)) left.erase(plain(f));
        EXPECT_EQ(left, names);

        // The files the program only reads, and the carrier.
        EXPECT_EQ(r.disk->get(kName), start.name);
        EXPECT_EQ(r.disk->get(kMisc), start.misc);
        EXPECT_EQ(r.disk->get(kRelative), start.relative);
        for (std::string_view untouched : {kName, kMisc, kRelative}) {
          EXPECT_FALSE(r.disk->written(untouched)) << untouched;
        }
        if (c.path != Path::kReturnToMainMenu) {
          EXPECT_EQ(r.disk->get(kCarrier), start.carrier);
          EXPECT_FALSE(r.disk->written(kCarrier));
          EXPECT_EQ(r.saves, 0);
        }
        EXPECT_EQ(r.memory.held(), 0);
        if (::testing::Test::HasFailure()) {  // the first failing case says enough
          for (const std::string& m : con.messages()) ADD_FAILURE() << "message: " << m;
          return;
        }
      }
    }
  }
}

// Spellings of the NAME file, D:NAME.DAT: its case, the drive's separator,
// ".", doubled and trailing separators, trailing blanks.
constexpr std::string_view kNameSpellings[] = {
    "D:NAME.DAT",      "d:name.dat",     "D:Name.Dat",     "D:\\NAME.DAT",   "D:.\\NAME.DAT",
    "D:.\\\\NAME.DAT", "D:./name.dat",   "D:NAME.DAT   ",  "D:NAME.DAT\\",   "D:NAME.DAT/",
    "d:name.dat\\",    "D:\\NAME.DAT\\", "D:.\\NAME.DAT/", "D:NAME.DAT\\  ", "D:NAME.DAT//",
};

// Each spelling as the INDEX file (F3), as the listing device (F4), and as
// the NAME file itself with the INDEX file named D:NAME.DAT (F1 and then
// F3): where an open reaches the NAME file the output is refused; where
// none does (a directory's name) the command fails; the NAME file is never
// written.
TEST(FaultWalkSpellings, NoSpellingOfTheNameFileIsWrittenOver) {
  const Start start = make_start();
  for (const DiskKind disk : {DiskKind::kMemory, DiskKind::kFolder}) {
    for (const std::string_view spelling : kNameSpellings) {
      const PathCase cases[] = {
          {Path::kIndexOverTheNameFile, "INDEX file", scan::kF3, '1', 1L << 20, spelling},
          {Path::kListingOverTheNameFile, "listing device", scan::kF4, '1', 1L << 20, kIndex,
           spelling},
          {Path::kIndexOverTheNameFile, "NAME file, INDEX file D:NAME.DAT", scan::kF3, '1',
           1L << 20, kName, kListing, spelling},
      };
      for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " '" + std::string(spelling) + "' " +
                     (disk == DiskKind::kMemory ? "in memory" : "on disk"));
        ProgramRun r(c, disk, start);
        r.plan.clear();
        const bool reaches = r.disk->fs().exists(spelling);
        ASSERT_TRUE(r.to_menu()) << "not back at the menu";
        if (reaches) {
          EXPECT_TRUE(r.console.shown("Cannot write ")) << "not refused";
        } else {
          EXPECT_TRUE(failure_shown(r.console)) << "no failure shown";
        }
        EXPECT_FALSE(r.console.shown("Process Complete at "));
        EXPECT_FALSE(r.console.shown("END of REPORT..."));
        EXPECT_TRUE(r.listing().empty());
        EXPECT_EQ(r.disk->get(kName), start.name);
        EXPECT_EQ(r.disk->get(kIndex), start.index);
        EXPECT_FALSE(r.disk->written(kName));
        EXPECT_EQ(r.disk->names(), (std::set<std::string>{"NAME.DAT", "MISC.DAT", "RELATIVE.DAT",
                                                          "INDEX.DAT", "COMMON.BLK"}));
        if (::testing::Test::HasFailure()) {
          for (const std::string& m : r.console.messages()) ADD_FAILURE() << "message: " << m;
          return;
        }
      }
    }
  }
}

std::string case_name(const ::testing::TestParamInfo<WalkCase>& info) {
  std::string name;
  switch (std::get<0>(info.param).path) {
    case Path::kSortedInMemory:
      name = "SortedInMemory";
      break;
    case Path::kSortedWorkFile:
      name = "SortedThroughTheWorkFile";
      break;
    case Path::kRelative:
      name = "Relative";
      break;
    case Path::kListingToFile:
      name = "ListingToAFile";
      break;
    case Path::kIndexOverTheNameFile:
      name = "IndexOverTheNameFile";
      break;
    case Path::kListingOverTheNameFile:
      name = "ListingOverTheNameFile";
      break;
    case Path::kReturnToMainMenu:
      name = "ReturnToMainMenu";
      break;
  }
  name += std::get<1>(info.param) == DiskKind::kMemory ? "_InMemory" : "_OnDisk";
  switch (std::get<2>(info.param)) {
    case Mode::kOnce:
      return name + "_Once";
    case Mode::kFromThenOn:
      return name + "_FromThenOn";
    case Mode::kNoRemovals:
      return name + "_NoRemovals";
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Paths, FaultWalk,
                         ::testing::Combine(::testing::ValuesIn(kPaths),
                                            ::testing::Values(DiskKind::kMemory, DiskKind::kFolder),
                                            ::testing::Values(Mode::kOnce, Mode::kFromThenOn,
                                                              Mode::kNoRemovals)),
                         case_name);

}  // namespace
}  // namespace frame
