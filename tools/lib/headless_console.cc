/*
 * Turns each wait for a key into a call of answer() with row kRows trimmed; a blank row gives an
 * empty message.
 */
#include "tools/lib/headless_console.h"

namespace tools {

platform::Key HeadlessConsole::wait_key() {
  const std::string row = screen_.text(platform::kRows, 1, platform::kCols);
  const auto first = row.find_first_not_of(' ');
  if (first == std::string::npos) return answer("");
  const auto last = row.find_last_not_of(' ');
  return answer(row.substr(first, last - first + 1));
}

}  // namespace tools
