#include "platform/file_system.h"

namespace platform {

std::string name_proper(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && name[end - 1] == ' ') --end;
  return std::string(name.substr(0, end));
}

}  // namespace platform
