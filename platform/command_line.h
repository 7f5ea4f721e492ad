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
// A failure of the work itself exits with status 1 unless a command gives a
// status of its own that says more. The version is the project's, set once
// in the build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The version of the project, as the build sets it (CMake's project
// version).
std::string_view project_version();
// "<command> (ZIZUVIVE) <version>".
std::string version_text(std::string_view command);

// The answer to --help (or -h) and --version when the command line holds
// one of them (before a "--"): the text is printed on standard output and
// the result is the exit status, 0, or 1 when standard output could not be
// written. Nothing when neither was asked for.
std::optional<int> answer_help_or_version(int argc, char** argv, std::string_view command,
                                          std::string_view help);

// Prints "<command>: <message>" on standard error.
void print_error(std::string_view command, std::string_view message);
// A wrong command line: prints "<command>: <what>" (when `what` is not
// empty), then `usage` and "Try '<command> --help' for more." on standard
// error; returns kExitUsage.
int usage_error(std::string_view command, std::string_view what, std::string_view usage);

}  // namespace platform
