#include "indexgen/work_file.h"

#include "forms/message_line.h"

namespace indexgen {

namespace {

constexpr std::string_view kWorkFileName = ":$ORTWORK";

constexpr int kOpenErrorColumn = 24;
constexpr std::string_view kOpenError = "Error opening file ";

void show_and_wait(const Context& c, int column, std::string_view text, const std::string& name) {
  forms::show_message(c.form, column, std::string(text) + name + "...");
  forms::wait_any_key(c.form);
}

}  // namespace

std::string work_file_name(char drive) {
  return std::string(1, drive) + std::string(kWorkFileName);
}

bool create_work_file(const Context& c, SortEngine& e, char drive) {
  delete_work_file(e);
  const std::string name = work_file_name(drive);
  platform::Status status;
  std::unique_ptr<platform::TempFile> file = c.files.create_temp(name, e.key_size, &status);
  if (!file) {
    show_and_wait(c, kOpenErrorColumn, kOpenError, name);
    return false;
  }
  const long bytes = static_cast<long>(e.n - e.m) * e.key_size;
  status = file->reserve(bytes);
  if (!status.ok()) {
    file.reset();  // deleted before the message waits
    show_and_wait(c, kNoSpaceColumn, kNoSpace, name);
    return false;
  }
  e.work = std::move(file);
  e.work_name = name;
  e.next_record = 1;
  e.pending.clear();
  e.pending_first = 1;
  return true;
}

void delete_work_file(SortEngine& e) {
  e.work.reset();
  e.pending.clear();
}

void show_work_file_failure(const Context& c, const SortEngine& e, const platform::Status& s) {
  if (s.code() == platform::Status::Code::kNoSpace) {
    show_and_wait(c, kNoSpaceColumn, kNoSpace, e.work_name);
  } else {
    show_and_wait(c, kOpenErrorColumn, kOpenError, e.work_name);
  }
}

}  // namespace indexgen
