#include "files/data_file.h"

#include "files/whole_file.h"

namespace files {

platform::Status open_data_file(platform::FileSystem& fs, std::string_view name, int record_length,
                                std::uint8_t* record1,
                                std::unique_ptr<platform::RecordFile>* file) {
  file->reset();
  platform::Status status;
  if (!fs.exists(name)) {
    // The open says what is there instead of a file: a folder, a FIFO, an
    // error of the disk.
    if (!fs.open(name, record_length, platform::Access::kReadOnly, &status)) return status;
    return platform::Status::IoError(platform::name_proper(name) + ": the existence test failed");
  }
  std::unique_ptr<platform::RecordFile> opened =
      fs.open(name, record_length, platform::Access::kReadOnly, &status);
  if (!opened) return status;
  opened = read_whole(std::move(opened));
  status = opened->read(1, record1);
  if (!status.ok()) return status;
  *file = std::move(opened);
  return platform::Status::Ok();
}

}  // namespace files
