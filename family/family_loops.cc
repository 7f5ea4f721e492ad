/*
 * Numbers the strongly connected components of the descent graph in one depth-first walk. The
 * vector calls stands in for recursion, holding each open person with the next child to try, while
 * stack holds persons not yet given a component. A component is numbered when its first-reached
 * person is finished, so descendants outside it already have lower numbers.
 */
#include "family/family_loops.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace family {

std::vector<int> descent_components(int persons, const std::vector<std::vector<int>>& children) {
  std::vector<int> index(persons + 1, -1), low(persons + 1, 0), component(persons + 1, -1);
  std::vector<char> on_stack(persons + 1, 0);
  std::vector<int> stack;
  std::vector<std::pair<int, std::size_t>> calls;  // (person, next edge)
  int counter = 0, components_found = 0;
  for (int start = 1; start <= persons; ++start) {
    if (index[start] >= 0) continue;
    calls.push_back({start, 0});
    index[start] = low[start] = counter++;
    stack.push_back(start);
    on_stack[start] = 1;
    while (!calls.empty()) {
      auto& [v, edge] = calls.back();
      if (edge < children[v].size()) {
        const int w = children[v][edge++];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          on_stack[w] = 1;
          calls.push_back({w, 0});
        } else if (on_stack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      // Copied because v refers into calls and is gone after pop_back.
      const int done = v;
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
      // Nobody below done reaches an earlier person still on the stack, so everyone from done
      // upwards forms one component.
      if (low[done] == index[done]) {
        int w = 0;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = 0;
          component[w] = components_found;
        } while (w != done);
        ++components_found;
      }
    }
  }
  return component;
}

}  // namespace family
