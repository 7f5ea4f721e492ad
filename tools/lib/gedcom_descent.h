// The descent of the GEDCOM export: the parent-child pairs of every tree of
// the RELATIVE file, as person numbers, in tree order. Only this function
// knows how the trees are walked.
#pragma once

#include <string>
#include <vector>

#include "files/relative_file.h"
#include "platform/status.h"
#include "tools/lib/gedcom_export.h"

namespace tools {

// Appends the pairs of the open `file` to `pairs`. A tree that breaks the
// layout is left out with one warning; a read failure, or a file that breaks
// it as a whole, is returned.
platform::Status descent_pairs(files::RelativeFile& file, std::vector<ParentChild>* pairs,
                               std::vector<std::string>* warnings);

}  // namespace tools
