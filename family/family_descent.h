// The descent of the GEDCOM export: the parent-child pairs of every tree of
// the RELATIVE file, as person numbers, in tree order, taken on the files'
// one layout walk (files/relative_file.h): a pair is an entry and the entry
// its parent link names in the level above.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "family/family_files.h"
#include "files/relative_file.h"
#include "platform/status.h"

namespace family {

// Appends the pairs of the open `file` to `pairs`. A tree that breaks the
// layout (the walk's problems: loops, shared blocks, links outside the file)
// is left out with one warning, and the other trees are kept; so is the
// parent of an entry whose parent link names no entry above. A read failure,
// or a file that cannot be walked at all, is returned.
// `members` (when given) gets every entry of the trees kept, {tree, person}.
platform::Status descent_pairs(files::RelativeFile& file, std::vector<ParentChild>* pairs,
                               std::vector<std::string>* warnings,
                               std::vector<std::pair<int, int>>* members = nullptr);

}  // namespace family
