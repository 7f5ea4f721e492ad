/*
 * Tests descent_pairs on RELATIVE files built record by record. The walk helper stores the bytes
 * under a file name, opens them as a RELATIVE file and returns the status, pairs and warnings for
 * the test to compare. The cases are a sound tree, a parent link that names no entry above, and
 * trees whose layout is broken beside one that must survive.
 */
#include "family/family_descent.h"

#include <gtest/gtest.h>

#include <functional>

#include "files/test_fixtures.h"

namespace family {
namespace {

using files::testing::RelativeBytes;

struct Walk {
  platform::Status status;
  std::vector<ParentChild> pairs;
  std::vector<std::string> warnings;
};

// A file that does not open comes back as its status with no pairs, so a test has to check the
// status before it trusts an empty list.
Walk walk(const files::testing::Bytes& bytes) {
  files::testing::Env env;
  env.fs.put("RELATIVE.DAT", bytes);
  files::RelativeFile file =
      env.open_relative("RELATIVE.DAT", files::get_stamp(files::testing::kStamp, 0));
  Walk w;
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

// Entry 7 names entry 5 in the level above, which gives the pair {1, 2}. Entry 8 names entry 7
// beside it, so person 3 gets no parent, while the rest of the tree is kept.
TEST(GedcomDescent, AParentLinkThatNamesNoEntryAboveLosesThatParentOnly) {
  RelativeBytes f(1, 0);
  f.root(3, 4);
  f.block(4, 6, 1);
  f.entry(5, 0, 1, 7, 2);
  f.block(6, 0, 2);
  f.entry(7, 5, 2);
  f.entry(8, 7, 3);  // names an entry of its own level
  const Walk w = walk(f.b);
  ASSERT_TRUE(w.status.ok()) << w.status.message();
  EXPECT_EQ(w.pairs, (std::vector<ParentChild>{{1, 2}}));
  EXPECT_EQ(w.warnings, std::vector<std::string>{
                            "RELATIVE file, tree 0: the parent link 7 of entry 8 names no entry "
                            "of the level above; that person's parent is left out"});
}

// Tree 0 (from record 24 on, after tree 1) is broken in each case; tree 1
// (records 20 to 23, person 7 with child 8) keeps its pair.
TEST(GedcomDescent, LeavesOutATreeThatBreaksTheLayoutAndEnds) {
  // Each function changes a file in which both trees are sound, writing over records of tree 0 or
  // its root.
  const struct {
    const char* what;
    std::function<void(RelativeBytes&)> tree0;
  } cases[] = {
      {"a next-level chain that loops",
       [](RelativeBytes& f) {
         f.block(24, 26, 1);
         f.entry(25, 0, 1, 27, 1);
         f.block(26, 24, 1);  // back to level 0's header
         f.entry(27, 25, 2);
       }},
      {"a level-0 link of 0", [](RelativeBytes& f) { f.root(3, 0); }},
      {"a level outside the file", [](RelativeBytes& f) { f.root(3, 30000); }},
      {"entries past the end of the file", [](RelativeBytes& f) { f.block(24, 0, 2000); }},
      {"a level that is tree 1's", [](RelativeBytes& f) { f.root(3, 20); }},
      {"more levels than the deepest level allows",
       [](RelativeBytes& f) {
         // Three levels, at records 24, 26 and 28, where tree 1, which is kept, has two.
         f.block(24, 26, 1);
         f.entry(25, 0, 1, 27, 1);
         f.block(26, 28, 1);
         f.entry(27, 25, 2, 29, 1);
         f.block(28, 0, 1);
         f.entry(29, 27, 3);
       }},
  };
  for (const auto& c : cases) {
    RelativeBytes f(1, 1);
    f.root(3, 24);
    f.root(4, 20);
    f.block(20, 22, 1);
    f.entry(21, 0, 7, 23, 1);
    f.block(22, 0, 1);
    f.entry(23, 21, 8);
    f.block(24, 0, 1);
    f.entry(25, 0, 1);
    // Has to come after the sound records are written, or they would undo the damage. In the
    // looping and the too deep case, entries 25 and 27 link persons 1 and 2, and that pair must
    // not show up in the result.
    c.tree0(f);
    const Walk w = walk(f.b);
    ASSERT_TRUE(w.status.ok()) << c.what << ": " << w.status.message();
    // Shared levels: the first tree that takes them keeps them, the other is left out.
    EXPECT_EQ(w.pairs, (std::vector<ParentChild>{{7, 8}})) << c.what;
    // One warning for the whole broken tree, however many of its records are affected.
    ASSERT_EQ(w.warnings.size(), 1u) << c.what;
    EXPECT_NE(w.warnings[0].find("descent is left out"), std::string::npos) << w.warnings[0];
  }
}

}  // namespace
}  // namespace family
