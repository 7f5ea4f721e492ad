// vzdump: prints a NAME, MISC, RELATIVE or INDEX file readably and says
// what is wrong with a damaged one.
//
//   vzdump [--name | --misc | --relative | --index] <file>
//
// Without an option the kind is taken from the file's type letter ("X"
// INDEX, "M" MISC, "W" RELATIVE, anything else NAME). Exit status: 0 for a
// sound file, 1 for a damaged one (its problems are listed at the end), 2
// for a wrong command line or a file that is missing or cannot be read.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix_file_system.h"
#include "tools/lib/file_dump.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: vzdump [--name | --misc | --relative | --index] <file>\n");
  return tools::kDumpUnusable;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<tools::FileKind> kind;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<tools::FileKind> named;
    if (arg == "--name") named = tools::FileKind::kName;
    if (arg == "--misc") named = tools::FileKind::kMisc;
    if (arg == "--relative") named = tools::FileKind::kRelative;
    if (arg == "--index") named = tools::FileKind::kIndex;
    if (named) {
      if (kind) return usage();
      kind = named;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return usage();
    } else if (file.empty()) {
      file = arg;
    } else {
      return usage();
    }
  }
  if (file.empty()) return usage();
  platform::PosixFileSystem fs;
  const int status = tools::dump_file(fs, file, kind, std::cout);
  std::cout.flush();
  return status;
}
