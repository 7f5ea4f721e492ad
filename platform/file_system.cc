/*
 * Strips the trailing spaces and the drive from a name and tells from what remains whether it can
 * be a file's. names_a_file and file_name_status judge the same remainder, so their answers agree.
 */
#include "platform/file_system.h"

namespace platform {

std::string name_proper(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return std::string(name.substr(0, end));
}

namespace {

// The name proper without its drive ("C:").
std::string without_drive(std::string_view name) {
  std::string rest = name_proper(name);
  // The size is tested first so that rest[1] exists. Only a letter makes a drive: "1:" stays in
  // the name.
  const bool drive = rest.size() >= 2 && rest[1] == ':' &&
                     ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
  if (drive) rest.erase(0, 2);
  return rest;
}

bool ends_in_separator(const std::string& rest) {
  return !rest.empty() && (rest.back() == '\\' || rest.back() == '/');
}

}  // namespace

bool names_a_file(std::string_view name) {
  const std::string rest = without_drive(name);
  return !rest.empty() && !ends_in_separator(rest);
}

Status file_name_status(std::string_view name) {
  if (names_a_file(name)) return Status::Ok();
  // "C:\DATA\" leaves "\DATA\" and is shown in the message; "C:" leaves nothing and gets the plain
  // one below.
  if (ends_in_separator(without_drive(name)))
    return Status::NotFound(name_proper(name), "a directory's name (it ends in a separator)");
  return Status::NotFound("no file name");
}

}  // namespace platform
