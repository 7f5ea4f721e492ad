// vzdump: prints a NAME, MISC, RELATIVE or INDEX file readably and says
// what is wrong with a damaged one.
//
//   vzdump [--name | --misc | --relative | --index] <file>
//
// Without an option the kind is taken from the file's type letter ("X"
// INDEX, "M" MISC, "W" RELATIVE, anything else NAME); a common block carrier
// is known by its magic and printed as vzcommon print does. Exit status
// (cli/exit_status.h): 0 for a sound file, 1 for a damaged one (its problems
// are listed at the end; an empty file is one), 2 for a wrong command line,
// 3 for a file that cannot be dumped: none of that name, a directory, a
// device, or one that cannot be read (the reason on standard error).
#include <cerrno>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "cli/command_line.h"
#include "dump/file_dump.h"
#include "platform/posix_file_system.h"

namespace {

constexpr const char* kCommand = "vzdump";

}  // namespace

namespace {

int run(int argc, char** argv) {
  std::optional<dump::FileKind> kind;
  std::string file;
  const auto kind_option = [&](std::string_view names, dump::FileKind named,
                               std::string_view help) {
    return cli::Option{names, "", help,
                       [&kind, named](std::string_view) { return !std::exchange(kind, named); },
                       "give one of --name, --misc, --relative, --index"};
  };
  cli::CommandLine line{
      kCommand,
      "usage: vzdump [--name | --misc | --relative | --index] FILE\n",
      "Prints a NAME, MISC, RELATIVE or INDEX file of the VORUZAZ system\n"
      "readably: its header, then one line per record, with the names in UTF-8.\n"
      "The problems of a damaged file are listed at the end.\n",
      12,
      {kind_option("--name", dump::FileKind::kName, ""),
       kind_option("--misc", dump::FileKind::kMisc, ""),
       kind_option("--relative", dump::FileKind::kRelative, ""),
       kind_option("--index", dump::FileKind::kIndex,
                   "read FILE as that kind of file; without one the kind comes\n"
                   "from its type letter (X INDEX, M MISC, W RELATIVE, anything\n"
                   "else NAME); a common block carrier (it starts with VZCB)\n"
                   "is said to be one and printed as vzcommon print prints it")},
      "FILE is a path, or a name with a drive letter (C:NAME.DAT) as the program\n"
      "takes it: drive X is the folder VORUZAZ_DRIVE_X names.\n"
      "\n"
      "Exit status: 0 a sound file; 1 a damaged or empty one; 2 a wrong command\n"
      "line; 3 a file that cannot be read (none of that name, a directory, a\n"
      "device), or standard output cannot be written.\n",
      [&file](std::string_view operand) {
        if (!file.empty()) return std::string("one FILE only");
        file = operand;
        return std::string();
      },
      true};
  if (auto done = cli::parse_command_line(line, argc, argv)) return *done;
  if (file.empty()) return cli::usage_error(line, "no FILE given");
  platform::PosixFileSystem fs;
  std::ostringstream err;
  const int status = dump::dump_file(fs, file, kind, std::cout, err);
  std::cout.flush();
  // The last failure of the run is the write's when the output failed: an
  // output stream stops writing at its first failure.
  const int write_errno = errno;
  if (!err.str().empty()) {
    std::string text = err.str();
    if (text.back() == '\n') text.pop_back();
    cli::print_error(kCommand, text);
  }
  if (!std::cout) {
    cli::print_standard_output_error(kCommand, write_errno);
    return cli::kExitFiles;
  }
  return status == dump::kDumpUnusable ? cli::kExitFiles : status;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
