/*
 * Judges names by their text alone, after taking off trailing spaces.
 */
#include "platform/file_system.h"

namespace platform {

std::string name_proper(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return std::string(name.substr(0, end));
}

bool names_a_file(std::string_view name) {
  std::string rest = name_proper(name);
  const bool drive = rest.size() >= 2 && rest[1] == ':' &&
                     ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
  // With the drive gone, "C:" is empty and fails, while "C:X" leaves "X" and passes.
  if (drive) rest.erase(0, 2);
  return !rest.empty() && rest.back() != '\\' && rest.back() != '/';
}

}  // namespace platform
