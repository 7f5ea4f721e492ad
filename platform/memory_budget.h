// The memory the sort may use for its keys. The sort is given a budget (as
// it is given a clock) and takes each slot of its key store from it; a slot
// that cannot be had means the keys do not all fit in memory.
//
// SystemMemoryBudget is the real one: what ZIZUVIVE_SORT_MEMORY says when it
// is set to a whole number of bytes, otherwise what the system reports as
// available. One of a set size, for tests, that can also be made to run out,
// is among the test doubles (doubles/fixed_memory_budget.h).
#pragma once

#include <optional>

namespace platform {

class MemoryBudget {
 public:
  virtual ~MemoryBudget() = default;
  // The bytes that may still be taken.
  virtual long free_bytes() = 0;
  // Takes `bytes` (not negative) from the budget; false when they are not
  // there, and then nothing is taken.
  virtual bool take(long bytes) = 0;
  // Returns bytes taken earlier.
  virtual void give_back(long bytes) = 0;
};

class SystemMemoryBudget : public MemoryBudget {
 public:
  // With a `limit`, a budget of that many bytes: what is taken is gone until
  // it is given back, and take() refuses more than is left. Without one,
  // free_bytes() asks the system each time and take() always succeeds (the
  // caller finds out from the allocation itself when memory is short).
  explicit SystemMemoryBudget(std::optional<long> limit);
  // The budget for this run: the limit is ZIZUVIVE_SORT_MEMORY when it is a
  // whole number of bytes (digits only), otherwise there is none.
  static SystemMemoryBudget from_environment();

  long free_bytes() override;
  bool take(long bytes) override;
  void give_back(long bytes) override;

 private:
  std::optional<long> limit_;
  long taken_ = 0;
};

}  // namespace platform
