// Record files on the Linux file system, under the names the system writes:
//
//   name proper   the text without its trailing spaces
//   "X:" first    drive X: the directory $VORUZAZ_DRIVE_X (capital letter),
//                 or the current directory when that is unset or empty;
//                 "X:NAME" and "X:\NAME" are both NAME in that directory
//   backslash     a directory separator, as a slash is
//   otherwise     a path relative to the current directory (or absolute)
//
// An existing file is found by its name as given or, failing that, by a
// case-insensitive match in its directory, one path component at a time,
// since names typed into the form become capitals. A file that is created
// gets the name as given (its directories are found as for an existing file).
//
// Only regular files are record files: a directory, a device or a FIFO under
// the name neither exists nor opens. Files are opened close-on-exec, so a
// hand-over to another program leaves none open.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace platform {

// The path on this system that `name` stands for. With `for_create` false
// the path of an existing file (case-insensitive where the name as given
// matches nothing); with `for_create` true the last component is kept as
// given. Empty when the name proper is empty.
std::string resolve_path(std::string_view name, bool for_create);

class PosixFileSystem : public FileSystem {
 public:
  bool exists(std::string_view name) override;
  std::unique_ptr<RecordFile> open(std::string_view name, int record_length, Access access,
                                   Status* status) override;
  Status remove(std::string_view name) override;
};

}  // namespace platform
