/*
 * Checks SystemMemoryBudget with a limit and without one, then which environment values lead to
 * which. With a limit the byte counts are exact; without one the free figure is only required to
 * be above zero, since it depends on the machine.
 */
#include "platform/memory_budget.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <optional>

namespace platform {
namespace {

TEST(SystemMemoryBudget, ALimitIsSpentAndGivenBack) {
  SystemMemoryBudget budget(1000);
  struct Step {
    enum { kTake, kGiveBack } op;
    long bytes;
    bool taken;  // for a take
    long free_after;
  };
  // The steps share one budget, so their order matters. After the takes of 600 and 400 and the
  // return of 300, 700 bytes are still taken; giving back 5000 therefore frees 700 and ends at
  // 1000.
  const Step steps[] = {
      {Step::kTake, 600, true, 400}, {Step::kTake, 401, false, 400},
      {Step::kTake, 400, true, 0},   {Step::kTake, 1, false, 0},
      {Step::kTake, 0, true, 0},     {Step::kGiveBack, 300, true, 300},
      {Step::kTake, -1, false, 300}, {Step::kGiveBack, 5000, true, 1000},  // no more than was taken
      {Step::kTake, 1000, true, 0},
  };
  for (const Step& s : steps) {
    if (s.op == Step::kTake) {
      EXPECT_EQ(budget.take(s.bytes), s.taken) << "take " << s.bytes;
    } else {
      budget.give_back(s.bytes);
    }
    EXPECT_EQ(budget.free_bytes(), s.free_after) << "after " << s.bytes;
  }
}

TEST(SystemMemoryBudget, WithoutALimitTheAllocationDecides) {
  SystemMemoryBudget budget(std::nullopt);
  EXPECT_GT(budget.free_bytes(), 0);
  // Succeeds twice because no running total is kept without a limit, so there is nothing to exceed
  // or overflow.
  EXPECT_TRUE(budget.take(LONG_MAX));
  EXPECT_TRUE(budget.take(LONG_MAX));
  EXPECT_FALSE(budget.take(-1));
  budget.give_back(LONG_MAX);
  EXPECT_GT(budget.free_bytes(), 0);
}

TEST(SystemMemoryBudget, EnvironmentSetsTheLimit) {
  struct Case {
    const char* value;  // null: unset
    std::optional<long> limit;
  };
  const Case cases[] = {
      {"4096", 4096},          {"0", 0},
      {"a lot", std::nullopt}, {"", std::nullopt},
      {"-5", std::nullopt},    {"64k", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    if (c.value) {
      // The variable belongs to the whole process, so each case sets or clears it before the
      // budget is made.
      setenv("ZIZUVIVE_SORT_MEMORY", c.value, 1);
    } else {
      unsetenv("ZIZUVIVE_SORT_MEMORY");
    }
    SystemMemoryBudget budget = SystemMemoryBudget::from_environment();
    unsetenv("ZIZUVIVE_SORT_MEMORY");  // read once: later changes do not matter
    const char* shown = c.value ? c.value : "(unset)";
    if (c.limit) {
      EXPECT_EQ(budget.free_bytes(), *c.limit) << shown;
      EXPECT_FALSE(budget.take(*c.limit + 1)) << shown;
    } else {
      // A request this large tells the two apart: a limit of 4096 or 0 would refuse it.
      EXPECT_TRUE(budget.take(LONG_MAX)) << shown << ": no limit";
    }
  }
}

}  // namespace
}  // namespace platform
