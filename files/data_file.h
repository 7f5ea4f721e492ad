// What opening one of the data files (NAME, MISC, RELATIVE, INDEX) gives:
// the file itself, kept open read-only for the caller to read on from, the
// header values, and when the open failed, the reason and what went wrong
// on which file. The opens are silent; the caller chooses whether and how a
// failure is reported (panel/open_report.h for the main form's messages).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace files {

// Why an open failed.
enum class OpenFailure {
  kNone,        // opened
  kUnreadable,  // missing, cannot be opened, its header cannot be read
  kInvalid,     // not a file of its kind, or a header that is no header of it
  kUnmatched,   // the file stamp is another NAME file's
};

// The result of an open. The file stays open (read-only) as long as the
// caller keeps `file`; dropping it closes the file. On a failure `header`
// is all zero (a caller that must keep earlier values keeps its own copy),
// `file` is null, `failure` says why and `status` what went wrong.
template <class Header>
struct DataFile {
  Header header;
  std::unique_ptr<platform::RecordFile> file;
  platform::Status status;
  OpenFailure failure = OpenFailure::kNone;
};

// A failed open: no file, a zero header, the reason and the status.
template <class Header>
DataFile<Header> failed_open(OpenFailure why, platform::Status status) {
  DataFile<Header> f;
  f.failure = why;
  f.status = std::move(status);
  return f;
}

// The first steps of every data file's open: the existence test (opening a
// missing file must never create it), the read-only open with records of
// `record_length` bytes, and the read of record 1 into `record1`, which
// holds `record_length` bytes. On success `file` holds the open file; a
// failure of any step is returned, and the file is closed again.
platform::Status open_data_file(platform::FileSystem& fs, std::string_view name, int record_length,
                                std::uint8_t* record1, std::unique_ptr<platform::RecordFile>* file);

}  // namespace files
