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
  delete_work_file(e);
  const std::string name = work_file_name(drive);
  platform::Status status;
  std::unique_ptr<platform::TempFile> file = c.files.create_temp(name, e.key_size, &status);
  if (!file) {
    // Whatever the reason, the file could not be made (not a full disk).
    if (status.ok() || status.code() == platform::Status::Code::kNoSpace) {
      status = platform::Status::IoError(status.ok() ? "cannot be created" : status.message());
    }
    return failure_of(name, status);
  }
  const long bytes = static_cast<long>(e.n - e.m) * e.key_size;
  status = file->reserve(bytes);
  if (!status.ok()) {
    file.reset();  // deleted before the failure is reported
    if (status.code() != platform::Status::Code::kNoSpace) {
      status = platform::Status::NoSpace(status.message());
    }
    return failure_of(name, status);
  }
  e.work = std::move(file);
  e.work_name = name;
  e.next_record = 1;
  e.pending.clear();
  e.pending_first = 1;
  return std::nullopt;
}

void delete_work_file(SortEngine& e) {
  e.work.reset();
  e.pending.clear();
}

CreateFailure work_file_failure(const SortEngine& e, const platform::Status& s) {
  return failure_of(e.work_name, s);
}

}  // namespace indexgen
