// Files held in memory, for tests: fixtures are written byte by byte into
// it, and any operation on a named file can be told to fail.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class MemoryFileSystem : public FileSystem {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Files are keyed by their name proper, compared without regard to case
  // (as the real file system finds existing files).
  void put(std::string_view name, Bytes bytes);
  bool has(std::string_view name) const;
  // The bytes of a file; empty when there is none.
  Bytes get(std::string_view name) const;

  // Makes every open of `name` fail (the existence test too when
  // `also_exists` is set), or every read, or every write.
  void fail_open(std::string_view name, bool also_exists = false);
  void fail_reads(std::string_view name);
  void fail_writes(std::string_view name);

  bool exists(std::string_view name) override;
  std::unique_ptr<RecordFile> open(std::string_view name, int record_length, Access access,
                                   Status* status) override;
  Status remove(std::string_view name) override;

  // Every name that was opened for writing or created, for tests that check
  // that read-only files stay untouched.
  const std::set<std::string>& written() const { return written_; }

  struct File {
    Bytes bytes;
    bool fail_reads = false;
    bool fail_writes = false;
    bool fail_open = false;
    bool fail_exists = false;
  };

 private:
  static std::string key(std::string_view name);
  std::map<std::string, std::shared_ptr<File>> files_;
  std::set<std::string> written_;
};

}  // namespace platform
