// The memory free for holding sort keys, in bytes.
#pragma once

#include <string_view>

namespace platform {

// $ZIZUVIVE_SORT_MEMORY when it is a whole number of bytes (digits only);
// otherwise the memory the system reports as available (MemAvailable in
// /proc/meminfo, or the free pages when that cannot be read).
long available_memory_bytes();

// The MemAvailable line of /proc/meminfo text, in bytes; -1 when the text
// has none.
long parse_mem_available(std::string_view meminfo);

// A text of digits only as a number (LONG_MAX when it is larger); -1 for
// anything else, the empty text included.
long parse_whole_number(std::string_view text);

}  // namespace platform
