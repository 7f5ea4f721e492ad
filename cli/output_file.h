// An output file named on a command line, written whole: under a temporary
// name beside it, then renamed over it, so that a failure or a kill leaves
// the old file as it was.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace cli {

// Writes `text` as the file `target`: beside it under a temporary name, then
// renamed over it, so that a failure leaves the old file as it was. `target`
// is a name given on a command line: the file is created or replaced under
// exactly that name, never under a namesake in another case.
platform::Status write_output_file(platform::FileSystem& fs, std::string_view target,
                                   std::string_view text);

// The same written piece by piece, for an output too large to hold whole:
// `add` writes each piece on, and `finish` flushes the file and renames it
// over `target`. The first failure is kept (what is added after it is
// dropped) and `finish` gives it, said of `target`; a writer not finished
// removes its temporary file and leaves the old one.
class OutputFileWriter {
 public:
  OutputFileWriter(platform::FileSystem& fs, std::string_view target);
  void add(std::string_view piece);
  platform::Status finish();

 private:
  std::string target_;
  platform::Status status_;
  std::unique_ptr<platform::TempFile> file_;
  long written_ = 0;
};

}  // namespace cli
