/*
 * Fallback behaviour for channels and openers that override nothing more, resting on the derived
 * class's write() and close(), plus two helpers that work on the name as name_proper() returns it.
 */
#include "platform/output_channel.h"

#include <string>

#include "platform/file_system.h"

namespace platform {

bool names_screen(std::string_view name) {
  return name_proper(name) == kScreenName;
}

std::string about_output(std::string_view name) {
  std::string proper = name_proper(name);
  // "LPT1:" gains only a space, "LIST.TXT" gains ": "; the empty check must come first, since
  // back() on an empty string is undefined.
  proper += !proper.empty() && proper.back() == ':' ? " " : ": ";
  return proper;
}

OutputChannel::~OutputChannel() = default;

Status OutputChannel::write_counted(std::string_view bytes, std::size_t* sent) {
  Status s = write(bytes);
  // A failed write() may still have sent some bytes, so after a 0 a resend can repeat output.
  if (sent) *sent = s.ok() ? bytes.size() : 0;
  return s;
}
void OutputChannel::abandon() {
  // The caller gets no word of a failed close(), as abandon() returns nothing.
  [[maybe_unused]] Status ignored = close();
}

bool OutputChannel::print_job() const {
  return false;
}

std::string OutputChannel::job() const {
  return std::string();
}

OutputOpener::~OutputOpener() = default;

std::string OutputOpener::file_behind(std::string_view name) {
  return names_screen(name) ? std::string() : name_proper(name);
}

}  // namespace platform
