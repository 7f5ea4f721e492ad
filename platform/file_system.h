// Files as the program sees them: random-access files of fixed-length
// records numbered from 1, with the record length chosen at opening, an
// existence test and deletion, all under names as the system writes them
// (an optional drive letter and colon, backslashes as separators, trailing
// spaces not part of the name).
//
// PosixFileSystem (posix_file_system.h) is the real one; MemoryFileSystem
// (memory_file_system.h) holds files in memory and can be told to fail.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace platform {

// The name proper: the text without its trailing spaces. File operations and
// messages that show a file name use it.
std::string name_proper(std::string_view name);

class RecordFile {
 public:
  virtual ~RecordFile() = default;
  virtual int record_length() const = 0;
  // Reads record `n` (from 1) into `buf`, which holds record_length() bytes.
  // A record that the file does not hold completely is a ShortRecord failure
  // and leaves `buf` unchanged.
  virtual Status read(long n, std::uint8_t* buf) = 0;
  // Writes record `n`; a file opened read-only refuses.
  virtual Status write(long n, const std::uint8_t* buf) = 0;
  // Length of the file in bytes.
  virtual long size() = 0;
};

enum class Access {
  kReadOnly,   // an existing file, never written
  kReadWrite,  // an existing file, or a new one created under the name as given
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The existence test: opens the file for reading and closes it at once.
  virtual bool exists(std::string_view name) = 0;
  // Opens a random-access file of `record_length`-byte records. The result is
  // null when the open fails; `status` then says why.
  virtual std::unique_ptr<RecordFile> open(std::string_view name, int record_length, Access access,
                                           Status* status) = 0;
  virtual Status remove(std::string_view name) = 0;
};

}  // namespace platform
