/*
 * Pins the text, the stream and the exit status of the shared command-line answers. answer() runs
 * one argument list in this process with standard output captured; output that cannot be written
 * is tried in a forked child, because that case points the process's own descriptors elsewhere.
 * Error text is checked through captured standard error.
 */
#include "platform/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// The answer for a command line, with what went to standard output.
struct Answer {
  std::optional<int> status;
  std::string out;
};

Answer answer(std::vector<std::string> args) {
  std::vector<char*> argv;
  // args is this function's own copy, so the writable pointers refer to strings that live until
  // the answer is returned; the null added after them is not counted in argc.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  const std::optional<int> status =
      answer_help_or_version(static_cast<int>(args.size()), argv.data(), "vzx", "help text\n");
  return {status, ::testing::internal::GetCapturedStdout()};
}

TEST(CommandLine, HelpAndVersionAnywhereBeforeTheEndOfOptions) {
  const std::string version = "vzx (ZIZUVIVE) " + std::string(project_version()) + "\n";
  const struct {
    std::vector<std::string> args;
    std::optional<int> status;
    std::string out;
  } cases[] = {
      {{"vzx", "--help"}, 0, "help text\n"},
      {{"vzx", "-h"}, 0, "help text\n"},
      {{"vzx", "print", "x", "--help"}, 0, "help text\n"},
      {{"vzx", "--version"}, 0, version},
      {{"vzx", "--version", "--help"}, 0, version},  // the first one asked
      {{"vzx"}, std::nullopt, ""},
      {{"vzx", "--helpful", "-hx", "help"}, std::nullopt, ""},
      {{"vzx", "--", "--help"}, std::nullopt, ""},  // a file called --help
  };
  for (const auto& c : cases) {
    const Answer a = answer(c.args);
    EXPECT_EQ(a.status, c.status) << c.args.back();
    EXPECT_EQ(a.out, c.out) << c.args.back();
  }
}

TEST(CommandLine, VersionIsTheProjectsOwn) {
  EXPECT_EQ(version_text("zizuvive"), "zizuvive (ZIZUVIVE) " + std::string(project_version()));
  const std::string v(project_version());
  ASSERT_FALSE(v.empty());
  // Digits and dots alone pass: 1.2 would, 1.2-rc would not.
  EXPECT_EQ(v.find_first_not_of("0123456789."), std::string::npos) << v;
}

// Help that cannot be written is a failure, not a success.
TEST(CommandLine, HelpThatCannotBeWrittenFails) {
  // Empties the stdio buffers before the fork; text left in them would be copied into the child
  // and flushed there along with the help text.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The open succeeds, but a write to /dev/full fails as on a full disk.
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    char name[] = "vzx";
    char help[] = "--help";
    char* argv[] = {name, help, nullptr};
    const std::optional<int> status = answer_help_or_version(2, argv, "vzx", "help text\n");
    // _exit skips the exit handlers and stdio buffers inherited from the test program. 99 stands
    // for no answer at all, so that it cannot be taken for kExitFailure, which is 1.
    _exit(status ? *status : 99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kExitFailure);
}

TEST(CommandLine, UsageErrorsGoToStandardErrorWithStatusTwo) {
  ::testing::internal::CaptureStderr();
  const int status = usage_error("vzx", "unknown option --q", "usage: vzx FILE\n");
  EXPECT_EQ(status, kExitUsage);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vzx: unknown option --q\nusage: vzx FILE\nTry 'vzx --help' for more.\n");
  ::testing::internal::CaptureStderr();
  print_error("vzx", "cannot write a/b.blk: No such file or directory");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vzx: cannot write a/b.blk: No such file or directory\n");
}

}  // namespace
}  // namespace platform
