/*
 * Checks the PATH search, the exec and the console hand-over with small programs written into a
 * temporary directory. Failures return to the caller, so they are tested in this process, with a
 * console double that counts suspends and resumes. A successful exec never returns, so it happens
 * in a forked child: its output comes back through a pipe, and its exit status tells whether the
 * other program ran.
 */
#include "platform/handover.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "doubles/test_console.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A directory of programs put first on PATH for the test.
class HandOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zz_handover_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    // The old PATH stays behind the test's directory, so that system programs such as sh are still
    // found.
    setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    fs::remove_all(dir_);
  }

  void make_program(const std::string& name, const std::string& text, fs::perms perms) {
    // The stream is a temporary and closes at the end of this statement; a file still open for
    // writing could not be executed.
    std::ofstream(dir_ / name) << text;
    fs::permissions(dir_ / name, perms);
  }

  fs::path dir_;
  std::string old_path_;
};

constexpr fs::perms kExecutable = fs::perms::owner_all;
constexpr fs::perms kNotExecutable = fs::perms::owner_read | fs::perms::owner_write;

TEST_F(HandOverTest, FindsExecutableFilesOnPath) {
  make_program("zzprog", "#!/bin/sh\n", kExecutable);
  make_program("zzplain", "#!/bin/sh\n", kNotExecutable);
  // A directory normally has execute permission too, so it is the regular-file check that must
  // reject it.
  fs::create_directory(dir_ / "zzdir");
  EXPECT_EQ(find_program("zzprog"), (dir_ / "zzprog").string());
  EXPECT_EQ(find_program((dir_ / "zzprog").string()), (dir_ / "zzprog").string());
  EXPECT_EQ(find_program("zzplain"), "");
  EXPECT_EQ(find_program("zzdir"), "");
  EXPECT_EQ(find_program("zz-no-such-program"), "");
  EXPECT_EQ(find_program(""), "");
  EXPECT_NE(find_program("sh"), "");
}

TEST_F(HandOverTest, MissingProgramLeavesTheConsoleAlone) {
  TestConsole console;
  const Status s = hand_over(console, "zz-no-such-program");
  EXPECT_EQ(s.code(), Status::Code::kNotFound);
  EXPECT_NE(s.message().find("zz-no-such-program"), std::string::npos);
  EXPECT_EQ(console.suspends(), 0);
  EXPECT_EQ(console.resumes(), 0);
}

TEST_F(HandOverTest, FailedExecTakesTheConsoleBack) {
  // Executable, but in no format the system can run.
  make_program("zzbroken", "\x01\x02 not a program\n", kExecutable);
  TestConsole console;
  HandOver starter(console);
  // execv, unlike execvp, does not fall back to the shell for an unknown format, so the call fails
  // and returns.
  const Status s = starter.start("zzbroken");
  EXPECT_EQ(s.code(), Status::Code::kIoError);
  EXPECT_EQ(console.suspends(), 1);
  EXPECT_EQ(console.resumes(), 1);
  // Without a console, the same failures.
  EXPECT_EQ(exec_program("zzbroken").code(), Status::Code::kIoError);
  EXPECT_EQ(exec_program("zz-no-such-program").code(), Status::Code::kNotFound);
}

// A console that reports its suspension on standard output, so that the
// test can see it happen before the other program runs.
class ReportingConsole : public TestConsole {
 public:
  void suspend() override {
    TestConsole::suspend();
    // Stays in the stdio buffer when stdout is a pipe; it gets out because exec_path flushes
    // before the exec.
    std::fputs("suspended\n", stdout);
  }
};

TEST_F(HandOverTest, ReplacesTheProgramWithNoArgumentsAndTheSameEnvironment) {
  make_program("zzsibling",
               "#!/bin/sh\necho \"args=$# probe=$ZZ_PROBE\"\n"
               "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status\nexit 7\n",
               kExecutable);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  std::fflush(nullptr);  // nothing buffered in this process reaches the pipe twice
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    setenv("ZZ_PROBE", "handed on", 1);
    signal(SIGPIPE, SIG_IGN);  // as the program runs
    ReportingConsole console;
    hand_over(console, "zzsibling");
    // _exit skips the exit handlers and buffers copied from the parent, and 99 cannot be mistaken
    // for the script's 7.
    _exit(99);  // the exec failed
  }
  // The read loop ends only when every write end is closed, this copy included.
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  const std::string first = "suspended\nargs=0 probe=handed on\n";
  // Must stop the test on a mismatch: with a shorter text the substr below would throw.
  ASSERT_EQ(text.substr(0, first.size()), first);
  // The other program does not inherit the ignored SIGPIPE.
  const unsigned long ignored = std::stoul(text.substr(first.size()), nullptr, 16);
  // Signal n is bit n - 1 of the mask: SIGPIPE is 13 on Linux, so bit 12, 0x1000, must be clear.
  EXPECT_EQ(ignored & (1UL << (SIGPIPE - 1)), 0UL) << text;
}

}  // namespace
}  // namespace platform
