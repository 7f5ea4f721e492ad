// Files as the program sees them: random-access files of fixed-length
// records numbered from 1, with the record length chosen at opening, an
// existence test and deletion, all under names as the system writes them
// (an optional drive letter and colon, backslashes as separators, trailing
// spaces not part of the name).
//
// Temporary files are record files that go away by themselves: the sort's
// work file, private to the run that made it, and the new INDEX file (or
// carrier, or export) under a unique name beside the old one until it is
// renamed over it. Destroying a temporary file removes it, and so does a
// fatal signal (through the hooks of platform/cleanup.h); only a successful
// replace() keeps it. No temporary file is ever one that another run, or the
// user, already has: each is created new, never opened through a symbolic
// link, and never found by a case-insensitive match; and what a killed run
// left is removed only where the name proves it one of this program's.
//
// Writes that find the disk full fail with NoSpace; reserve() makes a file
// take its space at once, so that a full disk shows before a long step and
// not half-way through it.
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

// Whether the name proper names a file: not empty, not only a drive ("C:"),
// and not ending in a separator as a folder's name does.
bool names_a_file(std::string_view name);

class RecordFile {
 public:
  virtual ~RecordFile() = default;
  virtual int record_length() const = 0;
  // Reads record `n` (from 1) into `buf`, which holds record_length() bytes.
  // A record that the file does not hold completely is a ShortRecord failure
  // and leaves `buf` unchanged.
  virtual Status read(long n, std::uint8_t* buf) = 0;
  // Reads up to `count` consecutive records from record `first` on into
  // `buf` (count × record_length() bytes) in one step; `*got` is how many
  // bytes the file held there (fewer at its end, a last record perhaps in
  // part, 0 past it: none of it a failure). A failure of the disk leaves
  // `*got` at 0.
  virtual Status read_records(long first, std::uint8_t* buf, long count, long* got) = 0;
  // Writes record `n`; a file opened read-only refuses. A full disk is
  // NoSpace.
  virtual Status write(long n, const std::uint8_t* buf) = 0;
  // Writes `count` consecutive records from record `first` on, taken from
  // `buf` (count × record_length() bytes), in one step. A full disk is
  // NoSpace; on the disk part of the block may then have been written.
  virtual Status write_records(long first, const std::uint8_t* buf, long count) = 0;
  // Makes the file at least `bytes` long with its space taken on the disk
  // (an extension reads as zeros). A longer file is not shortened. When the
  // space cannot be had the result is NoSpace and the file keeps its length.
  virtual Status reserve(long bytes) = 0;
  // Length of the file in bytes.
  virtual long size() = 0;
  // Another handle on this same open file, read-only, with records of
  // `record_length` bytes: it reads what this one reads, even when the
  // file's name has meanwhile been given to another file (a new INDEX file
  // renamed over the old one). Null on failure, with `status` saying why.
  virtual std::unique_ptr<RecordFile> reopen(int record_length, Status* status) = 0;
};

// A record file that is removed when it is destroyed, or when a fatal signal
// ends the program, unless replace() has put it in the place of another.
// Always open for reading and writing.
class TempFile : public RecordFile {
 public:
  // The record length for the reads and writes from now on (the INDEX file
  // is one 28-byte header record and then 2-byte entries). Lengths below 1
  // are ignored.
  virtual void set_record_length(int length) = 0;
  // Flushes what was written to the disk.
  virtual Status sync() = 0;
  // Flushes the file and renames it over `target`: the existing file that
  // name stands for, whatever the case of its name, or a new file under the
  // name as given when there is none; then flushes the folder. From then on
  // the file is `target` and is no longer removed. On failure nothing has
  // changed: the old file is as it was and this one is still temporary.
  // `target` is meant to be in the same folder (create_beside); a rename
  // across drives that are different file systems fails.
  virtual Status replace(std::string_view target) = 0;
  // The file's name as the system writes names, for messages.
  virtual const std::string& name() const = 0;
  // From now on read() takes the records the file holds now without a
  // system call for each (from a memory map of it), for a caller that reads
  // it a record at a time in no order; writes stay visible to the reads. A
  // file system that cannot, or where it fails, reads as before: nothing
  // the caller sees changes but the time.
  virtual void read_through_map() {}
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

  // A scratch file private to the caller (the sort's work file "X:$ORTWORK"),
  // in the folder `name` stands for: a new, empty file that no other open,
  // run or program can reach, so that two runs on one folder never share
  // one, and that leaves nothing behind when the program ends, however it
  // ends. A file already under `name` (of any case) is not touched.
  // name() is `name`; replace() refuses. Null on failure, with `status`
  // saying why.
  virtual std::unique_ptr<TempFile> create_temp(std::string_view name, int record_length,
                                                Status* status) = 0;
  // A new, empty temporary file under a unique name in the folder of
  // `target`, to be written and then put in its place with replace(target).
  // When `target` is a symbolic link, the file is made beside the file the
  // link leads to, and replace() writes through the link. The file is held
  // (locked) while it lives; temporary files of `target` that a run left
  // behind without holding them (it was killed) are removed first.
  virtual std::unique_ptr<TempFile> create_beside(std::string_view target, int record_length,
                                                  Status* status) = 0;
  // The same for a file named by its path on this system as it stands, not
  // as the system writes names (the common block carrier, which
  // VORUZAZ_COMMON names): no drive letter, no case-insensitive match, every
  // byte part of the name; only its symbolic links are followed, and its
  // replace() takes the target so too. A new file gets the permission bits
  // the user's umask leaves of 0666, as any file the user makes.
  virtual std::unique_ptr<TempFile> create_beside_path(std::string_view path, int record_length,
                                                       Status* status) = 0;

  // Whether `a` and `b` stand for one file: the same file on the disk
  // (through drive letters, case-insensitive matches and symbolic links),
  // or, when either is not there, names that a later open or create of one
  // would find as the other.
  virtual bool same_file(std::string_view a, std::string_view b) = 0;
};

}  // namespace platform
