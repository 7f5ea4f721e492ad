// The loops of descent: someone who is his or her own ancestor through the
// trees. The persons are the nodes of the graph "parent -> child", and a
// loop is a strongly connected component of more than one person (or a
// person who is his or her own child). Found by Tarjan's algorithm with its
// own stack instead of recursion, so that no family is too deep for it.
#pragma once

#include <vector>

namespace family {

// For each person 1 to `persons`, the number of the strongly connected
// component it lies in (index 0 unused); `children[p]` lists the children of
// person p (every entry 1 to `persons`). Two persons share a number exactly
// when each descends from the other.
std::vector<int> descent_components(int persons, const std::vector<std::vector<int>>& children);

}  // namespace family
