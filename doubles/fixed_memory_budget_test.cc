#include "doubles/fixed_memory_budget.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FixedMemoryBudget, RunsOutOfBytesOrOfTakes) {
  FixedMemoryBudget budget(100);
  EXPECT_FALSE(budget.take(101));
  EXPECT_TRUE(budget.take(60));
  EXPECT_EQ(budget.free_bytes(), 40);
  budget.run_out_after(2);
  EXPECT_FALSE(budget.take(41));  // too many bytes: not one of the two
  EXPECT_TRUE(budget.take(10));
  EXPECT_TRUE(budget.take(10));
  EXPECT_FALSE(budget.take(10));  // the third take after run_out_after(2)
  EXPECT_FALSE(budget.take(0));
  EXPECT_EQ(budget.held(), 80);
  budget.give_back(80);
  EXPECT_EQ(budget.held(), 0);
  EXPECT_EQ(budget.free_bytes(), 100);
  EXPECT_FALSE(budget.take(1));  // run out for good
  budget.set_free_bytes(7);
  EXPECT_EQ(budget.free_bytes(), 7);
}

}  // namespace
}  // namespace platform
