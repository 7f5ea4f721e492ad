/*
 * Reads /proc/meminfo whole and parses its MemAvailable line, falling back on sysconf() page
 * counts when that gives no number. The parsers report failure as -1, while
 * system_available_bytes() returns 0 when both ways fail. Results too large for a long stop at
 * LONG_MAX.
 */
#include "platform/system_memory.h"

#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

long parse_whole_number(std::string_view text) {
  if (text.empty()) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    const int digit = c - '0';
    // Tests whether value * 10 + digit would pass LONG_MAX without computing it, since signed
    // overflow is undefined. Once value is LONG_MAX, each further digit takes this branch again.
    if (value > (LONG_MAX - digit) / 10) {
      value = LONG_MAX;  // keep checking that the rest are digits
      continue;
    }
    value = value * 10 + digit;
  }
  return value;
}

long parse_mem_available(std::string_view meminfo) {
  constexpr std::string_view kLabel = "MemAvailable:";
  std::size_t at = 0;
  while (at < meminfo.size()) {
    std::size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(kLabel)) continue;
    line.remove_prefix(kLabel.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // With no digits the text passed is empty, which gives -1.
    const long kb = parse_whole_number(line.substr(0, digits));
    if (kb < 0) return -1;
    std::string_view unit = line.substr(digits);
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    // The kernel writes kB; a line without a unit is bytes.
    if (unit.starts_with("kB")) return kb > LONG_MAX / 1024 ? LONG_MAX : kb * 1024;
    return unit.empty() ? kb : -1;
  }
  return -1;
}

long system_available_bytes() {
  std::ifstream in("/proc/meminfo");
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    const long n = parse_mem_available(text.str());
    if (n >= 0) return n;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf() gives -1 for a value it cannot supply; the test also keeps zero out of the division
  // below.
  if (pages <= 0 || page_size <= 0) return 0;
  return pages > LONG_MAX / page_size ? LONG_MAX : pages * page_size;
}

}  // namespace platform
