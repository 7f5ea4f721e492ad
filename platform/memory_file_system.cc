/*
 * Keeps each file as a byte vector in a map and serves it as fixed-length records. open() gives
 * out a MemoryRecordFile that shares the File object with the map, so writes show at once in get()
 * and in other handles, and a read or write failure switched on later also hits handles already
 * open. Opening for read and write and removing a file both note its name in written_.
 */
#include "platform/memory_file_system.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

namespace {

class MemoryRecordFile : public RecordFile {
 public:
  MemoryRecordFile(std::shared_ptr<MemoryFileSystem::File> file, int record_length, bool writable)
      : file_(std::move(file)), length_(record_length), writable_(writable) {}

  int record_length() const override { return length_; }

  Status read(long n, std::uint8_t* buf) override {
    if (file_->fail_reads) return Status::IoError("read failed");
    if (n < 1) return Status::ShortRecord("record number below 1");
    // Records count from 1: with length 10, record 3 starts at byte 20 and needs 30 bytes in the
    // file. The check above must come first, since a negative n - 1 would turn into a huge offset.
    const std::size_t start = static_cast<std::size_t>(n - 1) * length_;
    if (start + length_ > file_->bytes.size())
      return Status::ShortRecord("record past end of file");
    std::memcpy(buf, file_->bytes.data() + start, length_);
    return Status::Ok();
  }

  Status write(long n, const std::uint8_t* buf) override {
    if (!writable_) return Status::IoError("file opened read-only");
    if (file_->fail_writes) return Status::IoError("write failed");
    if (n < 1) return Status::IoError("record number below 1");
    const std::size_t start = static_cast<std::size_t>(n - 1) * length_;
    // Grows the file but never shrinks it, filling gaps with zeros: writing record 3 of length 10
    // to an empty file makes 30 bytes, the first 20 of them zero.
    if (file_->bytes.size() < start + length_) file_->bytes.resize(start + length_, 0);
    std::memcpy(file_->bytes.data() + start, buf, length_);
    return Status::Ok();
  }

  long size() override { return static_cast<long>(file_->bytes.size()); }

 private:
  // Shared ownership keeps the bytes alive for this handle after remove() or put() drops them from
  // the map.
  std::shared_ptr<MemoryFileSystem::File> file_;
  int length_;
  bool writable_;
};

}  // namespace

std::string MemoryFileSystem::key(std::string_view name) {
  std::string k = name_proper(name);
  // toupper() is undefined for negative values, hence the cast to unsigned char.
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

void MemoryFileSystem::put(std::string_view name, Bytes bytes) {
  auto file = std::make_shared<File>();
  file->bytes = std::move(bytes);
  // A new File replaces the old one, so failures set earlier for this name are gone; set them
  // after put().
  files_[key(name)] = std::move(file);
}

bool MemoryFileSystem::has(std::string_view name) const {
  return files_.count(key(name)) > 0;
}

MemoryFileSystem::Bytes MemoryFileSystem::get(std::string_view name) const {
  auto it = files_.find(key(name));
  return it == files_.end() ? Bytes{} : it->second->bytes;
}

void MemoryFileSystem::fail_open(std::string_view name, bool also_exists) {
  // Creates an empty entry when there is none, so has() is true afterwards. fail_reads() and
  // fail_writes() instead do nothing for a missing file.
  auto& f = files_[key(name)];
  if (!f) f = std::make_shared<File>();
  f->fail_open = true;
  f->fail_exists = also_exists;
}

void MemoryFileSystem::fail_reads(std::string_view name) {
  auto it = files_.find(key(name));
  if (it != files_.end()) it->second->fail_reads = true;
}

void MemoryFileSystem::fail_writes(std::string_view name) {
  auto it = files_.find(key(name));
  if (it != files_.end()) it->second->fail_writes = true;
}

bool MemoryFileSystem::exists(std::string_view name) {
  auto it = files_.find(key(name));
  return it != files_.end() && !it->second->fail_exists;
}

std::unique_ptr<RecordFile> MemoryFileSystem::open(std::string_view name, int record_length,
                                                   Access access, Status* status) {
  auto set = [&](Status s) {
    if (status) *status = std::move(s);
  };
  if (record_length < 1) {
    set(Status::IoError("bad record length"));
    return nullptr;
  }
  auto it = files_.find(key(name));
  // Tested before anything is created or recorded, so a failed open leaves written_ unchanged.
  if (it != files_.end() && it->second->fail_open) {
    set(Status::IoError(name_proper(name) + ": open failed"));
    return nullptr;
  }
  if (it == files_.end()) {
    if (access == Access::kReadOnly) {
      set(Status::NotFound(name_proper(name) + ": no such file"));
      return nullptr;
    }
    it = files_.emplace(key(name), std::make_shared<File>()).first;
  }
  // Recorded on opening, even if no record is ever written.
  if (access == Access::kReadWrite) written_.insert(key(name));
  set(Status::Ok());
  return std::make_unique<MemoryRecordFile>(it->second, record_length,
                                            access == Access::kReadWrite);
}

Status MemoryFileSystem::remove(std::string_view name) {
  auto it = files_.find(key(name));
  if (it == files_.end()) return Status::NotFound(name_proper(name) + ": no such file");
  files_.erase(it);
  written_.insert(key(name));
  return Status::Ok();
}

}  // namespace platform
