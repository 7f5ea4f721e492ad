// Files and output that fail on demand, for tests: FaultFileSystem wraps a
// FileSystem and FaultOutputOpener an OutputOpener, and both count every
// call by the kind of file operation it is. A FaultPlan, shared by the two,
// makes the Nth call of one kind fail with ENOSPC, EIO or EACCES, reported
// as the Linux file system reports that error (posix_file_system.h): a full
// disk is NoSpace, a missing file NotFound, everything else IoError.
//
// What each kind counts:
//
//   open    exists(), open(), create_temp(), create_beside(),
//           create_beside_path(), RecordFile::reopen(), and the open of an
//           output channel; a failed
//           existence test answers false (same_file() is not counted: it
//           opens nothing)
//   read    RecordFile::read() and read_records(); TempFile::read_through_map()
//           is not a call of its own (it changes how reads are made, not what
//           they give), and the reads after it count as before
//   write   write(), write_records() and reserve() of a record file; the
//           writes of an output channel
//   fsync   TempFile::sync(), the flush that replace() begins with, and the
//           close of an output channel (where its last data reach the disk)
//   rename  the rename of replace(), after its flush
//   remove  FileSystem::remove(), and the removal of a temporary file that
//           is dropped without being put in place; when that removal fails,
//           the file stays where it was, as it would on the disk
//
// A failed call changes nothing: the wrapped file system never sees it.
// Calls that fail are counted too, so that a walk over N meets every call
// of a fault-free run once.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/output_channel.h"
#include "platform/status.h"

namespace platform {

enum class FileOp { kOpen, kRead, kWrite, kSync, kRename, kRemove };
inline constexpr int kFileOps = 6;

// "open", "read", "write", "fsync", "rename", "remove".
std::string_view file_op_name(FileOp op);

// The status a call of kind `op` on the file `name` gets from the Linux file
// system for the error number `err`.
Status status_for_errno(FileOp op, std::string_view name, int err);

class FaultPlan {
 public:
  // The `n`th call (from 1) of kind `op` from now on fails with the error
  // number `err`: only that call, or with `persist` that call and every
  // later one of its kind, as a disk that has gone bad does. Resets the
  // counts.
  void fail_at(FileOp op, long n, int err, bool persist = false);
  // Besides that, every call of kind `op` fails with `err` (a clean-up that
  // cannot remove what it made, after the failure above).
  void fail_every(FileOp op, int err);
  // No failure planned; resets the counts.
  void clear();

  // Calls of kind `op` since the last fail_at() or clear().
  long calls(FileOp op) const { return calls_[static_cast<int>(op)]; }
  // Whether the failure planned with fail_at() has happened, and on which
  // file (the first time); and every file a call of kind `op` failed on.
  bool injected() const { return !injected_on_.empty(); }
  const std::string& injected_on() const { return injected_on_; }
  std::vector<std::string> failed_on(FileOp op) const;

  // Counts one call of kind `op` on `name`: its failure, or Ok.
  Status count(FileOp op, std::string_view name);

 private:
  std::array<long, kFileOps> calls_{};
  bool armed_ = false;
  FileOp op_ = FileOp::kOpen;
  long n_ = 0;
  int err_ = 0;
  bool persist_ = false;
  std::array<int, kFileOps> every_{};  // an error number for kinds that always fail
  std::string injected_on_;
  std::vector<std::pair<FileOp, std::string>> failed_on_;
};

class FaultFileSystem : public FileSystem {
 public:
  // Both must outlive this file system and the files it opens.
  FaultFileSystem(FileSystem& inner, FaultPlan& plan) : inner_(inner), plan_(plan) {}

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
  using FileSystem::same_file;
  bool same_file(std::string_view a, std::string_view b, Match a_match) override;

 private:
  FileSystem& inner_;
  FaultPlan& plan_;
};

class FaultOutputOpener : public OutputOpener {
 public:
  // Both must outlive this opener and its channels.
  FaultOutputOpener(OutputOpener& inner, FaultPlan& plan) : inner_(inner), plan_(plan) {}

  std::unique_ptr<OutputChannel> open(std::string_view name, Status* status) override;
  std::string file_behind(std::string_view name) override { return inner_.file_behind(name); }

 private:
  OutputOpener& inner_;
  FaultPlan& plan_;
};

}  // namespace platform
