// vzdump: prints a NAME, MISC, RELATIVE or INDEX file readably and says
// what is wrong with a damaged one.
//
//   vzdump [--name | --misc | --relative | --index] <file>
//
// Without an option the kind is taken from the file's type letter ("X"
// INDEX, "M" MISC, "W" RELATIVE, anything else NAME); a common block carrier
// is known by its magic and printed as vzcommon print does. Exit status: 0 for a
// sound file, 1 for a damaged one (its problems are listed at the end; an
// empty file is one), 2 for a wrong command line or a file that cannot be
// dumped: none of that name, a directory, a device, or one that cannot be
// read (the reason on standard error).
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "platform/posix_file_system.h"
#include "tools/lib/file_dump.h"

namespace {

constexpr const char* kCommand = "vzdump";
constexpr const char* kUsage = "usage: vzdump [--name | --misc | --relative | --index] FILE\n";
constexpr const char* kHelp =
    "usage: vzdump [--name | --misc | --relative | --index] FILE\n"
    "       vzdump --help | --version\n"
    "\n"
    "Prints a NAME, MISC, RELATIVE or INDEX file of the VORUZAZ system\n"
    "readably: its header, then one line per record, with the names in UTF-8.\n"
    "The problems of a damaged file are listed at the end.\n"
    "\n"
    "  --name, --misc, --relative, --index\n"
    "            read FILE as that kind of file; without one the kind comes\n"
    "            from its type letter (X INDEX, M MISC, W RELATIVE, anything\n"
    "            else NAME); a common block carrier (it starts with VZCB)\n"
    "            is said to be one and printed as vzcommon print prints it\n"
    "\n"
    "FILE is a path, or a name with a drive letter (C:NAME.DAT) as the program\n"
    "takes it: drive X is the folder VORUZAZ_DRIVE_X names.\n"
    "\n"
    "Exit status: 0 a sound file, 1 a damaged or empty one, 2 a wrong command\n"
    "line or a file that cannot be read (none of that name, a directory, a\n"
    "device).\n";

int usage(const std::string& what) {
  return platform::usage_error(kCommand, what, kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  if (auto answered = platform::answer_help_or_version(argc, argv, kCommand, kHelp))
    return *answered;
  std::optional<tools::FileKind> kind;
  std::string file;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<tools::FileKind> named;
    if (!options_end) {
      if (arg == "--name") named = tools::FileKind::kName;
      if (arg == "--misc") named = tools::FileKind::kMisc;
      if (arg == "--relative") named = tools::FileKind::kRelative;
      if (arg == "--index") named = tools::FileKind::kIndex;
    }
    if (named) {
      if (kind) return usage("give one of --name, --misc, --relative, --index");
      kind = named;
    } else if (!options_end && arg == "--") {
      options_end = true;
    } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option " + std::string(arg));
    } else if (file.empty()) {
      file = arg;
    } else {
      return usage("one FILE only");
    }
  }
  if (file.empty()) return usage("no FILE given");
  platform::PosixFileSystem fs;
  std::ostringstream err;
  const int status = tools::dump_file(fs, file, kind, std::cout, err);
  std::cout.flush();
  if (!err.str().empty()) {
    std::string text = err.str();
    if (text.back() == '\n') text.pop_back();
    platform::print_error(kCommand, text);
  }
  if (!std::cout) {
    platform::print_error(kCommand, "cannot write standard output");
    return platform::kExitFailure;
  }
  return status;
}
