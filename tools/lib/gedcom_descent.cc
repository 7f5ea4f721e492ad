#include "tools/lib/gedcom_descent.h"

#include "indexgen/relative_ordering.h"

namespace tools {

// For now the layout of the relative index: each record is part of at most
// one level of one tree, and a child's parent link names an entry of the
// level above.
platform::Status descent_pairs(files::RelativeFile& file, std::vector<ParentChild>* pairs,
                               std::vector<std::string>* warnings) {
  (void)warnings;
  indexgen::RelativeTrees trees;
  const platform::Status s = indexgen::read_relative_trees(file, &trees);
  if (!s.ok()) return s;
  const auto& recs = trees.records;
  for (int start : trees.tree_levels) {
    const int* levels = &trees.level_starts[start];
    for (int j = 1; levels[j] != 0 && levels[j + 1] != 0; ++j) {
      const int above_first = levels[j - 1], above_last = levels[j] - 2;
      for (int n = levels[j]; n <= levels[j + 1] - 2; ++n) {
        const int parent = recs[n].parent;
        if (parent < above_first || parent > above_last) continue;
        pairs->push_back({recs[parent].person, recs[n].person});
      }
    }
  }
  return platform::Status::Ok();
}

}  // namespace tools
