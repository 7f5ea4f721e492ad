// The command lines of the program and its companion commands, answered
// alike by all of them:
//
//   --help      the command's help text on standard output, exit status 0
//   --version   "<command> (ZIZUVIVE) <version>" on standard output, exit 0
//   errors      one line on standard error, "<command>: <what failed>: <why>",
//               naming the file as the user gave it
//   usage       a wrong command line: "<command>: <what is wrong>", the
//               command's usage lines and a pointer to --help on standard
//               error, exit status 2
//
// The exit statuses are cli/exit_status.h's table. The version is the
// project's, set once in the build.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/exit_status.h"

namespace cli {

// The version of the project, as the build sets it (CMake's project
// version).
std::string_view project_version();
// "<command> (ZIZUVIVE) <version>".
std::string version_text(std::string_view command);

// The answer to --help (or -h) and --version when the command line holds
// one of them (before a "--"): the text is printed on standard output and
// the result is the exit status, 0, or `unwritten` when standard output
// could not be written (the companions give kExitFiles, as for any output
// of theirs; the program itself 1). Nothing when neither was asked for.
std::optional<int> answer_help_or_version(int argc, char** argv, std::string_view command,
                                          std::string_view help, int unwritten = kExitFailure);

// Prints "<command>: <message>" on standard error, in UTF-8: a message
// that holds a name as the system writes it, in code page 437 (from the
// common block), shows it as its characters (text_as_utf8).
void print_error(std::string_view command, std::string_view message);
// A wrong command line: prints "<command>: <what>" (when `what` is not
// empty), then `usage` and "Try '<command> --help' for more." on standard
// error; returns kExitUsage.
int usage_error(std::string_view command, std::string_view what, std::string_view usage);

// One option of a command, as its parser and its help text know it.
struct Option {
  // Its spellings, as the help shows them: "--name", "-o, --output".
  std::string_view names;
  // The name of its value ("FILE", "N"); empty for an option without one.
  std::string_view value;
  // Its description in the help, lines apart by "\n". Empty: the option is
  // described together with the next one, on the same line.
  std::string_view help;
  // Takes the option (and its value, empty for an option without one);
  // false refuses it. Not set: a line of the help only ("(default)"), never
  // matched on the command line.
  std::function<bool(std::string_view value)> take = {};
  // Why it was refused. For an option with a value, what the value must be
  // ("a FILE"): a missing or refused value is "<spelling> needs <refusal>".
  // For one without, the whole reason.
  std::string_view refusal = {};
};

// What a command's command line holds, and its help: the usage lines, the
// text before the options, the options (their descriptions starting at
// `column`), the text after them.
struct CommandLine {
  std::string_view command;
  std::string_view usage;
  std::string_view about;
  int column = 0;
  std::vector<Option> options;
  std::string_view more;
  // Takes an operand (an argument that is no option): the reason it is
  // refused, empty when taken. Not set: every operand is refused as "stray
  // argument <it>".
  std::function<std::string(std::string_view operand)> operand = {};
  // "--" ends the options and "-" alone is an operand; otherwise both are
  // unknown options.
  bool double_dash = false;
  // Put before "<spelling> needs <refusal>" ("option "), for a command that
  // has always said it so.
  std::string_view needs_lead = {};
};

// A wrong command line of `line`'s command: usage_error() with its usage
// lines.
int usage_error(const CommandLine& line, std::string_view what);

// The rows of several tables, in order: a command's own rows around the
// rows it shares (cli/family_options.h).
std::vector<Option> joined_rows(std::initializer_list<std::vector<Option>> tables);

// "<usage>       <command> --help | --version\n\n<about>\n<options>\n<more>"
std::string help_text(const CommandLine& line);

// Reads the command line: --help and --version are answered
// (answer_help_or_version), every other argument goes to its option's
// `take` or to `operand`. Nothing when all were taken; otherwise the exit
// status main returns, after printing the usage error.
std::optional<int> parse_command_line(const CommandLine& line, int argc, char** argv);

// A whole number from `low` to `high`, written in at most six characters
// ("-" before a negative one).
std::optional<int> parse_number(std::string_view text, int low, int high);

// Writes `text` to standard output; false, with "cannot write standard
// output: why" printed, when it cannot be written whole.
bool write_standard_output(std::string_view command, std::string_view text);
// Prints "<command>: cannot write standard output: <strerror(err)>" (the
// reason left out for 0), once in a run however often it is called.
void print_standard_output_error(std::string_view command, int err);

// The end of a command's standard output: what is buffered is written and
// the stream closed. `status` when that worked; otherwise kExitFiles (or
// `status` when it says more already), with the reason printed. Every
// command returns through it, so that a full disk or a closed pipe under
// standard output is never taken for success.
int close_standard_output(std::string_view command, int status);

// The whole of a companion's main: the standard streams a caller left
// closed taken care of (platform::open_missing_standard_streams), `run`,
// and its status through close_standard_output.
int run_command(std::string_view command, int argc, char** argv, int (*run)(int, char**));

}  // namespace cli
