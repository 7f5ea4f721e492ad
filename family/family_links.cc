/*
 * Answers which marriage a child belongs to from lists built once. The constructor gathers
 * (person, number) pairs, has base::place_by_person lay them out as flat lists with start offsets,
 * then orders each person's marriages by date and strips repeated parents. link() tries a single
 * marriage, then the trees, then the dates, and returns at the first that decides. Its date test
 * relies on the order set by the constructor.
 */
#include "family/family_links.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/person_lists.h"
#include "family/family_dates.h"
#include "files/misc_file.h"

namespace family {

FamilyLinks::FamilyLinks(const FamilyFiles& files) : files_(files) {
  const std::size_t persons = files.person.size();
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t m = 1; m < files.marriage.size(); ++m) {
    if (!files.marriage[m]) continue;
    const int a = files.marriage[m]->spouse;
    const int b = files.marriage[m]->other_spouse;
    if (files.holds(a)) pairs.emplace_back(a, static_cast<int>(m));
    // A record with the same person in both fields is listed once for that person.
    if (b != a && files.holds(b)) pairs.emplace_back(b, static_cast<int>(m));
  }
  base::place_by_person(pairs, persons, &marriage_at_, &marriages_);
  for (std::size_t p = 0; p < persons; ++p) {
    const auto first = marriages_.begin() + marriage_at_[p];
    const auto last = marriages_.begin() + marriage_at_[p + 1];
    if (last - first < 2) continue;  // most persons: nothing to order
    // The sort is stable, so marriages with the same earliest day, or both undated, keep the order
    // they were placed in.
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
  base::place_by_person(pairs, persons, &parent_at_, &parents_);
  // Each parent once, where it came first.
  std::size_t kept = 0;
  // Compacts in place: kept never passes i, so no unread entry is overwritten, and parent_at_[c +
  // 1] still has its old value while c is handled. Parents 1, 3, 1 become 1, 3.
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
  return files_.holds(person) ? base::listed_for(marriage_at_, marriages_, person)
                              : std::span<const int>();
}

std::span<const int> FamilyLinks::parents_of(int child) const {
  return child >= 1 ? base::listed_for(parent_at_, parents_, child) : std::span<const int>();
}

ParentLink FamilyLinks::link(int parent, int child) const {
  if (!files_.holds(parent) || parent == child) return {};
  const std::span<const int> ms = marriages_of(parent);
  // Gives 0 when spouse_of returns the parent or someone not held; the steps below pass over such
  // a spouse by asking for o > 0.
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
  // The fallback is ready before the dates are looked at. The NAME record's number counts only if
  // it is in ms; otherwise both numbers stay 0.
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
    // A span ends where the next begins. With marriages in October 1774 and August 1795, a birth
    // known only as 1795 may lie before August or after it, so both spans may hold it, fits is 2
    // and the link stays undecided.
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
        // A man who died on 1 March 1805 can still have a child born up to 1 March 1806.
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
