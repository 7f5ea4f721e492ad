/*
 * Checks the parent-child pairs taken from the trees of a RELATIVE file built in memory. walk()
 * stores the bytes, opens them and gathers status, pairs and warnings in one Walk. The first test
 * reads an intact tree; the second damages one tree in six ways and expects the walk to end with
 * the other pair intact.
 */
#include "tools/lib/gedcom_descent.h"

#include <gtest/gtest.h>

#include <functional>

#include "files/test_fixtures.h"

namespace tools {
namespace {

using files::testing::RelativeBytes;

struct Walk {
  platform::Status status;
  std::vector<ParentChild> pairs;
  std::vector<std::string> warnings;
};

Walk walk(const files::testing::Bytes& bytes) {
  files::testing::Env env;
  env.fs.put("RELATIVE.DAT", bytes);
  files::RelativeFile file =
      env.open_relative("RELATIVE.DAT", files::get_stamp(files::testing::kStamp, 0));
  Walk w;
  // A file that does not open hands its own status on, so the tests' status check fails with the
  // reason instead of reaching the walk.
  if (!file.file) {
    w.status = file.status;
    return w;
  }
  w.status = descent_pairs(file, &w.pairs, &w.warnings);
  return w;
}

TEST(GedcomDescent, GivesEveryParentChildPairInTreeOrder) {
  const Walk w = walk(files::testing::one_relative_tree());
  ASSERT_TRUE(w.status.ok()) << w.status.message();
  EXPECT_EQ(w.pairs, (std::vector<ParentChild>{{1, 2}, {1, 3}}));
  EXPECT_TRUE(w.warnings.empty());
}

// Tree 0 is broken in each case; tree 1 (records 20 to 23, person 7 with
// child 8) keeps its pair.
TEST(GedcomDescent, LeavesOutATreeThatBreaksTheLayoutAndEnds) {
  const struct {
    const char* what;
    std::function<void(RelativeBytes&)> tree0;
  } cases[] = {
      {"a next-level chain that loops",
       [](RelativeBytes& f) {
         f.block(5, 7, 1);
         f.entry(6, 0, 1, 8, 1);
         f.block(7, 5, 1);  // back to level 0's header
         f.entry(8, 6, 2);
       }},
      {"a level-0 link of 0", [](RelativeBytes& f) { f.root(3, 0); }},
      {"a level outside the file", [](RelativeBytes& f) { f.root(3, 30000); }},
      {"entries past the end of the file", [](RelativeBytes& f) { f.block(5, 0, 2000); }},
      {"a level that is tree 1's", [](RelativeBytes& f) { f.root(3, 20); }},
      {"more levels than the deepest level allows",
       [](RelativeBytes& f) {
         f.block(5, 7, 1);
         f.entry(6, 0, 1, 8, 1);
         f.block(7, 9, 1);
         f.entry(8, 6, 2, 10, 1);
         f.block(9, 0, 1);
         f.entry(10, 8, 3);
       }},
  };
  for (const auto& c : cases) {
    RelativeBytes f(1, 1);
    // Both trees start intact: the root in record 3 leads to the header in record 5, the one in
    // record 4 to record 20. Each case then overwrites only what it breaks.
    f.root(3, 5);
    f.root(4, 20);
    f.block(5, 0, 1);
    f.entry(6, 0, 1);
    f.block(20, 22, 1);
    f.entry(21, 0, 7, 23, 1);
    f.block(22, 0, 1);
    f.entry(23, 21, 8);
    c.tree0(f);
    const Walk w = walk(f.b);
    ASSERT_TRUE(w.status.ok()) << c.what << ": " << w.status.message();
    // Shared levels: the first tree that takes them keeps them, the other is left out.
    EXPECT_EQ(w.pairs, (std::vector<ParentChild>{{7, 8}})) << c.what;
    // In the shared-level case tree 0 takes records 20 to 23 and tree 1 is the one left out, so
    // the warning is matched without a tree number.
    ASSERT_EQ(w.warnings.size(), 1u) << c.what;
    EXPECT_NE(w.warnings[0].find("of the RELATIVE file"), std::string::npos) << w.warnings[0];
  }
}

}  // namespace
}  // namespace tools
