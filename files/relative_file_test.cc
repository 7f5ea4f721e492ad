#include "files/relative_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/test_fixtures.h"

namespace files {
namespace {

using testing::Bytes;
using testing::Env;
using testing::put16;

const FileStamp kNameStamp = make_stamp(0x2211, 0x4433, 0x6655);  // testing::kStamp

// Byte offset of record r (12-byte records from 1).
std::size_t rec(int r) {
  return 12u * (r - 1);
}

TEST(RelativeFileOpen, ReadsOfRecordsOutsideTheFileFail) {
  Env env;
  env.fs.put("RELATIVE.DAT", testing::one_relative_tree());
  RelativeFile f = env.open_relative("RELATIVE.DAT", kNameStamp);
  ASSERT_TRUE(f.status.ok());
  RelativeRecord r;
  r.person = 77;
  EXPECT_EQ(read_relative_record(f, 0, &r).code(), platform::Status::Code::kNoRecord);
  EXPECT_EQ(read_relative_record(f, -3, &r).code(), platform::Status::Code::kNoRecord);
  EXPECT_EQ(read_relative_record(f, 9, &r).code(), platform::Status::Code::kShortRecord);
  EXPECT_EQ(r.person, 77);
}

TEST(RelativeFileOpen, LastTreeZeroHoldsOneTreeAtRecordThree) {
  Env env;
  Bytes b = testing::one_relative_tree();
  b.resize(rec(4));  // header records and one root record only
  env.fs.put("RELATIVE.DAT", b);
  RelativeFile f = env.open_relative("RELATIVE.DAT", kNameStamp);
  EXPECT_TRUE(f.status.ok());
}

// --- The layout walk ---------------------------------------------------------

// What a walk did, as one line: "t0" a tree, "L1@6" level 1's block header,
// "e7<5" an entry and the entry its parent link names, "done" a tree walked
// whole, "!taken 4" a problem at a record, "~back 6:4" a departure at a
// record and its link.
struct Recorder : RelativeWalker {
  std::string log;
  bool go_on = false;

  void add(const std::string& s) { log += (log.empty() ? "" : " ") + s; }
  void tree(int t, long, int) override { add("t" + std::to_string(t)); }
  void level(int, int level, long header, const RelativeRecord&) override {
    add("L" + std::to_string(level) + "@" + std::to_string(header));
  }
  void entry(const RelativeEntry& e) override {
    add("e" + std::to_string(e.record) + (e.parent ? "<" + std::to_string(e.parent) : ""));
  }
  void tree_done(int, int) override { add("done"); }
  bool problem(const RelativeProblem& p) override {
    static const char* const kNames[] = {"nolevel0", "outside", "taken", "levels"};
    add(std::string("!") + kNames[static_cast<int>(p.kind)] + " " + std::to_string(p.record));
    return go_on;
  }
  void departure(const RelativeDeparture& d) override {
    static const char* const kNames[] = {"back", "count", "parent", "child"};
    add(std::string("~") + kNames[static_cast<int>(d.kind)] + " " + std::to_string(d.record) + ":" +
        std::to_string(d.link));
  }
};

// The records of `bytes` as the walk takes them, and its header.
std::pair<RelativeHeader, RelativeRecords> in_memory(const Bytes& bytes) {
  platform::MemoryFileSystem fs;
  fs.put("RELATIVE.DAT", bytes);
  RelativeFile f = open_relative_file(fs, "RELATIVE.DAT", kNameStamp);
  RelativeRecords records;
  EXPECT_TRUE(f.status.ok()) << f.status.message();
  if (f.file) {
    EXPECT_TRUE(read_relative_records(*f.file, &records).ok());
  }
  return {f.header, records};
}

TEST(RelativeWalk, VisitsTreesLevelsAndEntriesInFileOrderAndReportsEachProblemOnce) {
  using testing::RelativeBytes;
  struct Case {
    const char* what;
    void (*change)(RelativeBytes& f);
    std::string log;
    std::string text;  // the first problem's text; empty: Ok
  } cases[] = {
      {"sound", [](RelativeBytes&) {}, "t0 L0@4 e5 L1@6 e7<5 e8<5 done", ""},
      {"no level-0 link", [](RelativeBytes& f) { f.root(3, 0); }, "t0 !nolevel0 0",
       "tree 0 (root record 3): level-0 link 0 names no record"},
      {"level 0 outside", [](RelativeBytes& f) { f.root(3, 300); }, "t0 !outside 300",
       "tree 0 (root record 3): level 0, block header 300 lies outside the file (8 records)"},
      {"level 0 on a header record", [](RelativeBytes& f) { f.root(3, 2); }, "t0 !taken 2",
       "tree 0 (root record 3): level 0, block header 2 is already a header, a root record or "
       "part of a level"},
      {"level 0 on its root record", [](RelativeBytes& f) { f.root(3, 3); }, "t0 !taken 3",
       "tree 0 (root record 3): level 0, block header 3 is already a header, a root record or "
       "part of a level"},
      {"a level chain that loops",
       [](RelativeBytes& f) {
         put16(f.b, RelativeBytes::at(2) + 6, 2);
         f.block(6, 4, 2);
       },
       "t0 L0@4 e5 ~back 6:4 L1@6 !taken 4",
       "tree 0 (root record 3): level 2, block header 4 is already a header, a root record or "
       "part of a level"},
      {"more levels than the deepest + 1", [](RelativeBytes& f) { f.block(6, 7, 2); },
       "t0 L0@4 e5 L1@6 !levels 6",
       "tree 0 (root record 3): more levels than the deepest level 1 + 1"},
      {"entries past the end", [](RelativeBytes& f) { f.block(6, 0, 5); },
       "t0 L0@4 e5 L1@6 e7<5 e8<5 !outside 9",
       "tree 0 (root record 3): level 1, entry 9 lies outside the file (8 records)"},
      {"a negative entry count", [](RelativeBytes& f) { f.block(6, 0, -1); },
       "t0 L0@4 e5 ~count 6:-1 L1@6 done", ""},
      {"parent links that name no entry above",
       [](RelativeBytes& f) {
         f.entry(7, 99, 2, -1);
         f.entry(8, 6, 3, 0, 200);
       },
       "t0 L0@4 e5 L1@6 ~parent 7:99 e7 ~parent 8:6 e8 done", ""},
      {"a first-child link outside", [](RelativeBytes& f) { f.entry(5, 0, 1, 70, 2); },
       "t0 L0@4 ~child 5:70 e5 L1@6 e7<5 e8<5 done", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RelativeBytes f(1, 0);
    f.b = testing::one_relative_tree();
    c.change(f);
    const auto [header, records] = in_memory(f.b);
    Recorder r;
    long steps = 0;
    const platform::Status s = walk_relative_trees(header, records, r, &steps);
    EXPECT_EQ(r.log, c.log);
    if (c.text.empty()) {
      EXPECT_TRUE(s.ok()) << s.message();
    } else {
      EXPECT_EQ(s.code(), platform::Status::Code::kDamaged);
      EXPECT_EQ(s.message(), c.text);
    }
    // One step per block header and entry taken or refused.
    EXPECT_LE(steps, records.size());
  }
}

// Trees that share their level blocks: the second tree is refused where it
// meets the first tree's block; a walker may stop there or go on.
TEST(RelativeWalk, AWalkerStopsAtAProblemOrGoesOnWithTheNextTree) {
  testing::RelativeBytes f(0, 2);
  f.root(3, 6);
  f.root(4, 6);
  f.root(5, 8);
  f.block(6, 0, 1);
  f.entry(7, 0, 1);
  f.block(8, 0, 1);
  f.entry(9, 0, 2);
  const auto [header, records] = in_memory(f.b);
  for (bool go_on : {false, true}) {
    SCOPED_TRACE(go_on);
    Recorder r;
    r.go_on = go_on;
    const platform::Status s = walk_relative_trees(header, records, r);
    EXPECT_EQ(r.log, go_on ? "t0 L0@6 e7 done t1 !taken 6 t2 L0@8 e9 done"
                           : "t0 L0@6 e7 done t1 !taken 6");
    EXPECT_EQ(s.message(),
              "tree 1 (root record 4): level 0, block header 6 is already a header, a root "
              "record or part of a level");
  }
}

// A tree refused half-way holds none of its records: the next tree, whose
// records its level ran over, is walked as if it had not been there. A
// record is given back once only, so trees that all run over the same
// records cannot make the walk take each of them again and again.
TEST(RelativeWalk, ARefusedTreeGivesBackWhatItTookOnce) {
  testing::RelativeBytes f(0, 1);
  f.root(3, 5);
  f.root(4, 7);
  f.block(5, 0, 10);  // entries 6 to 15 of a file of 9 records
  f.entry(6, 0, 1);
  f.block(7, 0, 2);
  f.entry(8, 0, 2);
  f.entry(9, 0, 3);
  const auto [header, records] = in_memory(f.b);
  Recorder r;
  r.go_on = true;
  const platform::Status s = walk_relative_trees(header, records, r);
  EXPECT_EQ(r.log, "t0 L0@5 e6 e7 e8 e9 !outside 10 t1 L0@7 e8 e9 done");
  EXPECT_EQ(s.code(), platform::Status::Code::kDamaged);

  // 200 trees whose level 0 runs from record 203 over the whole file.
  constexpr int kTrees = 200;
  testing::RelativeBytes g(0, kTrees - 1);
  for (int t = 0; t < kTrees; ++t) g.root(3 + t, 3 + kTrees);
  g.block(3 + kTrees, 0, 30000);
  g.entry(3 + kTrees + 1000, 0, 1);  // the file ends here
  const auto [many_header, many_records] = in_memory(g.b);
  Recorder m;
  m.go_on = true;
  long steps = 0;
  walk_relative_trees(many_header, many_records, m, &steps);
  EXPECT_EQ(m.log.substr(0, 9), "t0 L0@203");
  EXPECT_NE(m.log.find("t1 L0@203"), std::string::npos);      // given back once
  EXPECT_NE(m.log.find("t2 !taken 203"), std::string::npos);  // and no more
  EXPECT_LE(steps, 2 * static_cast<long>(many_records.size()) + kTrees);
}

TEST(RelativeWalk, RootRecordsPastWhatALinkCanNameAreRefusedBeforeAnyTree) {
  RelativeHeader header;
  header.last_tree = 10;
  const RelativeRecords records(9);  // records 1 to 8
  Recorder r;
  const platform::Status s = walk_relative_trees(header, records, r);
  EXPECT_EQ(s.message(), "root records run to record 13, past the 8 records a link can name");
  EXPECT_EQ(r.log, "");
}

TEST(RelativeFamilies, GiveEachTreesProgenitorAndItsParentChildPairsInFileOrder) {
  // Tree 0: person 1 with children 2 and 3. Tree 1: person 4 with child 5
  // and grandchild 6, and a second level-0 entry (person 7) that is no
  // progenitor. Tree 2 shares tree 1's level 0.
  testing::RelativeBytes f(2, 2);
  f.root(3, 6);
  f.root(4, 11);
  f.root(5, 11);
  f.block(6, 8, 0);
  f.entry(7, 0, 1, 9, 2);
  f.block(8, 0, 2);
  f.entry(9, 7, 2);
  f.entry(10, 7, 3);
  f.block(11, 14, 0);
  f.entry(12, 0, 4, 15, 1);
  f.entry(13, 0, 7);
  f.block(14, 16, 0);
  f.entry(15, 12, 5, 17, 1);
  f.block(16, 0, 1);
  f.entry(17, 15, 6);
  const auto [header, records] = in_memory(f.b);
  std::vector<RelativeFamilies> trees;
  const platform::Status s = relative_families(header, records, &trees);
  EXPECT_EQ(s.code(), platform::Status::Code::kDamaged);  // tree 2
  ASSERT_EQ(trees.size(), 2u);
  EXPECT_EQ(trees[0].tree, 0);
  EXPECT_EQ(trees[0].progenitor, 1);
  EXPECT_EQ(trees[0].pairs, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
  EXPECT_EQ(trees[1].tree, 1);
  EXPECT_EQ(trees[1].progenitor, 4);
  EXPECT_EQ(trees[1].pairs, (std::vector<std::pair<int, int>>{{4, 5}, {5, 6}}));
}

}  // namespace
}  // namespace files
