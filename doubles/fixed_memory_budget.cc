/*
 * Moves bytes between a free and a held count; a refused take changes neither.
 */
#include "doubles/fixed_memory_budget.h"

#include <algorithm>

namespace platform {

bool FixedMemoryBudget::take(long bytes) {
  if (bytes < 0 || bytes > free_) return false;
  // Checked after the size, so a request that is too large uses up no take.
  if (takes_left_) {
    if (*takes_left_ <= 0) return false;
    --*takes_left_;
  }
  free_ -= bytes;
  held_ += bytes;
  return true;
}

void FixedMemoryBudget::give_back(long bytes) {
  if (bytes <= 0) return;
  bytes = std::min(bytes, held_);
  held_ -= bytes;
  free_ += bytes;
}

}  // namespace platform
