/*
 * Runs the command-line functions as a command would and compares the exit status, the text on the
 * standard streams and what the option callbacks stored. The help and parsing tests build the same
 * sample command, whose callbacks write into a Parsed record that the parsing test then inspects.
 * Streams are captured inside the process, except where standard output has to fail: that runs in
 * a forked child, since the redirection would otherwise stay with the test program.
 */
#include "cli/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace cli {
namespace {

// The answer for a command line, with what went to standard output.
struct Answer {
  std::optional<int> status;
  std::string out;
};

// Takes the arguments by value because argv wants writable char pointers: they point into args,
// which therefore has to live until the call returns.
Answer answer(std::vector<std::string> args) {
  std::vector<char*> argv;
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
  // An empty version would pass the search below, so it is ruled out first. There "1.2" passes and
  // "1.2-rc" stops at the dash.
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.find_first_not_of("0123456789."), std::string::npos) << v;
}

// Help that cannot be written is a failure, not a success.
TEST(CommandLine, HelpThatCannotBeWrittenFails) {
  // Text still in the stdio buffers would be copied into the child and flushed there into
  // /dev/full, failing for the wrong reason.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // /dev/full opens normally and refuses writes for lack of space, so the error can show as late
    // as the flush of the buffered help.
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    char name[] = "vzx";
    char help[] = "--help";
    char* argv[] = {name, help, nullptr};
    const std::optional<int> status = answer_help_or_version(2, argv, "vzx", "help text\n");
    // _exit skips the exit handlers and stdio buffers copied from the parent. 99 stands for no
    // answer at all, distinct from the expected 1.
    _exit(status ? *status : 99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS has a meaning only for a child that exited by itself, so a crash has to be ruled
  // out first.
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

// A command with each kind of option: a switch, one with a value, a pair
// described together, a line of help only, and operands.
struct Parsed {
  bool quiet = false;
  std::string output, name, misc;
  std::vector<std::string> operands;
};

// The callbacks keep p, so the Parsed must outlive the returned line.
CommandLine sample_line(Parsed* p, bool double_dash) {
  CommandLine line{"vzx", "usage: vzx [-q] FILE...\n", "Does x.\n", 14, {}, "Exit status: 0.\n"};
  // std::exchange gives the old value: the first -q finds false and is taken, a second finds true
  // and is refused. The FILE callbacks judge the value after storing it, so an empty one is
  // refused.
  line.options = {
      {"(default)", "", "every FILE", nullptr},
      {"-q, --quiet", "", "says nothing",
       [p](std::string_view) { return !std::exchange(p->quiet, true); }, "-q once only"},
      {"-o, --output", "FILE", "writes FILE\ninstead of standard output",
       [p](std::string_view v) { return !(p->output = v).empty(); }, "a FILE"},
      {"--name", "FILE", "", [p](std::string_view v) { return !(p->name = v).empty(); }, "a FILE"},
      {"--misc", "FILE", "the data files",
       [p](std::string_view v) { return !(p->misc = v).empty(); }, "a FILE"},
  };
  // An empty string means the operand was taken; anything else is the reason printed.
  line.operand = [p](std::string_view v) {
    if (v == "bad") return std::string("no bad FILE");
    p->operands.emplace_back(v);
    return std::string();
  };
  line.double_dash = double_dash;
  return line;
}

TEST(CommandLine, HelpComesFromTheOptionTable) {
  Parsed p;
  // With descriptions at column 14, "  (default)" is 11 wide and leaves room on its line. "  -q,
  // --quiet" is 13 wide, and two spaces more would reach 15, so its description moves to the next
  // line.
  EXPECT_EQ(help_text(sample_line(&p, false)),
            "usage: vzx [-q] FILE...\n"
            "       vzx --help | --version\n"
            "\n"
            "Does x.\n"
            "\n"
            "  (default)   every FILE\n"
            "  -q, --quiet\n"  // two spaces at least before a description
            "              says nothing\n"
            "  -o, --output FILE\n"
            "              writes FILE\n"
            "              instead of standard output\n"
            "  --name FILE, --misc FILE\n"
            "              the data files\n"
            "\n"
            "Exit status: 0.\n");
}

TEST(CommandLine, ParsesByTheOptionTable) {
  const struct {
    std::vector<std::string> args;
    bool double_dash;
    std::optional<int> status;
    // err is only the first line expected; the usage and the pointer to --help are added in the
    // loop. output and operands are compared only when status is empty.
    std::string err, output;
    std::vector<std::string> operands;
  } cases[] = {
      {{"vzx", "-o", "out", "a", "--misc", "-", "b"}, false, std::nullopt, "", "out", {"a", "b"}},
      {{"vzx", "--output", "-q"}, false, std::nullopt, "", "-q", {}},  // a value, as it comes
      {{"vzx", "--output"}, false, kExitUsage, "vzx: --output needs a FILE\n", "", {}},
      {{"vzx", "-o", ""}, false, kExitUsage, "vzx: -o needs a FILE\n", "", {}},
      {{"vzx", "-q", "--quiet"}, false, kExitUsage, "vzx: -q once only\n", "", {}},
      {{"vzx", "-x"}, false, kExitUsage, "vzx: unknown option -x\n", "", {}},
      {{"vzx", "(default)"}, false, std::nullopt, "", "", {"(default)"}},
      {{"vzx", "bad"}, false, kExitUsage, "vzx: no bad FILE\n", "", {}},
      {{"vzx", "-"}, false, kExitUsage, "vzx: unknown option -\n", "", {}},
      {{"vzx", "--", "a"}, false, kExitUsage, "vzx: unknown option --\n", "", {}},
      {{"vzx", "-", "--", "-q"}, true, std::nullopt, "", "", {"-", "-q"}},
      {{"vzx", "--misc"}, true, kExitUsage, "vzx: option --misc needs a FILE\n", "", {}},
  };
  for (const auto& c : cases) {
    // Fresh for each case: operands are appended and a second -q is refused, so a shared record
    // would let one case spoil the next.
    Parsed p;
    CommandLine line = sample_line(&p, c.double_dash);
    if (c.double_dash) line.needs_lead = "option ";
    std::vector<std::string> args = c.args;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStderr();
    const std::optional<int> status =
        parse_command_line(line, static_cast<int>(args.size()), argv.data());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.args.back();
    if (c.status) {
      EXPECT_EQ(err, c.err + "usage: vzx [-q] FILE...\nTry 'vzx --help' for more.\n");
    } else {
      EXPECT_EQ(err, "");
      EXPECT_EQ(p.output, c.output);
      EXPECT_EQ(p.operands, c.operands);
    }
  }
}

TEST(CommandLine, NumbersInTheirRange) {
  // "1234567" lies within its range and is refused for its seven characters alone. "-5" is good
  // from -9 to 9 but not from 0 to 9, and a minus counts only in front, so "1-2" is no number.
  const struct {
    std::string_view text;
    int low, high;
    std::optional<int> value;
  } cases[] = {
      {"0", 0, 9, 0},
      {"32767", 1, 32767, 32767},
      {"32768", 1, 32767, std::nullopt},
      {"0", 1, 9, std::nullopt},
      {"", 0, 9, std::nullopt},
      {"1x", 0, 9, std::nullopt},
      {"-5", -9, 9, -5},
      {"-5", 0, 9, std::nullopt},
      {"-", -9, 9, std::nullopt},
      {"1-2", -99, 99, std::nullopt},
      {"1234567", 0, 9999999, std::nullopt},
      {"+1", 0, 9, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_number(c.text, c.low, c.high), c.value) << c.text;
}

}  // namespace
}  // namespace cli
