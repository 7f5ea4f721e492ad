#include "family/family_links.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "family/family_dates.h"
#include "files/misc_file.h"

namespace family {

namespace {

// Places the values of (person, value) pairs in one list, each person's
// in the order of the pairs: person p's from (*at)[p] up to (*at)[p + 1].
void place(const std::vector<std::pair<int, int>>& pairs, std::size_t persons, std::vector<int>* at,
           std::vector<int>* values) {
  at->assign(persons + 1, 0);
  for (const auto& [p, v] : pairs) ++(*at)[static_cast<std::size_t>(p) + 1];
  for (std::size_t p = 1; p <= persons; ++p) (*at)[p] += (*at)[p - 1];
  values->resize(pairs.size());
  std::vector<int> next(at->begin(), at->end() - 1);
  for (const auto& [p, v] : pairs) (*values)[next[static_cast<std::size_t>(p)]++] = v;
}

std::span<const int> list_of(const std::vector<int>& at, const std::vector<int>& values, int p) {
  if (p < 0 || static_cast<std::size_t>(p) + 1 >= at.size()) return {};
  return std::span<const int>(values).subspan(static_cast<std::size_t>(at[p]),
                                              static_cast<std::size_t>(at[p + 1] - at[p]));
}

}  // namespace

FamilyLinks::FamilyLinks(const FamilyFiles& files) : files_(files) {
  const std::size_t persons = files.person.size();
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t m = 1; m < files.marriage.size(); ++m) {
    if (!files.marriage[m]) continue;
    const int a = files.marriage[m]->spouse;
    const int b = files.marriage[m]->other_spouse;
    if (files.holds(a)) pairs.emplace_back(a, static_cast<int>(m));
    if (b != a && files.holds(b)) pairs.emplace_back(b, static_cast<int>(m));
  }
  place(pairs, persons, &marriage_at_, &marriages_);
  for (std::size_t p = 0; p < persons; ++p) {
    const auto first = marriages_.begin() + marriage_at_[p];
    const auto last = marriages_.begin() + marriage_at_[p + 1];
    if (last - first < 2) continue;  // most persons: nothing to order
    std::stable_sort(first, last, [&](int x, int y) {
      const DateSpan dx = date_span(files.marriage[x]->date);
      const DateSpan dy = date_span(files.marriage[y]->date);
      if (dx.known != dy.known) return dx.known;
      return dx.known && dx.earliest < dy.earliest;
    });
  }
  pairs.clear();
  for (const ParentChild& pc : files.descent) {
    if (pc.child < 1 || pc.child >= static_cast<int>(persons)) continue;
    pairs.emplace_back(pc.child, pc.parent);
  }
  place(pairs, persons, &parent_at_, &parents_);
  // Each parent once, where it came first.
  std::size_t kept = 0;
  for (std::size_t c = 0; c < persons; ++c) {
    const std::size_t first = kept;
    for (int i = parent_at_[c]; i < parent_at_[c + 1]; ++i) {
      const int parent = parents_[i];
      const auto mine = parents_.begin() + static_cast<long>(first);
      if (std::find(mine, parents_.begin() + static_cast<long>(kept), parent) ==
          parents_.begin() + static_cast<long>(kept))
        parents_[kept++] = parent;
    }
    parent_at_[c] = static_cast<int>(first);
  }
  if (!parent_at_.empty()) parent_at_.back() = static_cast<int>(kept);
  parents_.resize(kept);
}

std::span<const int> FamilyLinks::marriages_of(int person) const {
  return files_.holds(person) ? list_of(marriage_at_, marriages_, person) : std::span<const int>();
}

std::span<const int> FamilyLinks::parents_of(int child) const {
  return child >= 1 ? list_of(parent_at_, parents_, child) : std::span<const int>();
}

ParentLink FamilyLinks::link(int parent, int child) const {
  if (!files_.holds(parent) || parent == child) return {};
  const std::span<const int> ms = marriages_of(parent);
  auto other = [&](int m) {
    const int s = files::spouse_of(*files_.marriage[m], parent);
    return s != parent && files_.holds(s) ? s : 0;
  };
  auto decided = [&](int m) { return ParentLink{m, other(m), false}; };
  if (ms.empty()) return {};
  if (ms.size() == 1) return decided(ms[0]);

  // The trees: the child's other parent, when one marriage has that spouse.
  const std::span<const int> co = parents_of(child);
  std::optional<int> by_trees;
  int with_co_parent = 0;
  for (int m : ms) {
    const int o = other(m);
    if (o > 0 && std::find(co.begin(), co.end(), o) != co.end()) {
      by_trees = m;
      ++with_co_parent;
    }
  }
  if (with_co_parent == 1) return decided(*by_trees);

  // The dates: the one span that may hold the birth.
  const int named = files_.person[parent]->marriage_number;
  ParentLink undecided;
  if (std::find(ms.begin(), ms.end(), named) != ms.end()) undecided = decided(named);
  undecided.undecided = true;
  const DateSpan birth = files_.holds(child) ? date_span(files_.person[child]->birth) : DateSpan{};
  if (!birth.known) return undecided;
  int found = 0, fits = 0;
  for (std::size_t i = 0; i < ms.size(); ++i) {
    const DateSpan from = date_span(files_.marriage[ms[i]]->date);
    if (!from.known) return undecided;
    bool may_hold = !(birth.latest < from.earliest);
    if (i + 1 < ms.size()) {
      const DateSpan next = date_span(files_.marriage[ms[i + 1]]->date);
      if (next.known && !(birth.earliest < next.earliest)) may_hold = false;
    }
    const int o = other(ms[i]);
    if (o > 0) {
      const files::Person& spouse = *files_.person[o];
      const DateSpan death = date_span(spouse.death);
      if (death.known) {
        const bool woman = spouse.sex == files::name_layout::kWoman;
        const Day until = woman ? death.latest : years_after(death.latest, 1);
        if (until < birth.earliest) may_hold = false;
      }
      if (surely_before(birth, date_span(spouse.birth))) may_hold = false;
    }
    if (may_hold) {
      found = ms[i];
      ++fits;
    }
  }
  return fits == 1 ? decided(found) : undecided;
}

}  // namespace family
