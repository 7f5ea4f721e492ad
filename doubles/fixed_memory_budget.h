// A memory budget of a set size that can be made to run out (a test double:
// the doubles library holds it).
#pragma once

#include <optional>

#include "platform/memory_budget.h"

namespace platform {

class FixedMemoryBudget : public MemoryBudget {
 public:
  explicit FixedMemoryBudget(long free_bytes) : free_(free_bytes) {}
  // The bytes left from now on, whatever has been taken.
  void set_free_bytes(long bytes) { free_ = bytes; }
  // After `takes` more successful takes, every take fails, as an allocation
  // does when the system has less than it said.
  void run_out_after(long takes) { takes_left_ = takes; }
  // Bytes taken and not given back.
  long held() const { return held_; }

  long free_bytes() override { return free_; }
  bool take(long bytes) override;
  void give_back(long bytes) override;

 private:
  long free_;
  long held_ = 0;
  std::optional<long> takes_left_;
};

}  // namespace platform
