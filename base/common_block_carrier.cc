/*
 * Reads a carrier file and parses it, turning a failure of either step into one message that names
 * the path.
 */
#include "base/common_block_carrier.h"

#include "platform/carrier_file.h"

namespace base {

platform::Status load_common_block(const std::string& path, CommonBlock* block) {
  using Code = platform::Status::Code;
  std::string bytes;
  const platform::Status read = platform::read_carrier(path, &bytes);
  platform::Status s = read;
  // Runs only on bytes that were read; otherwise s keeps the read failure, which is worded below.
  if (read.ok()) s = parse_common_block(bytes, block);
  if (s.ok()) return s;
  if (s.code() == Code::kDamaged) {
    return platform::Status::Damaged(path + ": damaged common block (" + s.message() + ")");
  }
  const std::string what = "cannot read the common block " + path + ": " + s.message();
  return s.code() == Code::kNotFound ? platform::Status::NotFound(what)
                                     : platform::Status::IoError(what);
}

}  // namespace base
