/*
 * Counts the bytes taken against an optional limit; without a limit nothing is counted and the
 * system's figure is reported instead.
 */
#include "platform/memory_budget.h"

#include <algorithm>
#include <cstdlib>

#include "platform/system_memory.h"

namespace platform {

SystemMemoryBudget::SystemMemoryBudget(std::optional<long> limit) : limit_(limit) {}

SystemMemoryBudget SystemMemoryBudget::from_environment() {
  std::optional<long> limit;
  if (const char* env = std::getenv("ZIZUVIVE_SORT_MEMORY")) {
    const long n = parse_whole_number(env);
    // Zero is a limit too: take() then refuses every request above 0 bytes.
    if (n >= 0) limit = n;
  }
  return SystemMemoryBudget(limit);
}

long SystemMemoryBudget::free_bytes() {
  if (!limit_) return system_available_bytes();
  return *limit_ - taken_;
}

bool SystemMemoryBudget::take(long bytes) {
  if (bytes < 0) return false;
  if (!limit_) return true;
  // Compared by subtraction, because taken_ + bytes could overflow for a large request.
  if (bytes > *limit_ - taken_) return false;
  taken_ += bytes;
  return true;
}

void SystemMemoryBudget::give_back(long bytes) {
  // Capped so that giving back too much cannot push free_bytes() above the limit.
  if (limit_ && bytes > 0) taken_ -= std::min(bytes, taken_);
}

}  // namespace platform
