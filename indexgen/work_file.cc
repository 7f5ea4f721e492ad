/*
 * Has the sort engine create its work file on a drive and turns a failed status, from creation or
 * from later use, into one CreateFailure that always names the file.
 */
#include "indexgen/work_file.h"

namespace indexgen {

namespace {

constexpr std::string_view kWorkFileName = ":$ORTWORK";

CreateFailure failure_of(const std::string& name, const platform::Status& s) {
  CreateFailure f;
  f.what = CreateFailure::What::kWorkFile;
  f.file = FailedFile::kWorkFile;
  f.file_name = name;
  f.status = naming_file(name, s);
  return f;
}

}  // namespace

std::string work_file_name(char drive) {
  return std::string(1, drive) + std::string(kWorkFileName);
}

std::optional<CreateFailure> create_work_file(const Context& c, SortEngine& e, char drive) {
  const std::string name = work_file_name(drive);
  const platform::Status status = e.create_work_file(c.files, name);
  if (status.ok()) return std::nullopt;
  return failure_of(name, status);
}

// The name is asked of the engine, because no drive letter is at hand here.
CreateFailure work_file_failure(const SortEngine& e, const platform::Status& s) {
  return failure_of(e.work_file_name(), s);
}

}  // namespace indexgen
