// The whole sorted index made by F3 against the reference of
// indexgen/test_fixture.h: the INDEX file's entries for the sample family,
// the N = 150 and N = 300 sets and the 32767-person set, in memory and
// through a work file, with the settings that change the keys; and Esc in
// the sorting phase, with its detail line.
#include <gtest/gtest.h>

#include <ostream>

#include "doubles/fixed_clock.h"
#include "doubles/fixed_memory_budget.h"
#include "indexform/test_fixture.h"
#include "indexgen/sort_engine.h"

namespace indexgen {
namespace {

using namespace testing;
using platform::Key;

// Fields count from 1 and the array from 0, so {7, 0x0481} sets words[6] and a field must be at
// least 1. Fields left out keep their default; clearing one takes an explicit 0, as {3, 0} does.
base::IndexSettings settings_with(std::initializer_list<std::pair<int, int>> words) {
  base::IndexSettings s = base::default_settings();
  for (auto [field, word] : words) s.words[field - 1] = static_cast<std::uint16_t>(word);
  return s;
}

struct Case {
  const char* name;
  int persons;  // sample::kSamplePersons for the sample family
  base::IndexSettings settings;
  bool substitution;
  int m;  // 0: all keys in memory
};

// Test listings name a case by its name, not by its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Where m is below persons, the remaining keys go through the work file: n150_m100 leaves 50
// outside memory, n300_m100 leaves 200, large_m1000 leaves 31767. Several settings come both with
// and without m, so that both paths sort the same keys.
std::vector<Case> cases() {
  const base::IndexSettings defaults = base::default_settings();
  const auto descending = settings_with({{1, 0x018A}, {2, 0x020F}, {3, 0x0384}, {7, 0x0481}});
  const auto marriage = settings_with({{1, 0x020A}, {5, 0x0104}, {2, 0x030F}, {3, 0x0000}});
  const auto l1_0 = settings_with({{1, 0x0100}});
  const auto l1_35 = settings_with({{1, 0x0123}, {2, 0x0223}});
  const auto sex_death = settings_with({{7, 0x0101}, {6, 0x0284}, {1, 0x030A}, {2, 0}, {3, 0}});
  return {
      {"default", sample::kSamplePersons, defaults, false, 0},
      {"substitution", sample::kSamplePersons, defaults, true, 0},
      {"marriage", sample::kSamplePersons, marriage, false, 0},
      {"descending", sample::kSamplePersons, descending, false, 0},
      {"l1_0", sample::kSamplePersons, l1_0, false, 0},
      {"l1_35", sample::kSamplePersons, l1_35, true, 0},
      {"sex_death", sample::kSamplePersons, sex_death, false, 0},
      {"default_m100", sample::kSamplePersons, defaults, false, 100},
      {"substitution_m100", sample::kSamplePersons, defaults, true, 100},
      {"marriage_m100", sample::kSamplePersons, marriage, true, 100},
      {"descending_m100", sample::kSamplePersons, descending, false, 100},
      {"l1_0_m100", sample::kSamplePersons, l1_0, false, 100},
      {"l1_35_m100", sample::kSamplePersons, l1_35, false, 100},
      {"n150_m100", 150, defaults, false, 100},
      {"n150_m100_descending", 150, descending, true, 100},
      {"n300_m100", 300, defaults, false, 100},
      {"n300_m100_marriage", 300, marriage, false, 100},
      {"m7", sample::kSamplePersons, sex_death, false, 7},
      {"large", sample::kLargeSamplePersons, defaults, false, 0},
      {"large_substitution", sample::kLargeSamplePersons, defaults, true, 0},
      {"large_m1000", sample::kLargeSamplePersons, defaults, false, 1000},
      {"large_m100_descending", sample::kLargeSamplePersons, descending, false, 100},
      {"large_m100_marriage", sample::kLargeSamplePersons, marriage, true, 100},
      {"large_marriage", sample::kLargeSamplePersons, marriage, false, 0},
      {"large_descending", sample::kLargeSamplePersons, descending, false, 0},
      {"large_l1_0", sample::kLargeSamplePersons, l1_0, false, 0},
      {"large_l1_35", sample::kLargeSamplePersons, l1_35, true, 0},
      {"large_m100", sample::kLargeSamplePersons, defaults, false, 100},
  };
}

class SortedIndex : public ::testing::TestWithParam<Case> {};

TEST_P(SortedIndex, EqualsTheReferenceOrder) {
  const Case& c = GetParam();
  Env env(c.persons);
  ASSERT_TRUE(env.ok);
  const base::KeyList list = base::build_key_list(c.settings);
  int size = 0;
  // The low seven bits of an entry are its width in the key: one ending in 0x8A adds 10 bytes. The
  // budget is set in bytes, so making exactly m keys fit takes the full key length.
  for (int j = 0; j < list.count; ++j) size += list.entries[j] & 0x7F;
  if (c.m > 0) env.capacity(c.m, size);
  // Keys are queued in the order of the questions: kind, substitution, drive. The drive question
  // comes up when keys stay outside memory, so without m a 'c' would be left over for a later
  // prompt.
  env.console.push(Key::Char('1'));
  env.console.push(Key::Char(c.substitution ? 'y' : 'N'));
  if (c.m > 0) env.console.push(Key::Char('c'));
  // The closing Enter waits behind a huge poll count, so that the phases, which look for a key as
  // they run, don't meet it.
  env.console.push_after_polls(1 << 30, Key::Char(13));

  const CreateResult result = create_index(env.context(), env.request(c.settings));
  ASSERT_EQ(result.outcome, platform::Outcome::kCompleted) << env.console.row_text(25);
  EXPECT_TRUE(result.refresh);
  EXPECT_TRUE(env.work_files().empty());
  // build_index_array releases the keys itself when it does not complete; after a completed run
  // they go back when the engine in make_sorted is destroyed, which this checks.
  EXPECT_EQ(env.memory.held(), 0);

  const Bytes b = env.fs.get(kIndexName);
  const Bytes name = env.fs.get(sample::kSampleNameFile);
  ASSERT_GE(b.size(), 28u);
  EXPECT_EQ(b[0], 'X');
  // Byte 1 holds the header length and a flag: 14 fixed bytes and 2 per key entry, so 3 entries
  // give 20, or 148 with the substitution.
  EXPECT_EQ(b[1], 14 + 2 * list.count + (c.substitution ? 128 : 0));
  EXPECT_EQ(Bytes(b.begin() + 2, b.begin() + 8), Bytes(name.begin() + 5, name.begin() + 11));
  EXPECT_EQ(i16(b, 8), 1999);
  EXPECT_EQ(i16(b, 10), 704);
  EXPECT_EQ(i16(b, 12), env.n);
  for (int j = 0; j < list.count; ++j)
    EXPECT_EQ(i16(b, 14 + 2 * j), static_cast<std::int16_t>(list.entries[j]));
  // With 3 entries and 150 persons the size is 14 + 6 + 300 = 320; very small indexes stay at the
  // floor of 28 bytes.
  EXPECT_EQ(b.size(), std::max<std::size_t>(28, 14 + 2 * list.count + 2 * env.n));

  // The reference takes the capacity as well; for m = 0 it gets N, the value memory_capacity
  // returns when all keys fit.
  const std::vector<int> expected =
      reference_index(env, list, c.substitution, c.m > 0 ? c.m : env.n);
  EXPECT_EQ(index_entries(b), expected);
}

// gtest wants unique test names of letters, digits and underscores, a rule that each Case::name
// has to keep.
INSTANTIATE_TEST_SUITE_P(Cases, SortedIndex, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The sorting phase on the form ----------------------------------------

struct Hand {
  platform::TestConsole console;
  base::CommonBlock block = base::default_common_block();
  // Built from console and block, so it must stay declared below them: members are initialised in
  // declaration order.
  forms::FormEngine form{console, block};
  platform::MemoryFileSystem fs;
  platform::FixedClock clock;
  platform::FixedMemoryBudget memory{1 << 20};
  FormContext context() { return FormContext{form, fs, clock, memory}; }
};

// Esc arrives after 0, 7, 14 polls and so on, to stop the sort at different steps; wherever it
// stops, the index must still be a permutation of 1 to 40.
TEST(SortPhase, EscAnywhereInTheRunSortKeepsEveryPersonOnce) {
  bool walked_back = false;
  for (int polls = 0; polls < 300; polls += 7) {
    Hand h;
    SortEngine e(h.memory);
    e.start(40, 1);
    ASSERT_TRUE(e.allocate(40));
    // Keys equal in pairs: keys that all differ are sorted at once, equal
    // ones take the steps that a key can interrupt.
    for (int p = 1; p <= 40; ++p) {
      // Persons 1 and 2 get 49, persons 3 and 4 get 48, down to 30 for 39 and 40: twenty pairs in
      // falling order, so the sort has to move them.
      const std::uint8_t key = static_cast<std::uint8_t>((100 - p) / 2);
      ASSERT_TRUE(e.store_key(p, &key).ok());
    }
    h.console.push_after_polls(polls, Key::Char(27));
    // A completed sort ended before its Esc was due, and a later Esc would show nothing new.
    if (e.sort(h.context()) == platform::Outcome::kCompleted) break;
    // Persons start at position 1 of the index. Once the copy is sorted, a lost or doubled person
    // shows up as a mismatch.
    std::vector<int> persons(e.index().begin() + 1, e.index().end());
    std::sort(persons.begin(), persons.end());
    for (int p = 1; p <= 40; ++p) ASSERT_EQ(persons[p - 1], p);
    const std::string detail = h.console.row_text(23);
    EXPECT_EQ(detail.substr(17, 15), "00:00:00    SS=") << detail;
    // Not every stop has to show this counter, so it is gathered over the runs and asserted after
    // the loop.
    walked_back = walked_back || detail.find(",KX=") != std::string::npos;
  }
  EXPECT_TRUE(walked_back);
}

}  // namespace
}  // namespace indexgen
