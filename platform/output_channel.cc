#include "platform/output_channel.h"

#include <array>
#include <string>

#include "platform/file_system.h"

namespace platform {

bool is_device_name(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kDevices = {
      "LPT1:", "LPT2:", "COM1:", "COM2:", kScreenName};
  const std::string proper = name_proper(name);
  for (std::string_view device : kDevices) {
    if (proper == device) return true;
  }
  return false;
}

bool names_screen(std::string_view name) {
  return name_proper(name) == kScreenName;
}

std::string about_output(std::string_view name) {
  std::string proper = name_proper(name);
  proper += !proper.empty() && proper.back() == ':' ? " " : ": ";
  return proper;
}

OutputChannel::~OutputChannel() = default;

Status OutputChannel::write_counted(std::string_view bytes, std::size_t* sent) {
  Status s = write(bytes);
  if (sent) *sent = s.ok() ? bytes.size() : 0;
  return s;
}
OutputOpener::~OutputOpener() = default;

std::string OutputOpener::file_behind(std::string_view name) {
  return is_device_name(name) ? std::string() : name_proper(name);
}

}  // namespace platform
