/*
 * Copies a file's bytes into one shared, immutable buffer and serves records from it by offset
 * arithmetic. read_whole makes the copy through the handle it is given, then drops that handle; if
 * the size check or the read fails, the caller gets the same handle back. Reads copy out of the
 * buffer, and writes fail.
 */
#include "files/whole_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace files {

namespace {

using Bytes = std::vector<std::uint8_t>;

class WholeFile final : public platform::RecordFile {
 public:
  WholeFile(std::shared_ptr<const Bytes> bytes, int record_length)
      : bytes_(std::move(bytes)), length_(record_length) {}

  int record_length() const override { return length_; }

  platform::Status read(long n, std::uint8_t* buf) override {
    // Counts whole records only: with 30 bytes and length 12, records 1 and 2 read, while record 3
    // is short although 6 of its bytes exist.
    if (n < 1 || static_cast<std::size_t>(n - 1) >= bytes_->size() / length_)
      return platform::Status::ShortRecord("record " + std::to_string(n) + " past end of file");
    std::memcpy(buf, bytes_->data() + static_cast<std::size_t>(n - 1) * length_, length_);
    return platform::Status::Ok();
  }

  platform::Status read_records(long first, std::uint8_t* buf, long count, long* got) override {
    *got = 0;
    if (first < 1 || count < 1) return platform::Status::ShortRecord("record number below 1");
    const std::size_t start = static_cast<std::size_t>(first - 1) * length_;
    // Starting at or past the end is Ok with *got 0, unlike read(); callers must look at *got.
    if (start >= bytes_->size()) return platform::Status::Ok();
    // The last record may be partial: from record 3 of those 30 bytes, *got is 6 and the rest of
    // buf stays untouched.
    const std::size_t n =
        std::min(bytes_->size() - start, static_cast<std::size_t>(count) * length_);
    std::memcpy(buf, bytes_->data() + start, n);
    *got = static_cast<long>(n);
    return platform::Status::Ok();
  }

  platform::Status write(long, const std::uint8_t*) override { return read_only(); }
  platform::Status write_records(long, const std::uint8_t*, long) override { return read_only(); }
  platform::Status reserve(long) override { return read_only(); }
  long size() override { return static_cast<long>(bytes_->size()); }

  std::unique_ptr<platform::RecordFile> reopen(int record_length,
                                               platform::Status* status) override {
    if (record_length < 1) {
      if (status) *status = platform::Status::IoError("bad record length");
      return nullptr;
    }
    if (status) *status = platform::Status::Ok();
    return std::make_unique<WholeFile>(bytes_, record_length);
  }

 private:
  static platform::Status read_only() { return platform::Status::IoError("file opened read-only"); }

  // Shared with every handle reopen makes, so the bytes outlive whichever handle is closed first.
  std::shared_ptr<const Bytes> bytes_;
  int length_;
};

}  // namespace

std::unique_ptr<platform::RecordFile> read_whole(std::unique_ptr<platform::RecordFile> file) {
  const long size = file->size();
  const int length = file->record_length();
  if (size < 0 || size > kMaxWholeBytes) return file;
  // Whole records and the part of one after them: every byte the file has.
  const long records = (size + length - 1) / length;
  // Rounded up to whole records, as read_records counts in them: 30 bytes at length 12 need 3
  // records, 36 bytes.
  auto bytes = std::make_shared<Bytes>(static_cast<std::size_t>(records) * length);
  long got = 0;
  if (records > 0 && !file->read_records(1, bytes->data(), records, &got).ok()) return file;
  // Cuts the rounding off again, or size() and reads would present the zero padding as file data.
  bytes->resize(static_cast<std::size_t>(got));
  return std::make_unique<WholeFile>(std::move(bytes), length);
}

}  // namespace files
