// Files held in memory, for tests: fixtures are written byte by byte into
// it, and any operation on a named file can be told to fail.
//
// Temporary files of create_beside are ordinary files of the map while they
// live (has(), get() and names() see them) and leave it when they are
// destroyed; replace() renames within the map. The scratch files of
// create_temp are never in the map: scratch() shows them to a test. Files
// made by create_beside (and create_beside_path, which takes a path as a
// name) are named "TARGET~XXXXXX". The disk can be given a capacity, and
// syncs and renames can be made to fail, so that a full disk and a failed
// replacement of the INDEX file can be tried.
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
  static constexpr long kUnlimited = -1;

  MemoryFileSystem();

  // Names are resolved as on the disk with no drive variables and no links
  // (the drive, ".", ".." and doubled separators taken away, a backslash a
  // separator, a folder's name no file, the text as name_as_utf8() reads
  // it), and existing files are found without regard to case, as the real
  // file system finds them (name_in_capitals()); put() then
  // replaces a fixture under another case of its name. Files are kept under
  // their names as given, so that an output created under exactly its name
  // stands beside a namesake in another case.
  void put(std::string_view name, Bytes bytes);
  bool has(std::string_view name) const;
  // The bytes of a file; empty when there is none.
  Bytes get(std::string_view name) const;
  // Every file's name (the name proper in capitals), in order.
  std::vector<std::string> names() const;
  // The name names() lists a file of `name` under: resolved as every open
  // here resolves it (its drive, separators and code page), in capitals.
  static std::string listed_name(std::string_view name);
  // The bytes of the newest scratch file made for `name` that is still
  // open (empty when there is none), and how many are open.
  Bytes scratch(std::string_view name) const;
  int live_scratch_files() const;

  // Makes every open of `name` fail (the existence test too when
  // `also_exists` is set; a scratch file made for `name` too), or every
  // read, or every write.
  void fail_open(std::string_view name, bool also_exists = false);
  void fail_reads(std::string_view name);
  void fail_writes(std::string_view name);
  // Makes every read of many records at once fail, as on a disk that cannot
  // give large blocks: the data files are then read record by record, so a
  // test can make the reads of a file fail after it was opened.
  void fail_block_reads(bool fail = true);

  // The most bytes all files together may hold; kUnlimited (the default)
  // for no limit. A write, block write or reservation that would pass it
  // fails with NoSpace and changes nothing. put() is not held to it.
  void set_capacity(long bytes);
  // Makes every flush of a temporary file fail (replace() flushes first), or
  // every rename of replace().
  void fail_syncs(bool fail = true);
  void fail_renames(bool fail = true);

  bool exists(std::string_view name) override;
  std::unique_ptr<RecordFile> open(std::string_view name, int record_length, Access access,
                                   Status* status) override;
  Status remove(std::string_view name) override;
  std::unique_ptr<TempFile> create_temp(std::string_view name, int record_length,
                                        Status* status) override;
  using FileSystem::create_beside;
  std::unique_ptr<TempFile> create_beside(std::string_view target, int record_length,
                                          Status* status, Match match) override;
  std::unique_ptr<TempFile> create_beside_path(std::string_view path, int record_length,
                                               Status* status) override;
  // The same file; when either is missing, the same resolved name without
  // regard to case (an exact `a` that is missing is no existing `b`).
  using FileSystem::same_file;
  bool same_file(std::string_view a, std::string_view b, Match a_match) override;

  // Every name that was opened for writing or created, for tests that check
  // that read-only files stay untouched.
  const std::set<std::string>& written() const;

  struct File {
    Bytes bytes;
    bool fail_reads = false;
    bool fail_writes = false;
    bool fail_open = false;
    bool fail_exists = false;
  };
  // The files and settings, shared with the open files so that either may
  // outlive the other.
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
