#include "platform/output_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "doubles/memory_output.h"
#include "platform/cleanup.h"
#include "platform/output_posix.h"
#include "platform/screen.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Kind = OutputRoute::Kind;

std::string all_bytes() {
  std::string bytes;
  // The counter is an int, since an 8-bit one could not reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

bool mentions(const Status& s, std::string_view text) {
  return s.message().find(text) != std::string::npos;
}

// Each test runs in a fresh temporary directory as the current directory.
// The device variables come from `env_`, not from the process environment.
class OutputTest : public ::testing::Test {
 protected:
  // Commands and relative names in the tests work in the current directory, so it is changed for
  // the whole process. mkdtemp() writes the name it chose back into tmpl, which is why that is an
  // array and not a constant.
  void SetUp() override {
    old_cwd_ = fs::current_path();
    char tmpl[] = "/tmp/zz_output_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    ignore_broken_pipe();
  }
  void TearDown() override {
    // Leaves the directory before deleting it, so that the process is not left in one that no
    // longer exists.
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }

  // Reads env_ at the time of each question, so a table-driven test may assign env_ anew for every
  // case. The pointer handed out belongs to env_ and holds until that variable is changed; null
  // means unset, as with getenv().
  EnvLookup lookup() {
    return [this](const char* variable) -> const char* {
      auto it = env_.find(variable);
      return it == env_.end() ? nullptr : it->second.c_str();
    };
  }

  // Opens `name`, failing the test when that fails.
  std::unique_ptr<OutputChannel> open(PosixOutputOpener& opener, std::string_view name) {
    Status st;
    auto channel = opener.open(name, &st);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. Callers must
    // therefore test the channel themselves before using it.
    EXPECT_TRUE(channel) << name << ": " << st.message();
    EXPECT_TRUE(st.ok());
    return channel;
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // A file that does not exist reads as empty, which some tests below rely on. Binary mode keeps
  // the bytes as they are.
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void write(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // The owner's execute permission is needed for the opener to run the script as a command.
  void make_script(const std::string& name, const std::string& text) {
    write(dir_ / name, text);
    fs::permissions(dir_ / name, fs::perms::owner_all);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
    // Sorted because a directory is listed in no fixed order.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path old_cwd_;
  fs::path dir_;
  std::map<std::string, std::string> env_;
  Screen screen_;
};

TEST_F(OutputTest, FileIsCreatedWithEveryByteAsWritten) {
  // Fixes the mask so that the permissions tested below do not depend on who runs the test: a file
  // made with 0666 comes out as 0644. The old mask is put back once the file is made.
  const mode_t old_mask = umask(022);
  PosixOutputOpener opener(screen_, lookup());
  auto out = open(opener, "LIST.TXT   ");  // trailing spaces are not part of the name
  ASSERT_TRUE(out);
  const std::string bytes = all_bytes();
  // Written in two parts, 100 bytes and 156, to show that a second write goes on where the first
  // one ended.
  EXPECT_TRUE(out->write(bytes.substr(0, 100)).ok());
  EXPECT_TRUE(out->write(bytes.substr(100)).ok());
  EXPECT_TRUE(out->close().ok());
  EXPECT_EQ(out->write("x").code(), Status::Code::kIoError);  // closed
  umask(old_mask);

  EXPECT_EQ(names(), std::vector<std::string>{"LIST.TXT"});
  EXPECT_EQ(read(dir_ / "LIST.TXT"), bytes);  // no line-end or character-set translation
  EXPECT_EQ(fs::status(dir_ / "LIST.TXT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(OutputTest, ExistingFileIsFoundWithoutRegardToCaseAndOverwritten) {
  // Longer than the new text, so that a file overwritten without being cut off would show old
  // bytes at its end.
  write(dir_ / "list.txt", "an older and longer listing\r\n");
  PosixOutputOpener opener(screen_, lookup());
  auto out = open(opener, "LIST.TXT");
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->write("new\r\n").ok());
  EXPECT_TRUE(out->close().ok());
  // One name in the directory, still in lower case: the old file was used and no second one was
  // made beside it.
  EXPECT_EQ(names(), std::vector<std::string>{"list.txt"});
  EXPECT_EQ(read(dir_ / "list.txt"), "new\r\n");
}

// Told to match files exactly (a name given on a command line), the opener
// makes the file under the name as given beside a namesake in another case;
// a directory's name opens nothing, whatever is under the name without its
// separator.
TEST_F(OutputTest, ExactNamesAndDirectoryNames) {
  write(dir_ / "LIST.TXT", "the user's own\r\n");
  PosixOutputOpener opener(screen_, lookup());
  for (const char* name : {"LIST.TXT\\", "LIST.TXT/", "C:LIST.TXT\\  ", "list.txt/"}) {
    Status st;
    EXPECT_FALSE(opener.open(name, &st)) << name;
    EXPECT_EQ(st.message(), name_proper(name) + ": a directory's name (it ends in a separator)");
  }
  opener.set_file_match(Match::kExact);
  auto out = open(opener, "list.txt");
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->write("new\r\n").ok());
  EXPECT_TRUE(out->close().ok());
  EXPECT_EQ(names(), (std::vector<std::string>{"LIST.TXT", "list.txt"}));
  EXPECT_EQ(read(dir_ / "LIST.TXT"), "the user's own\r\n");
  EXPECT_EQ(read(dir_ / "list.txt"), "new\r\n");
}

TEST_F(OutputTest, DevicesRouteToTheirPathsOrToTheirVariables) {
  struct Case {
    std::string_view name;
    std::map<std::string, std::string> env;
    Kind kind;
    std::string path;
    std::vector<std::string> command;
  };
  const Case cases[] = {
      {"LPT1:", {}, Kind::kDevice, "/dev/lp0", {}},
      {"LPT2:", {}, Kind::kDevice, "/dev/lp1", {}},
      {"COM1:", {}, Kind::kDevice, "/dev/ttyS0", {}},
      {"COM2:", {}, Kind::kDevice, "/dev/ttyS1", {}},
      {"LPT1:", {{"VORUZAZ_LPT1", ""}}, Kind::kDevice, "/dev/lp0", {}},  // empty: unset
      {"LPT1:", {{"VORUZAZ_LPT2", "/tmp/p2"}}, Kind::kDevice, "/dev/lp0", {}},
      {"LPT2:", {{"VORUZAZ_LPT2", "/tmp/p2"}}, Kind::kDevice, "/tmp/p2", {}},
      {"COM1:", {{"VORUZAZ_COM1", "/dev/ttyUSB0"}}, Kind::kDevice, "/dev/ttyUSB0", {}},
      {"COM2:",
       {{"VORUZAZ_COM2", "|lpr  -P\toffice "}},
       Kind::kCommand,
       "",
       {"lpr", "-P", "office"}},
      {"LPT1:", {{"VORUZAZ_LPT1", "|"}}, Kind::kCommand, "", {}},
      {"lpt1:", {{"VORUZAZ_LPT1", "/tmp/p1"}}, Kind::kFile, "lpt1:", {}},
      {"com2:", {}, Kind::kFile, "com2:", {}},
      {"scrn:", {}, Kind::kFile, "scrn:", {}},
      {"SCRN:", {}, Kind::kScreen, "", {}},
      {"B:LIST.TXT  ", {}, Kind::kFile, "B:LIST.TXT", {}},
  };
  for (const Case& c : cases) {
    env_ = c.env;
    const OutputRoute route = route_output(c.name, lookup());
    EXPECT_EQ(route.kind, c.kind) << c.name;
    EXPECT_EQ(route.path, c.path) << c.name;
    EXPECT_EQ(route.command, c.command) << c.name;
  }
}

// A spooler that answers as told and counts the questions.
class AnsweringSpooler final : public Spooler {
 public:
  explicit AnsweringSpooler(bool has_default) : has_default_(has_default) {}
  bool has_default_destination() override {
    ++asked;
    return has_default_;
  }
  // Public, so that a test can tell whether the spooler was consulted and not just what was
  // decided.
  int asked = 0;

 private:
  bool has_default_;
};

TEST_F(OutputTest, PrintQueuesComeFromTheVariablesOrTheSpoolersDefault) {
  struct Case {
    std::string_view name;
    std::map<std::string, std::string> env;
    bool spooler_has_default;
    Kind kind;
    std::string queue;
    std::string path;
    int asked;  // questions to the spooler
  };
  // Only LPT1: without a usable variable asks the spooler, and only once; an empty variable counts
  // as none. After "cups:" comes the queue with the blanks around it removed, so " office/a4 "
  // gives "office/a4", and no queue at all is allowed. The prefix is matched in lower case, so
  // "CUPS:office" is taken as a path.
  const Case cases[] = {
      // Without its variable LPT1: is the default printer, when there is one.
      {"LPT1:", {}, true, Kind::kSpooler, "", "", 1},
      {"LPT1:", {}, false, Kind::kDevice, "", "/dev/lp0", 1},
      {"LPT1:", {{"VORUZAZ_LPT1", ""}}, true, Kind::kSpooler, "", "", 1},
      // The other devices keep their paths, and the variables win.
      {"LPT2:", {}, true, Kind::kDevice, "", "/dev/lp1", 0},
      {"COM1:", {}, true, Kind::kDevice, "", "/dev/ttyS0", 0},
      {"LPT1:", {{"VORUZAZ_LPT1", "/tmp/p1"}}, true, Kind::kDevice, "", "/tmp/p1", 0},
      {"LPT1:", {{"VORUZAZ_LPT1", "cups:office"}}, false, Kind::kSpooler, "office", "", 0},
      {"LPT1:", {{"VORUZAZ_LPT1", "cups: office/a4 "}}, false, Kind::kSpooler, "office/a4", "", 0},
      {"COM2:", {{"VORUZAZ_COM2", "cups:"}}, false, Kind::kSpooler, "", "", 0},
      {"LPT2:", {{"VORUZAZ_LPT2", "CUPS:office"}}, false, Kind::kDevice, "", "CUPS:office", 0},
      // Names that are no device never ask.
      {"cups:office", {}, true, Kind::kFile, "", "cups:office", 0},
      {"SCRN:", {}, true, Kind::kScreen, "", "", 0},
  };
  for (const Case& c : cases) {
    env_ = c.env;
    AnsweringSpooler spooler(c.spooler_has_default);
    const OutputRoute route = route_output(c.name, lookup(), &spooler);
    EXPECT_EQ(route.kind, c.kind) << c.name;
    EXPECT_EQ(route.queue, c.queue) << c.name;
    EXPECT_EQ(route.path, c.path) << c.name;
    // Tested before file_behind() is called, so that any question that call might ask is not
    // counted.
    EXPECT_EQ(spooler.asked, c.asked) << c.name;
    // No print queue is a file the listing could land on.
    PosixOutputOpener opener(screen_, lookup(), &spooler);
    if (c.kind == Kind::kSpooler) {
      EXPECT_EQ(opener.file_behind(c.name), "") << c.name;
    }
  }
}

TEST_F(OutputTest, DeviceVariableWithAPathCollectsTheOutputThere) {
  const std::pair<std::string, std::string> devices[] = {
      {"LPT1:", "VORUZAZ_LPT1"},
      {"LPT2:", "VORUZAZ_LPT2"},
      {"COM1:", "VORUZAZ_COM1"},
      {"COM2:", "VORUZAZ_COM2"},
  };
  for (const auto& [device, variable] : devices) {
    // The path lies in the test's own directory, so collecting printer output touches no real
    // device.
    env_ = {{variable, path(variable + ".out")}};
    PosixOutputOpener opener(screen_, lookup());
    // Twice: the second listing follows the first, as on a printer's paper.
    for (int i = 0; i < 2; ++i) {
      auto out = open(opener, device);
      ASSERT_TRUE(out) << device;
      // 0xB3 lies outside ASCII, so a change of character set on the way would show.
      EXPECT_TRUE(out->write(device + "\xB3\r\n").ok()) << device;
      EXPECT_TRUE(out->close().ok()) << device;
    }
    // The second opening added to the output of the first. An ordinary file is overwritten
    // instead, so the two kinds must be opened differently.
    EXPECT_EQ(read(dir_ / (variable + ".out")), device + "\xB3\r\n" + device + "\xB3\r\n");
  }

  // In lower case the name is a file, whatever the variable says.
  env_ = {{"VORUZAZ_LPT1", path("printer.out")}};
  PosixOutputOpener opener(screen_, lookup());
  auto out = open(opener, "lpt1:");
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->write("file").ok());
  EXPECT_TRUE(out->close().ok());
  EXPECT_EQ(read(dir_ / "lpt1:"), "file");
  EXPECT_FALSE(fs::exists(dir_ / "printer.out"));
}

TEST_F(OutputTest, FileKeepsItsOldContentsUntilTheOutputIsComplete) {
  enum class End { kClose, kAbandon, kDestroy };
  struct Case {
    const char* what;
    bool had_file;
    End end;
    const char* after;  // the file's contents afterwards; null: no file
  };
  const Case cases[] = {
      {"closed over a file", true, End::kClose, "new\r\n"},
      {"abandoned over a file", true, End::kAbandon, "old\r\n"},
      {"destroyed unclosed over a file", true, End::kDestroy, "old\r\n"},
      {"closed, new file", false, End::kClose, "new\r\n"},
      {"abandoned, new file", false, End::kAbandon, nullptr},
      {"destroyed unclosed, new file", false, End::kDestroy, nullptr},
  };
  for (const Case& c : cases) {
    for (const std::string& name : names()) fs::remove(dir_ / name);
    if (c.had_file) write(dir_ / "List.Txt", "old\r\n");
    PosixOutputOpener opener(screen_, lookup());
    auto out = open(opener, "LIST.TXT");
    ASSERT_TRUE(out) << c.what;
    EXPECT_TRUE(out->write("ne").ok()) << c.what;
    EXPECT_TRUE(out->write("w\r\n").ok()) << c.what;
    // Until it ends, the name holds the old file, or nothing.
    const std::vector<std::string> during = names();
    ASSERT_EQ(during.size(), c.had_file ? 2u : 1u) << c.what;
    if (c.had_file) {
      EXPECT_EQ(read(dir_ / "List.Txt"), "old\r\n") << c.what;
      EXPECT_TRUE(during[1].starts_with("List.Txt~")) << c.what << ": " << during[1];
    }
    if (c.end == End::kClose) {
      EXPECT_TRUE(out->close().ok()) << c.what;
    } else if (c.end == End::kAbandon) {
      out->abandon();
    }
    out.reset();
    if (c.after == nullptr) {
      EXPECT_TRUE(names().empty()) << c.what;
    } else {
      EXPECT_EQ(names(), std::vector<std::string>{c.had_file ? "List.Txt" : "LIST.TXT"}) << c.what;
      EXPECT_EQ(read(dir_ / names().front()), c.after) << c.what;
    }
  }
}

TEST_F(OutputTest, OpenFailuresNameTheDeviceOrFile) {
  fs::create_directory(dir_ / "sub");
  struct Case {
    std::string_view name;
    std::map<std::string, std::string> env;
    Status::Code code;
    std::vector<std::string> said;
  };
  // "SUB" finds the directory "sub" because case is ignored, and a directory cannot be written. A
  // path or command that does not exist is NotFound, with the device and what it stood for both
  // named. A command of blanks is an IoError, while a name of blanks is NotFound.
  const Case cases[] = {
      {"NODIR\\LIST.TXT", {}, Status::Code::kNotFound, {"NODIR\\LIST.TXT"}},
      {"SUB", {}, Status::Code::kIoError, {"SUB"}},  // a directory
      {"LPT2:",
       {{"VORUZAZ_LPT2", path("nodir/printer")}},
       Status::Code::kNotFound,
       {"LPT2:", path("nodir/printer")}},
      {"COM1:",
       {{"VORUZAZ_COM1", "|zz-no-such-command -x"}},
       Status::Code::kNotFound,
       {"COM1:", "zz-no-such-command"}},
      {"LPT1:", {{"VORUZAZ_LPT1", "|   "}}, Status::Code::kIoError, {"LPT1:"}},
      {"   ", {}, Status::Code::kNotFound, {}},
  };
  for (const Case& c : cases) {
    env_ = c.env;
    PosixOutputOpener opener(screen_, lookup());
    Status st;
    EXPECT_FALSE(opener.open(c.name, &st)) << c.name;
    EXPECT_EQ(st.code(), c.code) << c.name << ": " << st.message();
    for (const std::string& text : c.said) EXPECT_TRUE(mentions(st, text)) << st.message();
  }
  // Only the directory made above is left, so no failed open created a file.
  EXPECT_EQ(names(), std::vector<std::string>{"sub"});
}

// Points the process's standard output and error output at a file for as
// long as it lives.
class CaptureStandardOutput {
 public:
  explicit CaptureStandardOutput(const std::string& path) {
    // Writes out what is still buffered first; otherwise earlier output would end up in the
    // captured file.
    std::fflush(nullptr);
    // Copies are asked for from descriptor 3 up, clear of the standard ones, and are closed on
    // exec so that a command started meanwhile does not inherit them.
    saved_out_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    saved_err_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // dup2() does not carry the close-on-exec flag over, so a command started now would inherit
    // the captured outputs, and anything it printed there would land in the file.
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~CaptureStandardOutput() {
    // Flushed before the old outputs return, so that text buffered during the capture still goes
    // to the file.
    std::fflush(nullptr);
    dup2(saved_out_, STDOUT_FILENO);
    dup2(saved_err_, STDERR_FILENO);
    ::close(saved_out_);
    ::close(saved_err_);
  }

 private:
  int saved_out_;
  int saved_err_;
};

// True when this process has no child left, running or unreaped.
bool no_children() {
  // With WNOHANG the call does not wait: it gives 0 while a child runs, and the child's number
  // when one has ended. In that second case it also reaps the child, so the answer is false once
  // and may be true on the next call.
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST_F(OutputTest, CommandReceivesTheBytesAndIsReapedOnClose) {
  env_ = {{"VORUZAZ_LPT1", "|tee " + path("spooled")}};
  PosixOutputOpener opener(screen_, lookup());
  auto out = open(opener, "LPT1:");
  ASSERT_TRUE(out);
  const std::string bytes = all_bytes();
  // 300 times 256 is 76800 bytes, above the 65536 that a Linux pipe holds by default, so the
  // writes finish only if the command reads along.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(out->write(bytes).ok());  // more than a pipe holds
  EXPECT_TRUE(out->close().ok());
  EXPECT_TRUE(no_children());
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += bytes;
  // The file can be compared without waiting, because a closed channel means the command has
  // ended.
  EXPECT_EQ(read(dir_ / "spooled"), expected);
}

TEST_F(OutputTest, CommandSaysNothingOnTheScreenAndInheritsNoDescriptors) {
  // The command reports on both outputs, lists the descriptors it holds and
  // keeps its input.
  make_script("spooler", "#!/bin/sh\necho chatter\necho chatter >&2\nls -l /proc/self/fd > " +
                             path("fds") + "\ncat > " + path("spooled") + "\n");
  env_ = {{"VORUZAZ_COM2", "|" + path("spooler")}};
  PosixOutputOpener opener(screen_, lookup());
  {
    // Nothing is tested inside this block, since a failure message would go into the captured
    // file. The results are looked at after the outputs are back.
    CaptureStandardOutput capture(path("screen"));
    Status st;
    // Its descriptor would show up in the command's list if it were inherited.
    auto other = opener.open("OTHER.TXT", &st);  // open while the command starts
    auto out = opener.open("COM2:", &st);
    if (out) {
      out->write("to the spooler\r\n");
      out->close();
    }
    if (other) other->close();
  }
  EXPECT_EQ(read(dir_ / "spooled"), "to the spooler\r\n");
  EXPECT_EQ(read(dir_ / "screen"), "");
  const std::string fds = read(dir_ / "fds");
  // ls shows its own descriptors, which come from the script and so from this program. Anything
  // left open by mistake would be among them.
  EXPECT_EQ(fds.find("OTHER.TXT"), std::string::npos) << fds;
  // The read end is its input, and the write end was not inherited: the
  // pipe appears once.
  const auto input_at = fds.find(" 0 -> pipe:[");
  ASSERT_NE(input_at, std::string::npos) << fds;
  // Five characters on is the blank after the arrow, so the text taken is " pipe:[number]" with
  // its blank. The number identifies the pipe, and a second line with it would be the write end. A
  // command holding that end would not see its input finish.
  const auto pipe_at = input_at + 5;
  const std::string pipe = fds.substr(pipe_at, fds.find(']', pipe_at) + 1 - pipe_at);
  EXPECT_EQ(fds.find(pipe, pipe_at + 1), std::string::npos) << pipe << " twice in\n" << fds;
}

TEST_F(OutputTest, CommandThatEndsEarlyGivesAWriteErrorNotABrokenPipe) {
  env_ = {{"VORUZAZ_LPT1", "|true"}};
  PosixOutputOpener opener(screen_, lookup());
  auto out = open(opener, "LPT1:");
  ASSERT_TRUE(out);
  // Up to 64 blocks of 64 KiB make 4 MiB, far more than a pipe holds, so the writes cannot all be
  // taken by a command that reads nothing.
  const std::string block(64 * 1024, 'x');
  Status st;
  // The first write may still succeed if the pipe takes it before the command ends, so the loop
  // goes on until one fails.
  for (int i = 0; i < 64 && st.ok(); ++i) st = out->write(block);
  // Still running: SIGPIPE did not end the program.
  EXPECT_EQ(st.code(), Status::Code::kIoError);
  EXPECT_TRUE(mentions(st, "LPT1:")) << st.message();
  EXPECT_TRUE(mentions(st, std::strerror(EPIPE))) << st.message();
  // close() reports how the command ended, not the earlier write failure.
  EXPECT_TRUE(out->close().ok());  // true itself ended well
}

TEST_F(OutputTest, CloseReportsHowTheCommandEnded) {
  // The script kills itself, as $$ is the shell's own process number, so it ends by a signal and
  // has no exit status.
  make_script("die", "#!/bin/sh\nkill -KILL $$\n");
  struct Case {
    std::string command;
    bool ok;
    std::string said;
  };
  // The two ways to fail must be told apart in the message: an exit status for "|false", a signal
  // number for the script.
  const Case cases[] = {
      {"|true", true, ""},
      {"|false", false, "exit status 1"},
      {"|" + path("die"), false, "signal 9"},
  };
  for (const Case& c : cases) {
    env_ = {{"VORUZAZ_COM1", c.command}};
    PosixOutputOpener opener(screen_, lookup());
    auto out = open(opener, "COM1:");
    ASSERT_TRUE(out) << c.command;
    const Status st = out->close();
    EXPECT_EQ(st.ok(), c.ok) << c.command << ": " << st.message();
    if (!c.ok) {
      EXPECT_EQ(st.code(), Status::Code::kIoError) << c.command;
      EXPECT_TRUE(mentions(st, "COM1:")) << st.message();
      EXPECT_TRUE(mentions(st, c.said)) << st.message();
    }
  }
  // Commands that failed must be reaped as well, not just the one that ended well.
  EXPECT_TRUE(no_children());
}

TEST_F(OutputTest, CommandThatDoesNotEndIsStoppedNotWaitedFor) {
  env_ = {{"VORUZAZ_LPT2", "|sleep 600"}};
  PosixOutputOpener opener(screen_, lookup());
  // Set before the channel is opened. Without a short limit the test would have to wait for a
  // command that sleeps ten minutes.
  opener.set_write_timeout(std::chrono::milliseconds(100));
  auto out = open(opener, "LPT2:");
  ASSERT_TRUE(out);
  // The command is still running here, so close() gives up and says so, and the channel has to be
  // destroyed before the command is gone.
  const Status st = out->close();
  EXPECT_EQ(st.code(), Status::Code::kIoError);
  EXPECT_TRUE(mentions(st, "has not finished")) << st.message();
  out.reset();  // abandoned: the command is stopped and reaped
  EXPECT_TRUE(no_children());
}

// What a fatal signal's clean-up does to a command that still runs: it asks
// it to stop (SIGTERM) and, when that is ignored, ends it (SIGKILL); either
// way the command does not outlive the program.
TEST_F(OutputTest, CleanUpOfAFatalSignalStopsTheCommand) {
  // Each command says its number through the FIFO "ready" once its trap is
  // set; the test reads it before the clean-up runs.
  const std::string ready = path("ready");
  make_script("drops", "#!/bin/sh\ntrap 'echo dropped > said; exit 3' TERM\necho $$ > " + ready +
                           "\nwhile :; do sleep 0.02; done\n");
  make_script("deaf", "#!/bin/sh\ntrap '' TERM\necho $$ > " + ready + "\nexec sleep 600\n");
  const struct {
    std::string command;
    std::string said;  // what the command wrote before it ended
    bool killed;       // it ignored SIGTERM and was ended, not reaped
  } cases[] = {
      {"|" + path("drops"), "dropped\n", false},
      {"|" + path("deaf"), "", true},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(mkfifo(ready.c_str(), 0600), 0);
    env_ = {{"VORUZAZ_LPT1", c.command}};
    PosixOutputOpener opener(screen_, lookup());
    auto out = open(opener, "LPT1:");
    ASSERT_TRUE(out) << c.command;
    ASSERT_TRUE(out->write("an unfinished job").ok());
    const pid_t pid = std::stoi(read(ready));  // the trap is set
    run_cleanups();
    // The clean-up reaps a command that ended on SIGTERM; one it had to kill
    // the program's own end would reap.
    if (c.killed) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid) << c.command;
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.command;
    }
    EXPECT_TRUE(no_children()) << c.command;
    EXPECT_EQ(read(dir_ / "said"), c.said) << c.command;
    out.reset();
    fs::remove(dir_ / "said");
    fs::remove(ready);
  }
}

TEST_F(OutputTest, DeviceThatTakesNothingIsNotReady) {
  const std::string fifo = path("printer");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  env_ = {{"VORUZAZ_LPT1", fifo}};
  PosixOutputOpener opener(screen_, lookup());
  opener.set_write_timeout(std::chrono::milliseconds(100));

  // No reader at all: the open fails.
  Status st;
  // Opening a FIFO for writing normally waits for a reader, so a failure here also shows that the
  // open does not hang.
  EXPECT_FALSE(opener.open("LPT1:", &st));
  EXPECT_EQ(st.code(), Status::Code::kIoError);
  EXPECT_TRUE(mentions(st, "not ready")) << st.message();

  // A reader that never reads: the write fails once the FIFO is full.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // The non-blocking flag lets the reading end open although nobody writes yet.
  ASSERT_GE(reader, 0);
  auto out = open(opener, "LPT1:");
  ASSERT_TRUE(out);
  // 1 MiB is well above what a FIFO holds by default, so with nobody reading the write must run
  // into the time limit.
  st = out->write(std::string(1 << 20, 'x'));
  EXPECT_EQ(st.code(), Status::Code::kIoError);
  EXPECT_TRUE(mentions(st, "LPT1: not ready")) << st.message();
  // A write that timed out does not spoil the close, as a FIFO has no command whose end could
  // fail.
  EXPECT_TRUE(out->close().ok());
  ::close(reader);
}

TEST_F(OutputTest, FullDeviceIsAFailure) {
  struct Case {
    std::string_view name;
    std::map<std::string, std::string> env;
  };
  // On Linux, writing to /dev/full fails as on a full disk. It is reached once through a device's
  // variable and once as an ordinary file name, and the message must carry the name that was
  // opened in both cases.
  const Case cases[] = {
      {"LPT1:", {{"VORUZAZ_LPT1", "/dev/full"}}},
      {"/dev/full", {}},
  };
  for (const Case& c : cases) {
    env_ = c.env;
    PosixOutputOpener opener(screen_, lookup());
    auto out = open(opener, c.name);
    ASSERT_TRUE(out) << c.name;
    const Status st = out->write(std::string(4096, 'x'));
    EXPECT_EQ(st.code(), Status::Code::kNoSpace) << c.name << ": " << st.message();
    EXPECT_TRUE(mentions(st, c.name)) << st.message();
    out->close();
  }
}

TEST_F(OutputTest, ScreenShowsEachLineOnARow) {
  const std::string full(80, '=');
  struct Case {
    std::vector<std::string> writes;
    std::vector<std::string> rows;  // rows 1, 2, ... as shown
  };
  // CR, LF and CR LF each end one row, and a CR at the end of one write joins an LF at the start
  // of the next. "one\r\n\r\ntwo" therefore has one empty row between. After 80 characters the
  // cursor must not move on by itself and again at the line end, or a blank row would appear.
  const Case cases[] = {
      {{"one\r\n", "two\r\n"}, {"one", "two", ""}},
      {{"one\r", "\ntwo"}, {"one", "two"}},  // CR LF split between writes
      {{"one\rtwo\nthree"}, {"one", "two", "three"}},
      {{"one\r\n\r\ntwo"}, {"one", "", "two"}},
      {{full + "\r\n", "two"}, {full, "two"}},   // a full row and its line end: no blank row
      {{"\xB3\x0C\x01\r\n"}, {"\xB3\x0C\x01"}},  // other codes are characters
  };
  for (const Case& c : cases) {
    // A new screen for each case, so that rows start blank and writing starts at the top.
    Screen screen;
    PosixOutputOpener opener(screen, lookup());
    auto out = open(opener, "SCRN:");
    ASSERT_TRUE(out);
    for (const std::string& w : c.writes) EXPECT_TRUE(out->write(w).ok());
    EXPECT_TRUE(out->close().ok());
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      std::string expected = c.rows[r];
      // Filled up with blanks to the full width, so that stray characters behind the text would be
      // noticed.
      expected.resize(kCols, ' ');
      EXPECT_EQ(screen.text(static_cast<int>(r) + 1, 1, kCols), expected)
          << c.writes.front() << " row " << r + 1;
    }
  }
}

TEST_F(OutputTest, ScreenScrollsRowsAboveTheLastOne) {
  // Row 25 is given text first, to show that the scrolling leaves it alone.
  screen_.locate(25, 1);
  screen_.write("messages");
  // The output begins at the cursor, which the message has moved to the bottom row.
  screen_.locate(1, 1);
  PosixOutputOpener opener(screen_, lookup());
  auto out = open(opener, "SCRN:");
  ASSERT_TRUE(out);
  for (int i = 1; i <= 30; ++i) ASSERT_TRUE(out->write("line " + std::to_string(i) + "\r\n").ok());
  EXPECT_TRUE(out->close().ok());
  // The first seven lines scrolled away; the last line end left row 24 blank.
  EXPECT_EQ(screen_.text(1, 1, 7), "line 8 ");
  EXPECT_EQ(screen_.text(23, 1, 8), "line 30 ");
  EXPECT_EQ(screen_.text(24, 1, kCols), std::string(kCols, ' '));
  // The blank after the word is compared too, so nothing may have been written behind it.
  EXPECT_EQ(screen_.text(25, 1, 9), "messages ");
}

TEST(OutputMemoryOpener, KeepsEachOpenAndFailsTheWritesAndOpensAsked) {
  MemoryOutputOpener opener;
  opener.fail_open("LPT1:");
  opener.fail_open("COM1:", Status::NotFound("COM1: gone"));
  opener.fail_write(3, Status::NoSpace("LIST.TXT: disk full"));

  Status st;
  // The trailing blanks do not matter: failures are kept under the name proper, as records are.
  EXPECT_FALSE(opener.open("LPT1:  ", &st));
  EXPECT_EQ(st.code(), Status::Code::kIoError);
  EXPECT_TRUE(mentions(st, "LPT1:"));
  EXPECT_FALSE(opener.open("COM1:", &st));
  EXPECT_EQ(st.code(), Status::Code::kNotFound);

  auto a = opener.open("LIST.TXT", &st);
  ASSERT_TRUE(a);
  EXPECT_TRUE(st.ok());
  EXPECT_TRUE(a->write("one ").ok());  // write 1
  EXPECT_TRUE(a->write("two ").ok());  // write 2
  // The same name again, so last() below has two records to choose from.
  auto b = opener.open("LIST.TXT ", &st);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->write("three").code(), Status::Code::kNoSpace);  // write 3, counted over channels
  EXPECT_TRUE(b->write("four").ok());
  EXPECT_TRUE(a->close().ok());
  EXPECT_EQ(a->write("late").code(), Status::Code::kIoError);
  // The failed third write and the one after close are counted too: one, two, three, four, late.
  EXPECT_EQ(opener.writes(), 5);

  ASSERT_EQ(opener.records().size(), 2u);  // failed opens leave no record
  EXPECT_EQ(opener.records()[0].bytes, "one two ");
  EXPECT_TRUE(opener.records()[0].closed);
  EXPECT_EQ(opener.records()[1].bytes, "four");  // the failed write added nothing
  EXPECT_FALSE(opener.records()[1].closed);
  ASSERT_NE(opener.last("LIST.TXT"), nullptr);
  EXPECT_EQ(opener.last("LIST.TXT")->bytes, "four");
  // Its only open failed, so there is no record to find.
  EXPECT_EQ(opener.last("LPT1:"), nullptr);
}

}  // namespace
}  // namespace platform
