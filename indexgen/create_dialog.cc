/*
 * Brings failures into one form for the dialog: open_failure fills the record and passes its
 * status through naming_file, which puts the file's name in front of the message where it is not
 * there yet.
 */
#include "indexgen/create_dialog.h"

#include "platform/file_system.h"

namespace indexgen {

platform::Status naming_file(std::string_view file_name, const platform::Status& status) {
  const std::string proper = platform::name_proper(file_name);
  // Tests the start of the message alone. "no such file" for NAME.DAT becomes "NAME.DAT: no such
  // file", and a second pass leaves that unchanged.
  if (status.message().rfind(proper, 0) == 0) return status;
  const std::string message = proper + ": " + status.message();
  switch (status.code()) {
    case platform::Status::Code::kNotFound:
      return platform::Status::NotFound(message);
    case platform::Status::Code::kShortRecord:
      return platform::Status::ShortRecord(message);
    case platform::Status::Code::kDamaged:
      return platform::Status::Damaged(message);
    case platform::Status::Code::kNoRecord:
      return platform::Status::NoRecord(message);
    case platform::Status::Code::kNoSpace:
      return platform::Status::NoSpace(message);
    // A code without a case above is not kept but turns into IoError, so a code that callers tell
    // apart needs its own case.
    default:
      return platform::Status::IoError(message);
  }
}

CreateFailure open_failure(FailedFile file, std::string_view name, files::OpenFailure why,
                           const platform::Status& s) {
  CreateFailure f;
  f.what = CreateFailure::What::kOpen;
  f.file = file;
  f.file_name = std::string(name);
  f.open = why;
  f.status = naming_file(name, s);
  return f;
}

}  // namespace indexgen
