/*
 * Answers --help and --version and words a command's messages on standard error.
 * answer_help_or_version looks through the arguments and hands the text to print_out, whose exit
 * status becomes the answer; a failed write is itself reported through print_error. Nothing here
 * ends the process: the status goes back to the caller.
 */
#include "platform/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef ZIZUVIVE_VERSION
#error "the build defines ZIZUVIVE_VERSION from the project's version"
#endif

namespace platform {

namespace {

// Writes `text` to standard output; the exit status for it.
int print_out(std::string_view command, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // fflush stands first so that it runs even after a short fwrite; text held in the buffer may
  // meet a full disk only at this point.
  if (std::fflush(stdout) == 0 && written) return kExitSuccess;
  print_error(command, std::string("cannot write standard output: ") + std::strerror(errno));
  return kExitFailure;
}

}  // namespace

std::string_view project_version() {
  return ZIZUVIVE_VERSION;
}

std::string version_text(std::string_view command) {
  std::string text(command);
  text += " (ZIZUVIVE) ";
  text += project_version();
  return text;
}

std::optional<int> answer_help_or_version(int argc, char** argv, std::string_view command,
                                          std::string_view help) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") return print_out(command, help);
    if (arg == "--version") return print_out(command, version_text(command) + "\n");
  }
  return std::nullopt;
}

void print_error(std::string_view command, std::string_view message) {
  // A string_view need not end in a null, so its length goes along as the int precision of %.*s.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(command.size()), command.data(),
               static_cast<int>(message.size()), message.data());
}

int usage_error(std::string_view command, std::string_view what, std::string_view usage) {
  if (!what.empty()) print_error(command, what);
  std::fprintf(stderr, "%.*sTry '%.*s --help' for more.\n", static_cast<int>(usage.size()),
               usage.data(), static_cast<int>(command.size()), command.data());
  return kExitUsage;
}

}  // namespace platform
