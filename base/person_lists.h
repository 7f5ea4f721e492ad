// Values listed by person in one flat list, for the links of a family
// (marriages, parents, children, trees) without a vector for each person.
//
//   at       person p's values run from values[at[p]] up to values[at[p + 1]]
//   values   each person's in the order of the pairs they came from
//
// Persons are numbered from 0 to `persons` - 1; a pair of another person is
// the caller's fault.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace base {

// Places the values of (person, value) pairs in one list.
template <typename T>
void place_by_person(const std::vector<std::pair<int, T>>& pairs, std::size_t persons,
                     std::vector<int>* at, std::vector<T>* values) {
  at->assign(persons + 1, 0);
  for (const auto& [p, v] : pairs) ++(*at)[static_cast<std::size_t>(p) + 1];
  for (std::size_t p = 1; p <= persons; ++p) (*at)[p] += (*at)[p - 1];
  values->resize(pairs.size());
  std::vector<int> next(at->begin(), at->end() - 1);
  for (const auto& [p, v] : pairs) (*values)[next[static_cast<std::size_t>(p)]++] = v;
}

// Person p's values; none for a person outside the lists.
template <typename T>
std::span<const T> listed_for(const std::vector<int>& at, const std::vector<T>& values, int p) {
  if (p < 0 || static_cast<std::size_t>(p) + 1 >= at.size()) return {};
  return std::span<const T>(values).subspan(static_cast<std::size_t>(at[p]),
                                            static_cast<std::size_t>(at[p + 1] - at[p]));
}

}  // namespace base
