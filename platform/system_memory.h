// The memory the system has available, in bytes, and the parsing behind it.
// The sort does not call this directly: it is given a MemoryBudget
// (memory_budget.h).
#pragma once

#include <string_view>

namespace platform {

// The memory the system reports as available: MemAvailable in
// /proc/meminfo, or the free pages when that cannot be read.
long system_available_bytes();

// The MemAvailable line of /proc/meminfo text, in bytes; -1 when the text
// has none.
long parse_mem_available(std::string_view meminfo);

// A text of digits only as a number (LONG_MAX when it is larger); -1 for
// anything else, the empty text included.
long parse_whole_number(std::string_view text);

}  // namespace platform
