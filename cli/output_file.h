// An output file named on a command line, written whole: under a temporary
// name beside it, then renamed over it, so that a failure or a kill leaves
// the old file as it was.
#pragma once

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

}  // namespace cli
