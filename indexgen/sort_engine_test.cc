// The sort engine's pieces on keys chosen by hand: the first gap, the run
// sort, the merge and its tie rules, where the keys are stored, and the
// order of keys that all differ or tie against the reference of
// test_fixture.h.
#include "indexgen/sort_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doubles/fixed_clock.h"
#include "doubles/fixed_memory_budget.h"
#include "indexgen/test_fixture.h"

namespace indexgen {
namespace {

using namespace testing;

// --- The engine's pieces on keys chosen by hand ----------------------------

struct Hand {
  ScriptedDialog dialog;  // never interrupts
  platform::MemoryFileSystem fs;
  platform::FixedClock clock;
  platform::FixedMemoryBudget memory{1 << 20};
  Context context() { return Context{dialog, fs, clock, memory}; }

  // Sorts `keys` (one byte string each, all of one length) with capacity m
  // and gives the index array.
  std::vector<int> sort(const std::vector<SortKey>& keys, int m) {
    SortEngine e(memory);
    e.start(static_cast<int>(keys.size()), static_cast<int>(keys[0].size()));
    EXPECT_TRUE(e.allocate(m));
    const Context c = context();
    if (e.uses_work_file()) {
      EXPECT_TRUE(e.create_work_file(fs, "C:$ORTWORK").ok());
    }
    for (int p = 1; p <= e.persons(); ++p) EXPECT_TRUE(e.store_key(p, keys[p - 1].data()).ok());
    EXPECT_TRUE(e.finish_store().ok());
    EXPECT_EQ(e.sort(c), platform::Outcome::kCompleted);
    EXPECT_TRUE(fs.names().empty());
    return std::vector<int>(e.index().begin() + 1, e.index().end());
  }
};

TEST(FirstGap, IsTheLargestTwoToTheKMinusOneWithinTheRun) {
  EXPECT_EQ(first_gap(1), 1);
  EXPECT_EQ(first_gap(2), 1);
  EXPECT_EQ(first_gap(3), 3);
  EXPECT_EQ(first_gap(6), 3);
  EXPECT_EQ(first_gap(7), 7);
  EXPECT_EQ(first_gap(1000), 511);
  EXPECT_EQ(first_gap(32767), 32767);
}

TEST(Merge, TheRunJustTakenFromStaysAheadOfAnEqualHead) {
  // M = 2, N = 3: run 0 is person 1 (X), run 1 persons 2 (W) and 3 (X).
  Hand h;
  EXPECT_EQ(h.sort({{'X'}, {'W'}, {'X'}}, 2), (std::vector<int>{2, 3, 1}));
}

TEST(Merge, EqualHeadsAtTheStartGiveTheLowerRunFirst) {
  // M = 1: runs 1, 2, 3 of one person each, run 0 empty.
  Hand h;
  EXPECT_EQ(h.sort({{'A'}, {'A'}, {'A'}}, 1), (std::vector<int>{1, 2, 3}));
  // M = 2, R = 0: run 1 sorts to 2 (A), 1 (B), run 2 to 3 (A), 4 (B). After
  // 2, run 1's head B is behind run 2's A; after 3, run 2's B stays ahead of
  // run 1's equal B.
  EXPECT_EQ(h.sort({{'B'}, {'A'}, {'A'}, {'B'}}, 2), (std::vector<int>{2, 3, 4, 1}));
}

TEST(Merge, RealKeysOfAllFfAreTakenExactlyOnce) {
  // Descending keys of ID 0 and the head of an exhausted run look alike.
  for (int m : {1, 2, 3, 4}) {
    SCOPED_TRACE(m);
    Hand h;
    const std::vector<SortKey> keys = {{0xFF, 0xFF}, {0x00, 0x01}, {0xFF, 0xFF}, {0xFF, 0xFF},
                                       {0x00, 0x00}, {0xFF, 0xFF}, {0xFF, 0xFF}};
    std::vector<SortKey> with_index(keys.size() + 1);
    std::copy(keys.begin(), keys.end(), with_index.begin() + 1);
    const std::vector<int> got = h.sort(keys, m);
    std::vector<int> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(got, reference_order(with_index, m));
    EXPECT_EQ(got[0], 5);
    EXPECT_EQ(got[1], 2);
  }
}

TEST(RunSort, EqualKeysAreNeverExchanged) {
  // Gap 3 moves person 1 behind person 4; gap 1 leaves equal neighbours.
  Hand h;
  EXPECT_EQ(h.sort({{'B'}, {'A'}, {'B'}, {'A'}, {'A'}}, 5), (std::vector<int>{4, 2, 5, 3, 1}));
  EXPECT_EQ(h.sort({{'Z'}}, 1), (std::vector<int>{1}));
}

TEST(KeyStore, PutsKeysWhereTheRunsNeedThem) {
  // N = 150, M = 100: persons 1–50 in slots 1–50, 51–100 in records 1–50,
  // 101–150 in slots 51–100.
  Hand h;
  SortEngine e(h.memory);
  e.start(150, 2);
  ASSERT_TRUE(e.allocate(100));
  EXPECT_EQ(e.full_runs(), 1);
  EXPECT_EQ(e.first_run_length(), 50);
  ASSERT_TRUE(e.create_work_file(h.fs, "C:$ORTWORK").ok());
  for (int p = 1; p <= 150; ++p) {
    const std::uint8_t key[2] = {static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
    ASSERT_TRUE(e.store_key(p, key).ok());
  }
  ASSERT_TRUE(e.finish_store().ok());
  EXPECT_EQ(e.key_slot(50)[1], 50);
  EXPECT_EQ(e.key_slot(51)[1], 101);
  EXPECT_EQ(e.key_slot(100)[1], 150);
  const Bytes work = h.fs.scratch("C:$ORTWORK");
  ASSERT_EQ(work.size(), 100u);
  EXPECT_EQ(work[1], 51);
  EXPECT_EQ(work[99], 100);
}

// Keys that all differ and keys with ties, in one run and in runs through
// the work file: the order is the one the run sort's steps give (the
// reference's), whichever way the engine finds it.
TEST(SortPhase, KeysThatAllDifferOrTieGiveTheStepsOrder) {
  for (int spread : {1, 3}) {  // 1: every key differs; 3: ties in threes
    std::vector<SortKey> keys;
    for (int p = 1; p <= 300; ++p) {
      const int v = (p * 7919 % 300) / spread;
      keys.push_back({static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
    }
    std::vector<SortKey> from_one = keys;  // the reference's keys[p], p from 1
    from_one.insert(from_one.begin(), SortKey{});
    for (int m : {300, 100, 70}) {
      SCOPED_TRACE(std::to_string(spread) + " " + std::to_string(m));
      Hand h;
      EXPECT_EQ(h.sort(keys, m), reference_order(from_one, m));
    }
  }
}

}  // namespace
}  // namespace indexgen
