#include "indexgen/relative_ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "files/test_fixtures.h"
#include "indexform/form_context.h"
#include "indexgen/test_fixture.h"
#include "panel/test_fixtures.h"
#include "platform/keys.h"
#include "sample/sample_family.h"

namespace indexgen {
namespace {

using files::testing::Bytes;
using files::testing::get16;
using files::testing::put16;
using indexgen::testing::order_relatives;
using panel::testing::Env;
using platform::Key;
using platform::Outcome;
using Index = std::vector<std::int16_t>;

constexpr std::string_view kRelative = "RELATIVE.DAT";

files::FileStamp test_stamp() {
  files::FileStamp s;
  for (int i = 0; i < 6; ++i) s.bytes[i] = files::testing::kStamp[i];
  return s;
}

files::NameHeader name_header(int persons) {
  files::NameHeader h;
  h.record_count = static_cast<std::int16_t>(persons);
  h.stamp = test_stamp();
  return h;
}

// Byte offset of record r (12-byte records from 1).
std::size_t rec(int r) {
  return files::testing::RelativeBytes::at(r);
}

// A RELATIVE file written at the layout's literal offsets.
using RelFile = files::testing::RelativeBytes;

// The hand-built family: 12 persons, two trees of three levels.
//
//   tree 0 (root 3)                      tree 1 (root 4)
//    5 level 0, next 8                   15 level 0, next 17
//    6   1  children 9.., 2               16   8  children 18.., 2
//    7   11 (a second level-0 entry)     17 level 1, next 20
//    8 level 1, next 11                  18   6  (parent 16) children 21.., 1
//    9   2  (parent 6) children 12.., 1  19   7  (parent 16) first-child link
//   10   3  (parent 6) children 13.., 2             -22: not followed, 1 child
//   11 level 2, last, 3 entries          20 level 2, last, 2 entries
//   12   4  (parent 9)                   21   9  (parent 18)
//   13   5  (parent 10)                  22   10 (parent 19)
//   14   8  (parent 10)
//
// Person 8 is in both trees, person 12 in none; person 11 is reached only
// in generations order (a further level-0 entry), person 10 only in
// generations order (the child of the entry that is not followed).
constexpr int kFamilyPersons = 12;
const Index kFamilyGenerations = {1, 11, 2, 3, 4, 5, 8, 6, 7, 9, 10, 12};
const Index kFamilyFamilies = {1, 2, 4, 3, 5, 8, 6, 9, 7, 10, 11, 12};

RelFile family() {
  RelFile f(2, 1);
  f.root(3, 5);
  f.root(4, 15);
  f.block(5, 8, 2);
  f.entry(6, 0, 1, 9, 2);
  f.entry(7, 0, 11);
  f.block(8, 11, 2);
  f.entry(9, 6, 2, 12, 1);
  f.entry(10, 6, 3, 13, 2);
  f.block(11, 0, 3);
  f.entry(12, 9, 4);
  f.entry(13, 10, 5);
  f.entry(14, 10, 8);
  f.block(15, 17, 1);
  f.entry(16, 0, 8, 18, 2);
  f.block(17, 20, 2);
  f.entry(18, 16, 6, 21, 1);
  f.entry(19, 16, 7, -22, 1);
  f.block(20, 0, 2);
  f.entry(21, 18, 9);
  f.entry(22, 19, 10);
  return f;
}

// Row 25's first 78 columns with `text` at `column`.
std::string message(int column, std::string_view text) {
  std::string row(78, ' ');
  row.replace(column - 1, text.size(), text);
  return row;
}

const std::string kPrompt = message(22, "Group By 1)GENERATIONS or 2)FAMILIES");
const std::string kProcessing = message(28, "Processing RELATIVE File");
const std::string kInvalid = message(27, "Invalid RELATIVE File...");

struct Result {
  Outcome outcome;
  Index index;
};

Result run(Env& env, int persons) {
  Result r;
  r.outcome = relative_ordering(env.form, env.fs, kRelative, name_header(persons), &r.index);
  return r;
}

std::string row(const Env& env) {
  return env.row25().substr(0, 78);
}

// The ordering on an open file, without the form.
Outcome order_file(platform::MemoryFileSystem& fs, int persons, RelativeOrder order, Index* index,
                   platform::Status* fault = nullptr, RelativeWork* work = nullptr,
                   platform::Console* keyboard = nullptr) {
  files::RelativeFile file = files::open_relative_file(fs, kRelative, test_stamp());
  if (file.failure != files::OpenFailure::kNone) {
    if (fault) *fault = file.status;
    return Outcome::kFailed;
  }
  return order_relatives(file, persons, order, keyboard, index, fault, work);
}

// --- The orders ---------------------------------------------------------------

struct OrderCase {
  const char* name;
  Key key;
  const Index* expected;
  int visits;  // entries visited, one keyboard test after each
};

// Test listings name a case by its name, not by its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class GroupByKey : public ::testing::TestWithParam<OrderCase> {};

TEST_P(GroupByKey, GivesItsOrder) {
  const OrderCase& c = GetParam();
  Env env;
  env.fs.put(kRelative, family().b);
  env.console.push(c.key);
  const Result r = run(env, kFamilyPersons);
  EXPECT_EQ(r.outcome, Outcome::kCompleted);
  EXPECT_EQ(r.index, *c.expected);
  ASSERT_EQ(env.console.waits().size(), 1u);
  EXPECT_EQ(env.console.waits()[0].message_row.substr(0, 78), kPrompt);
  EXPECT_FALSE(env.console.waits()[0].cursor_visible);
  EXPECT_EQ(row(env), kProcessing);
  EXPECT_TRUE(env.fs.written().empty());
  EXPECT_EQ(env.console.polls(), c.visits);
}

// Generations order visits all 12 entries, families order 10 of them.
const OrderCase kOrderCases[] = {
    {"One", Key::Char('1'), &kFamilyGenerations, 12},
    {"Two", Key::Char('2'), &kFamilyFamilies, 10},
    {"Letter", Key::Char('g'), &kFamilyFamilies, 10},
    {"Enter", Key::Char(13), &kFamilyFamilies, 10},
    {"FunctionKey", Key::Extended(platform::scan::kF1), &kFamilyFamilies, 10},
};

INSTANTIATE_TEST_SUITE_P(Keys, GroupByKey, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RelativeOrdering, WithDeepestLevelZeroAsksNothingAndOrdersByGenerations) {
  // Two one-level trees; the second lists person 3 twice and person 4 of
  // the first tree again.
  RelFile f(0, 1);
  f.root(3, 5);
  f.root(4, 8);
  f.block(5, 0, 2);
  f.entry(6, 0, 4);
  f.entry(7, 0, 2);
  f.block(8, 0, 3);
  f.entry(9, 0, 3);
  f.entry(10, 0, 4);
  f.entry(11, 0, 3);
  Env env;
  env.fs.put(kRelative, f.b);
  const Result r = run(env, 5);
  EXPECT_EQ(r.outcome, Outcome::kCompleted);
  EXPECT_EQ(r.index, (Index{4, 2, 3, 1, 5}));
  EXPECT_TRUE(env.console.waits().empty());
  EXPECT_EQ(row(env), kProcessing);
}

TEST(RelativeOrdering, AFileWhoseEntriesNameNobodyListsEveryoneInTurn) {
  // One tree whose only entry is person 0: nobody is reached.
  RelFile f(0, 0);
  f.root(3, 4);
  f.block(4, 0, 1);
  f.entry(5, 0, 0);
  Index index;
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  EXPECT_EQ(order_file(fs, 4, RelativeOrder::kFamilies, &index), Outcome::kCompleted);
  EXPECT_EQ(index, (Index{1, 2, 3, 4}));
}

TEST(RelativeOrdering, TheSmallTreeOfTheDescription) {
  // A; B, C; D (child of B), E (child of C).
  RelFile f(2, 0);
  f.root(3, 4);
  f.block(4, 6, 1);
  f.entry(5, 0, 1, 7, 2);
  f.block(6, 9, 2);
  f.entry(7, 5, 2, 10, 1);
  f.entry(8, 5, 3, 11, 1);
  f.block(9, 0, 2);
  f.entry(10, 7, 4);
  f.entry(11, 8, 5);
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  Index index;
  EXPECT_EQ(order_file(fs, 5, RelativeOrder::kGenerations, &index), Outcome::kCompleted);
  EXPECT_EQ(index, (Index{1, 2, 3, 4, 5}));
  EXPECT_EQ(order_file(fs, 5, RelativeOrder::kFamilies, &index), Outcome::kCompleted);
  EXPECT_EQ(index, (Index{1, 2, 4, 3, 5}));
}

TEST(RelativeOrdering, FamiliesReAlignsOnParentLinksThatLeaveTheLayout) {
  // Level 1: S (not followed, but its child stands first in level 2), then
  // Q. Descending from Q the cursor finds S's child: the chain of visited
  // entries is re-aligned to S, and then to Q for Q's child.
  RelFile f(2, 0);
  f.root(3, 4);
  f.block(4, 6, 1);
  f.entry(5, 0, 1, 7, 2);
  f.block(6, 9, 2);
  f.entry(7, 5, 2, -10, 1);  // S
  f.entry(8, 5, 3, 11, 1);   // Q
  f.block(9, 0, 2);
  f.entry(10, 7, 4);  // S's child
  f.entry(11, 8, 5);  // Q's child
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  Index index;
  RelativeWork work;
  EXPECT_EQ(order_file(fs, 5, RelativeOrder::kFamilies, &index, nullptr, &work),
            Outcome::kCompleted);
  EXPECT_EQ(index, (Index{1, 2, 3, 4, 5}));
  EXPECT_EQ(work.realigned, 2);
}

// --- Esc and other keys -------------------------------------------------------

TEST(RelativeOrdering, EscAtThePromptEndsWithNothingWritten) {
  Env env;
  env.fs.put(kRelative, family().b);
  const Bytes before = env.fs.get(kRelative);
  env.console.push(Key::Char(platform::chr::kEsc));
  const Result r = run(env, kFamilyPersons);
  EXPECT_EQ(r.outcome, Outcome::kCancelled);
  EXPECT_TRUE(r.index.empty());
  EXPECT_EQ(env.console.polls(), 0);
  EXPECT_TRUE(env.fs.written().empty());
  EXPECT_EQ(env.fs.get(kRelative), before);
  EXPECT_EQ(env.fs.names().size(), 1u);
}

class EscWhileProcessing : public ::testing::TestWithParam<std::tuple<char, int>> {};

TEST_P(EscWhileProcessing, StopsAtOnce) {
  const auto [order_key, polls_before] = GetParam();
  Env env;
  env.fs.put(kRelative, family().b);
  env.console.push(Key::Char(order_key));
  env.console.push_after_polls(polls_before, Key::Char(platform::chr::kEsc));
  const Result r = run(env, kFamilyPersons);
  EXPECT_EQ(r.outcome, Outcome::kCancelled);
  EXPECT_TRUE(r.index.empty());
  EXPECT_EQ(env.console.polls(), polls_before + 1);  // no entry after the Esc
  EXPECT_EQ(env.console.keys_left(), 0u);
  EXPECT_TRUE(env.fs.written().empty());
}

// Generations order visits 12 entries and families order 10: Esc after the
// first, a middle and the last one.
INSTANTIATE_TEST_SUITE_P(Polls, EscWhileProcessing,
                         ::testing::Values(std::tuple{'1', 0}, std::tuple{'1', 6},
                                           std::tuple{'1', 11}, std::tuple{'2', 0},
                                           std::tuple{'2', 5}, std::tuple{'2', 9}));

TEST(RelativeOrdering, OtherKeysWhileProcessingAreSwallowed) {
  Env env;
  env.fs.put(kRelative, family().b);
  env.console.push(Key::Char('2'));
  env.console.push_after_polls(1, Key::Char('x'));
  env.console.push_after_polls(2, Key::Extended(platform::scan::kF3));
  env.console.push(Key::Char(' '));
  const Result r = run(env, kFamilyPersons);
  EXPECT_EQ(r.outcome, Outcome::kCompleted);
  EXPECT_EQ(r.index, kFamilyFamilies);
  EXPECT_EQ(env.console.keys_left(), 0u);
}

// --- Opening ------------------------------------------------------------------

TEST(RelativeOrdering, AMissingFileIsReportedAndNothingIsAsked) {
  Env env;
  env.console.push(Key::Char(' '));
  const Result r = run(env, 3);
  EXPECT_EQ(r.outcome, Outcome::kFailed);
  EXPECT_TRUE(r.index.empty());
  ASSERT_EQ(env.console.waits().size(), 1u);
  EXPECT_EQ(env.console.waits()[0].message_row.substr(0, 78),
            message(25, "Unable to open file RELATIVE.DAT..."));
  EXPECT_FALSE(env.fs.has(kRelative));
}

TEST(RelativeOrdering, AFileOfAnotherNameFileIsReported) {
  RelFile f = family();
  f.b[rec(1) + 7] ^= 1;
  Env env;
  env.fs.put(kRelative, f.b);
  env.console.push(Key::Char(' '));
  EXPECT_EQ(run(env, kFamilyPersons).outcome, Outcome::kFailed);
  ASSERT_EQ(env.console.waits().size(), 1u);
  EXPECT_EQ(env.console.waits()[0].message_row.substr(0, 78),
            message(23, "Unmatched NAME & RELATIVE Files..."));
}

TEST(RelativeOrdering, AFileThatCannotBeReadToItsEndIsReportedAsUnreadable) {
  // The open reads records 1 and 2; the reading of the trees fails.
  Env env;
  env.fs.put(kRelative, family().b);
  env.fs.fail_block_reads();  // read record by record, so that the reads can fail later
  files::RelativeFile file = files::open_relative_file(env.fs, kRelative, test_stamp());
  ASSERT_EQ(file.failure, files::OpenFailure::kNone);
  env.fs.fail_reads(kRelative);
  RelativeTrees trees;
  const platform::Status s = read_relative_trees(file, &trees);
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.code(), platform::Status::Code::kDamaged);
}

// --- Hostile files ------------------------------------------------------------

// What a broken file leads to.
enum class Verdict {
  kRefused,  // "Invalid RELATIVE File..." before the prompt, nothing built
  kListed,   // completed: `generations` and `families` are the orders
};

struct HostileCase {
  const char* name;
  std::function<void(RelFile&)> damage;
  Verdict verdict;
  Index generations = {};
  Index families = {};
};

void PrintTo(const HostileCase& c, std::ostream* os) {
  *os << c.name;
}

// A deepest level far beyond the family's, so that a looping chain is
// caught as a loop, not as one level too many.
void deepen(RelFile& f) {
  put16(f.b, rec(2) + 6, 30);
}

// The orders of the family when tree 1's level 2 holds no entries: persons
// 9 and 10 come with the persons of no tree.
const Index kWithoutLevel2 = {1, 11, 2, 3, 4, 5, 8, 6, 7, 9, 10, 12};
const Index kWithoutLevel2Families = {1, 2, 4, 3, 5, 8, 6, 7, 9, 10, 11, 12};

// The orders of the family when person 5's entry names nobody of 1 to R:
// 5 is listed with the persons of no tree.
const Index kWithout5 = {1, 11, 2, 3, 4, 8, 6, 7, 9, 10, 5, 12};
const Index kWithout5Families = {1, 2, 4, 3, 8, 6, 9, 7, 5, 10, 11, 12};

const HostileCase kHostile[] = {
    {"LevelZeroLinkZero", [](RelFile& f) { f.root(4, 0); }, Verdict::kRefused},
    {"LevelZeroLinkNegative", [](RelFile& f) { f.root(3, -5); }, Verdict::kRefused},
    {"LevelZeroLinkPastTheEnd", [](RelFile& f) { f.root(4, 23); }, Verdict::kRefused},
    {"LevelZeroLinkToTheLastRecordNumber", [](RelFile& f) { f.root(4, 32767); }, Verdict::kRefused},
    {"LevelZeroLinkToAHeaderRecord", [](RelFile& f) { f.root(3, 2); }, Verdict::kRefused},
    {"LevelZeroLinkToARootRecord", [](RelFile& f) { f.root(3, 4); }, Verdict::kRefused},
    {"NextLevelPastTheEnd", [](RelFile& f) { f.block(17, 400, 2); }, Verdict::kRefused},
    {"LastLevelRunsPastTheEnd", [](RelFile& f) { f.block(20, 0, 3); }, Verdict::kRefused},
    {"LastLevelCountNegative", [](RelFile& f) { f.block(20, 0, -1); }, Verdict::kListed,
     kWithoutLevel2, kWithoutLevel2Families},
    {"LastLevelCountMostNegative", [](RelFile& f) { f.block(20, 0, -32768); }, Verdict::kListed,
     kWithoutLevel2, kWithoutLevel2Families},
    {"LastLevelCountEndingTheLevelStarts", [](RelFile& f) { f.block(20, 0, -22); },
     Verdict::kListed, kWithoutLevel2, kWithoutLevel2Families},
    {"NextLevelPointsBackIntoItsTree",
     [](RelFile& f) {
       f.block(17, 15, 2);  // tree 1, level 1 -> its own level 0 header
     },
     Verdict::kRefused},
    {"LastLevelCountHuge", [](RelFile& f) { f.block(11, 0, 32767); }, Verdict::kRefused},
    {"NextLevelLoopsToItself",
     [](RelFile& f) {
       deepen(f);
       f.block(11, 11, 3);
     },
     Verdict::kRefused},
    {"NextLevelLoopsBack",
     [](RelFile& f) {
       deepen(f);
       f.block(11, 8, 3);
     },
     Verdict::kRefused},
    {"NextLevelLoopsToLevelZero",
     [](RelFile& f) {
       deepen(f);
       f.block(20, 15, 2);
     },
     Verdict::kRefused},
    {"TwoTreesShareALevel", [](RelFile& f) { f.root(4, 5); }, Verdict::kRefused},
    {"ALevelRunsIntoTheNextTree", [](RelFile& f) { f.block(8, 17, 2); }, Verdict::kRefused},
    {"MoreLevelsThanDeepestPlusOne", [](RelFile& f) { put16(f.b, rec(2) + 6, 1); },
     Verdict::kRefused},
    {"DeepestLevelNegative", [](RelFile& f) { put16(f.b, rec(2) + 6, -1); }, Verdict::kRefused},
    {"LastTreeNegative", [](RelFile& f) { put16(f.b, rec(2) + 8, -2); }, Verdict::kRefused},
    {"RootsPastTheEnd", [](RelFile& f) { put16(f.b, rec(2) + 8, 30); }, Verdict::kRefused},
    {"PersonZero", [](RelFile& f) { f.entry(13, 10, 0); }, Verdict::kListed, kWithout5,
     kWithout5Families},
    {"PersonNegative", [](RelFile& f) { f.entry(13, 10, -3); }, Verdict::kListed, kWithout5,
     kWithout5Families},
    {"PersonJustPastR", [](RelFile& f) { f.entry(13, 10, 13); }, Verdict::kListed, kWithout5,
     kWithout5Families},
    {"PersonLargest", [](RelFile& f) { f.entry(13, 10, 32767); }, Verdict::kListed, kWithout5,
     kWithout5Families},
    {"DeepestLevelOverstated", [](RelFile& f) { put16(f.b, rec(2) + 6, 32767); }, Verdict::kListed,
     kFamilyGenerations, kFamilyFamilies},
    {"ExtraRecordsAfterTheTrees", [](RelFile& f) { f.entry(40, 1, 1, 1, 9); }, Verdict::kListed,
     kFamilyGenerations, kFamilyFamilies},
    {"ChildrenBelowTheLastLevel",
     [](RelFile& f) {
       deepen(f);
       f.entry(12, 9, 4, 30, 3);  // D, on tree 0's last level, with 3 children
     },
     Verdict::kListed, kFamilyGenerations, kFamilyFamilies},
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsRefusedOrListedSafely) {
  const HostileCase& c = GetParam();
  RelFile f = family();
  c.damage(f);
  Env env;
  env.fs.put(kRelative, f.b);
  env.console.push(Key::Char('1'));
  const Result r = run(env, kFamilyPersons);
  if (c.verdict == Verdict::kRefused) {
    EXPECT_EQ(r.outcome, Outcome::kFailed);
    EXPECT_TRUE(r.index.empty());
    ASSERT_EQ(env.console.waits().size(), 1u);
    EXPECT_EQ(env.console.waits()[0].message_row.substr(0, 78), kInvalid);
    EXPECT_EQ(env.console.polls(), 0);
  } else {
    EXPECT_EQ(r.outcome, Outcome::kCompleted);
    EXPECT_EQ(r.index, c.generations);
  }
  EXPECT_TRUE(env.fs.written().empty());

  // Both orders on the file alone: the same verdict, the work bounded by the
  // file's records and the persons, and every index a list of 1 to R.
  for (RelativeOrder order : {RelativeOrder::kGenerations, RelativeOrder::kFamilies}) {
    Index index;
    RelativeWork work;
    platform::Status fault;
    const Outcome o = order_file(env.fs, kFamilyPersons, order, &index, &fault, &work);
    EXPECT_LE(work.steps, 4 * (f.records() + kFamilyPersons));
    if (c.verdict == Verdict::kRefused) {
      EXPECT_EQ(o, Outcome::kFailed);
      EXPECT_EQ(fault.code(), platform::Status::Code::kDamaged);
      continue;
    }
    ASSERT_EQ(o, Outcome::kCompleted) << fault.message();
    EXPECT_EQ(index, order == RelativeOrder::kGenerations ? c.generations : c.families);
    Index sorted = index;
    std::sort(sorted.begin(), sorted.end());
    Index all(kFamilyPersons);
    for (int p = 1; p <= kFamilyPersons; ++p) all[p - 1] = static_cast<std::int16_t>(p);
    EXPECT_EQ(sorted, all);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFile, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileFile, ATreeWithAnEmptyLevelZeroListsNobody) {
  // Tree 1's level 0 holds no entry and its block header is the file's last
  // record: families order has no progenitor to start from.
  RelFile f(0, 1);
  f.root(3, 5);
  f.root(4, 7);
  f.block(5, 0, 1);
  f.entry(6, 0, 2);
  f.block(7, 0, 0);
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  for (RelativeOrder order : {RelativeOrder::kGenerations, RelativeOrder::kFamilies}) {
    Index index;
    RelativeWork work;
    EXPECT_EQ(order_file(fs, 3, order, &index, nullptr, &work), Outcome::kCompleted);
    EXPECT_EQ(index, (Index{2, 1, 3}));
    EXPECT_EQ(work.visits, 1);
  }
}

TEST(HostileFile, ANextLevelLinkThatPointsBackIsFollowedAsItStands) {
  // Level 0's block header is record 8 and names record 4 as the next
  // level's: level 0 then ends before it starts (no entries), and level 1
  // is records 5 and 6. Nothing is shared, so nothing is refused, and
  // families order finds no progenitor.
  RelFile f(1, 0);
  f.root(3, 8);
  f.block(4, 0, 2);
  f.entry(5, 9, 2);
  f.entry(6, 9, 3);
  f.block(8, 4, 1);
  f.entry(9, 0, 1, 5, 2);
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  Index index;
  EXPECT_EQ(order_file(fs, 4, RelativeOrder::kGenerations, &index), Outcome::kCompleted);
  EXPECT_EQ(index, (Index{2, 3, 1, 4}));
  EXPECT_EQ(order_file(fs, 4, RelativeOrder::kFamilies, &index), Outcome::kCompleted);
  EXPECT_EQ(index, (Index{1, 2, 3, 4}));
}

TEST(HostileFile, RecordsPastTheLastOneALinkCanNameAreNotRead) {
  RelFile f = family();
  f.grow(40000);
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  Index index;
  RelativeWork work;
  EXPECT_EQ(order_file(fs, kFamilyPersons, RelativeOrder::kGenerations, &index, nullptr, &work),
            Outcome::kCompleted);
  EXPECT_EQ(index, kFamilyGenerations);
  EXPECT_EQ(work.records_read, 32767);
}

TEST(HostileFile, AnEntryOutsideOneToRIsVisitedButListsNobody) {
  RelFile f = family();
  f.entry(9, 6, 0, 12, 1);  // B's entry names person 0; D is still reached
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  Index index;
  RelativeWork work;
  EXPECT_EQ(order_file(fs, kFamilyPersons, RelativeOrder::kFamilies, &index, nullptr, &work),
            Outcome::kCompleted);
  EXPECT_EQ(index, (Index{1, 4, 3, 5, 8, 6, 9, 7, 2, 10, 11, 12}));
  EXPECT_EQ(work.unlisted, 1);
  EXPECT_EQ(work.visits, 10);
}

// 16000 roots that point to one level of 16763 entries: 400 KB that would
// be walked 16000 times over.
TEST(HostileFile, TreesSharingTheirLevelBlocksAreRefusedInWorkOfTheFileSize) {
  constexpr int kRoots = 16000;
  constexpr int kEntries = 16763;
  RelFile f(0, kRoots - 1);
  const int header = 3 + kRoots;
  for (int t = 0; t < kRoots; ++t) f.root(3 + t, header);
  f.block(header, 0, kEntries);
  for (int e = 1; e <= kEntries; ++e) f.entry(header + e, 0, 1 + e % 30000);
  ASSERT_EQ(f.records(), 32766);

  Env env;
  env.fs.put(kRelative, f.b);
  env.console.push(Key::Char(' '));
  const Result r = run(env, 30000);
  EXPECT_EQ(r.outcome, Outcome::kFailed);
  ASSERT_EQ(env.console.waits().size(), 1u);
  EXPECT_EQ(env.console.waits()[0].message_row.substr(0, 78), kInvalid);

  Index index;
  RelativeWork work;
  platform::Status fault;
  EXPECT_EQ(order_file(env.fs, 30000, RelativeOrder::kGenerations, &index, &fault, &work),
            Outcome::kFailed);
  EXPECT_NE(fault.message().find("tree 1 "), std::string::npos) << fault.message();
  EXPECT_EQ(work.records_read, f.records());
  EXPECT_LE(work.steps, 2L * f.records());
  EXPECT_EQ(work.visits, 0);
}

// A chain of next-level links that loops through 32000 headers of a file
// that says its trees are 32767 levels deep: refused at the loop.
TEST(HostileFile, ALoopingChainOfManyLevelsIsRefusedInWorkOfTheFileSize) {
  constexpr int kHeaders = 32000;
  RelFile f(32767, 0);
  f.root(3, 4);
  f.block(4, 6, 1);
  f.entry(5, 0, 1, 7, 1);
  for (int h = 6; h < 4 + kHeaders; ++h) f.block(h, h + 1, 0);
  f.block(4 + kHeaders, 6, 0);  // back to level 1
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  Index index;
  RelativeWork work;
  platform::Status fault;
  EXPECT_EQ(order_file(fs, 1, RelativeOrder::kFamilies, &index, &fault, &work), Outcome::kFailed);
  EXPECT_EQ(fault.code(), platform::Status::Code::kDamaged);
  EXPECT_LE(work.steps, 2L * f.records());
}

// Many small trees under an overstated deepest level: the work follows the
// trees' own levels, not the deepest level.
TEST(HostileFile, ManyTreesUnderAnOverstatedDeepestLevelTakeWorkOfTheFileSize) {
  constexpr int kTrees = 10000;
  RelFile f(32767, kTrees - 1);
  int r = 3 + kTrees;
  for (int t = 0; t < kTrees; ++t) {
    f.root(3 + t, r);
    f.block(r, 0, 1);
    f.entry(r + 1, 0, 1 + t % 50);
    r += 2;
  }
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  for (RelativeOrder order : {RelativeOrder::kGenerations, RelativeOrder::kFamilies}) {
    Index index;
    RelativeWork work;
    EXPECT_EQ(order_file(fs, 50, order, &index, nullptr, &work), Outcome::kCompleted);
    EXPECT_EQ(index.size(), 50u);
    EXPECT_EQ(work.visits, kTrees);
    EXPECT_LE(work.steps, 4L * f.records());
  }
}

// Parent links that send the re-alignment outside the file.
TEST(HostileFile, AParentLinkOutsideTheFileIsRefusedWhileProcessing) {
  RelFile f = family();
  f.entry(12, 500, 4);  // D's parent link
  Env env;
  env.fs.put(kRelative, f.b);
  env.console.push(Key::Char('2'));
  // The key for the message; the keyboard tests while processing do not see it.
  env.console.push_after_polls(1000, Key::Char(' '));
  const Result r = run(env, kFamilyPersons);
  EXPECT_EQ(r.outcome, Outcome::kFailed);
  EXPECT_TRUE(r.index.empty());
  ASSERT_EQ(env.console.waits().size(), 2u);
  EXPECT_EQ(env.console.waits()[1].message_row.substr(0, 78), kInvalid);
  EXPECT_TRUE(env.fs.written().empty());

  // Generations order does not follow parent links.
  Index index;
  EXPECT_EQ(order_file(env.fs, kFamilyPersons, RelativeOrder::kGenerations, &index),
            Outcome::kCompleted);
  EXPECT_EQ(index, kFamilyGenerations);
}

// Level 6 holds many entries whose parent links alternate between two
// chains of entries that never meet the chain of visited entries, so that
// each of them re-aligns all six levels: refused once re-aligning has
// re-read four entries per record.
TEST(HostileFile, EndlessReAligningIsRefusedInWorkOfTheFileSize) {
  constexpr int kLevels = 7;
  constexpr int kBottom = 200;
  RelFile f(kLevels - 1, 0);
  f.root(3, 4);
  // Levels 0 to 5: entries c, z, y; c has one child, z and y chain upwards.
  int header = 4;
  std::vector<int> c(kLevels), z(kLevels), y(kLevels);
  for (int j = 0; j < kLevels - 1; ++j) {
    c[j] = header + 1;
    z[j] = header + 2;
    y[j] = header + 3;
    f.block(header, header + 4, 3);
    header += 4;
  }
  for (int j = 0; j < kLevels - 1; ++j) {
    const int first_child = j + 1 < kLevels - 1 ? c[j + 1] : header + 1;
    f.entry(c[j], j == 0 ? 0 : c[j - 1], 1, first_child, j + 1 < kLevels - 1 ? 1 : 255);
    f.entry(z[j], j == 0 ? 0 : z[j - 1], 2, -1000, 0);
    f.entry(y[j], j == 0 ? 0 : y[j - 1], 3, -1000, 0);
  }
  f.block(header, 0, kBottom);
  for (int e = 1; e <= kBottom; ++e) f.entry(header + e, e % 2 ? z[5] : y[5], 4);
  platform::MemoryFileSystem fs;
  fs.put(kRelative, f.b);
  Index index;
  RelativeWork work;
  platform::Status fault;
  EXPECT_EQ(order_file(fs, 4, RelativeOrder::kFamilies, &index, &fault, &work), Outcome::kFailed);
  EXPECT_NE(fault.message().find("re-aligning"), std::string::npos) << fault.message();
  EXPECT_EQ(work.realigned, 4L * f.records() + 1);
  EXPECT_LE(work.steps, 8L * f.records());
  EXPECT_TRUE(index.empty());
}

TEST(HostileFile, ANegativeDeepestLevelOnAnOpenFileIsRefused) {
  platform::MemoryFileSystem fs;
  fs.put(kRelative, family().b);
  files::RelativeFile file = files::open_relative_file(fs, kRelative, test_stamp());
  ASSERT_EQ(file.failure, files::OpenFailure::kNone);
  file.header.deepest_level = -1;
  Index index;
  platform::Status fault;
  EXPECT_EQ(
      order_relatives(file, kFamilyPersons, RelativeOrder::kGenerations, nullptr, &index, &fault),
      Outcome::kFailed);
  EXPECT_EQ(fault.code(), platform::Status::Code::kDamaged);
}

// --- The sample family ----------------------------------------------------------

// The orders worked out from the file's bytes as the layout describes the
// trees: level blocks after their block headers, and each followed entry's
// children as the run its first-child link and child count name.
struct Reference {
  const Bytes& b;
  int persons;
  Index order;
  std::vector<bool> seen;
  int not_followed = 0;  // entries with a negative first-child link

  int field(int r, int offset) const { return get16(b, rec(r) + offset); }
  int children(int r) const { return b[rec(r) + 10]; }

  void list(int p) {
    if (p < 1 || p > persons || seen[p]) return;
    seen[p] = true;
    order.push_back(static_cast<std::int16_t>(p));
  }
  // The entries of each level of the tree whose level 0 starts at `header`.
  std::vector<std::vector<int>> levels(int header) const {
    std::vector<std::vector<int>> out;
    for (;;) {
      const int next = field(header, 6);
      const int last = next > 0 ? next - 1 : header + field(header, 8);
      out.emplace_back();
      for (int x = header + 1; x <= last; ++x) out.back().push_back(x);
      if (next <= 0) return out;
      header = next;
    }
  }
  void descend(int entry) {
    list(field(entry, 4));
    const int first = field(entry, 8);
    if (first <= 0) return;
    for (int x = first; x < first + children(entry); ++x) descend(x);
  }
  Index build(RelativeOrder order_mode) {
    seen.assign(persons + 1, false);
    order.clear();
    not_followed = 0;
    const int trees = field(2, 8) + 1;
    for (int t = 0; t < trees; ++t) {
      const auto tree = levels(field(3 + t, 10));
      for (const auto& level : tree) {
        for (int x : level) not_followed += field(x, 8) < 0;
      }
      if (order_mode == RelativeOrder::kGenerations) {
        for (const auto& level : tree) {
          for (int x : level) list(field(x, 4));
        }
      } else {
        descend(tree[0][0]);
      }
    }
    for (int p = 1; p <= persons; ++p) list(p);
    return order;
  }
};

class SampleFamily : public ::testing::TestWithParam<int> {};

TEST_P(SampleFamily, BothOrdersMatchTheReference) {
  Env env;
  const sample::SampleNames names = sample::sample_names("");
  sample::SampleSummary summary;
  ASSERT_TRUE(sample::write_sample_family(env.fs, names, GetParam(), &summary).ok());
  ASSERT_GT(summary.deepest_level, 0);
  ASSERT_GT(summary.persons_in_two_trees, 0);
  ASSERT_GT(summary.persons_in_no_tree, 0);
  const Bytes bytes = env.fs.get(names.relative);
  files::NameHeader header = name_header(summary.persons);
  header.stamp = summary.stamp;

  for (const auto& [key, order] :
       {std::pair{'1', RelativeOrder::kGenerations}, std::pair{'2', RelativeOrder::kFamilies}}) {
    Reference reference{bytes, summary.persons, {}, {}};
    const Index expected = reference.build(order);
    ASSERT_GT(reference.not_followed, 0);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(summary.persons));

    env.console.push(Key::Char(key));
    const int polls_before = env.console.polls();
    Index index;
    EXPECT_EQ(relative_ordering(env.form, env.fs, names.relative, header, &index),
              Outcome::kCompleted);
    EXPECT_EQ(index, expected) << key;

    // The same on the open file, with the work it took.
    files::RelativeFile file = files::open_relative_file(env.fs, names.relative, summary.stamp);
    Index again;
    RelativeWork work;
    EXPECT_EQ(order_relatives(file, summary.persons, order, nullptr, &again, nullptr, &work),
              Outcome::kCompleted);
    EXPECT_EQ(again, expected);
    EXPECT_EQ(work.records_read, summary.relative_records);
    EXPECT_EQ(work.realigned, 0);
    EXPECT_EQ(work.unlisted, 0);
    EXPECT_EQ(env.console.polls() - polls_before, work.visits);
    EXPECT_LE(work.visits, summary.relative_records);
    EXPECT_LE(work.steps, 4L * (summary.relative_records + summary.persons));
  }
  EXPECT_EQ(env.fs.get(names.relative), bytes);
}

INSTANTIATE_TEST_SUITE_P(Sets, SampleFamily,
                         ::testing::Values(sample::kSamplePersons, sample::kLargeSamplePersons),
                         [](const auto& info) {
                           return std::string(info.param == sample::kSamplePersons ? "Standard"
                                                                                   : "Large");
                         });

}  // namespace
}  // namespace indexgen
