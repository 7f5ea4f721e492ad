/*
 * Builds the failure record for a data file: file_name keeps the name as given, while the status
 * message carries the file's name proper.
 */
#include "indexgen/create_dialog.h"

#include "platform/file_system.h"

namespace indexgen {

platform::Status naming_file(std::string_view file_name, const platform::Status& status) {
  return status.naming(platform::name_proper(file_name));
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
