// The common block read from its carrier file: platform::read_carrier for
// the bytes, parse_common_block for the block, and one wording for what can
// go wrong, which the program and the companion commands print after their
// own name.
#pragma once

#include <string>

#include "base/common_block.h"
#include "platform/status.h"

namespace base {

// Reads the carrier at `path` and parses it into `block`, which is left as
// it was unless the parse runs. Ok, or:
//   NotFound  no file at `path`: "cannot read the common block PATH: why"
//   IoError   it cannot be read: the same wording
//   Damaged   not a regular file, or bytes that do not parse:
//             "PATH: damaged common block (why)"
platform::Status load_common_block(const std::string& path, CommonBlock* block);

}  // namespace base
