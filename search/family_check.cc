/*
 * Tests a loaded family against rules on dates, ages, marriages and descent, and returns what
 * breaks them as sorted findings. check_family makes a Checker for one call, whose run goes
 * through the persons, the marriages and then the parent and child pairs. The passes share nothing
 * but the family, the limits and one vector of findings, which add fills and where it settles the
 * severity. Rules about order and age first turn dates into spans, then compare the two ends that
 * speak most in favour of the record. Numbers of persons and marriages count from 1, so 0 can
 * stand for none throughout.
 */
#include "search/family_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "family/family_dates.h"
#include "family/family_links.h"
#include "family/family_loops.h"
#include "files/misc_file.h"

namespace search {

namespace {

using files::name_layout::kBirthBang;
using files::name_layout::kBirthQuery;
using files::name_layout::kDeathBang;
using files::name_layout::kDeathQuery;

// The order must be that of FindingKind: finding_kind_name indexes this array with the
// enumerator's value, and finding_kind_named casts an index back. Two names exchanged here would
// still compile and mislabel findings; a name too few would leave an empty one at the end.
constexpr std::array<std::string_view, kFindingKinds> kKindNames = {
    "death-before-birth",
    "married-before-birth",
    "married-after-death",
    "married-young",
    "parent-young",
    "mother-old",
    "born-after-father",
    "born-after-mother",
    "old-no-death",
    "married-to-self",
    "same-sex-marriage",
    "spouse-outside",
    "marriage-outside",
    "not-in-marriage",
    "marriage-unnamed",
    "own-ancestor",
    "no-tree",
    "duplicate",
    "bad-month",
    "bad-day",
};

// Either mark, or both, makes the date unsure; the two are told apart only in the text of a
// detail.
bool birth_marked(const files::Person& p) {
  return (p.date_marks & (kBirthQuery | kBirthBang)) != 0;
}
bool death_marked(const files::Person& p) {
  return (p.date_marks & (kDeathQuery | kDeathBang)) != 0;
}

std::string number(int n) {
  return std::to_string(n);
}

// Keeps references to the family, the limits and the fold, so the three must outlive it. It is
// meant for a single run, which moves the findings out.
class Checker {
 public:
  Checker(const family::FamilyFiles& f, const CheckLimits& limits, const NameFold& fold)
      : f_(f), limits_(limits), fold_(fold) {}

  std::vector<Finding> run() {
    persons();
    marriages();
    descent();
    // The sort is stable, so findings equal in all three fields keep the order they were found in:
    // a bad birth month of a person stays before that person's bad death month, and tree parents
    // stay before other parents.
    std::stable_sort(out_.begin(), out_.end(), [](const Finding& a, const Finding& b) {
      return std::tie(a.kind, a.person, a.marriage) < std::tie(b.kind, b.person, b.marriage);
    });
    // A member is not moved by a plain return, which would copy the whole vector here.
    return std::move(out_);
  }

 private:
  // `marked`: the finding rests on a date with a mark, which the detail
  // shows; `undecided`: on a marriage the dates did not decide.
  void add(FindingKind kind, bool marked, int person, int other, int marriage, std::string detail,
           bool undecided = false) {
    // These four kinds are warnings whatever the dates say. The remaining kinds start as errors,
    // and a mark or an undecided marriage lowers them.
    const bool warning_kind = kind == FindingKind::kOldNoDeath ||
                              kind == FindingKind::kSameSexMarriage ||
                              kind == FindingKind::kNoTree || kind == FindingKind::kDuplicate;
    // The finding keeps `marked` as a field, while `undecided` survives just in the severity and
    // in the text that parent_rules adds.
    out_.push_back(
        Finding{kind, warning_kind || marked || undecided ? Severity::kWarning : Severity::kError,
                person, other, marriage, std::move(detail), marked});
  }

  // Works for a number without a record too, giving just "person 7". A held person whose name is
  // empty becomes "person 7 (ID 1007)", without the comma.
  std::string who(int p) const {
    std::string text = "person " + number(p);
    if (f_.holds(p)) {
      const std::string name = family::person_name(*f_.person[p]);
      text += " (" + (name.empty() ? std::string() : name + ", ") + "ID " +
              number(f_.person[p]->id) + ")";
    }
    return text;
  }

  // Callers pass either a person or a marriage and 0 for the other; a marriage above 0 decides the
  // subject. One date gives at most one finding, since date_fault returns a single fault.
  void date_faults(int person, int marriage, std::string_view what, files::DatePair date) {
    const family::DateFault fault = family::date_fault(date);
    if (fault == family::DateFault::kNone) return;
    const std::string subject = marriage ? "marriage " + number(marriage) : who(person);
    // The month and day share one number, month times 100 plus day: 431 splits into month 4 and
    // day 31, and 1301 is reported as month 13 (of 1301).
    const int md = date.month_day;
    if (fault == family::DateFault::kMonth) {
      add(FindingKind::kBadMonth, false, person, 0, marriage,
          subject + ": " + std::string(what) + " month " + number(md / 100) + " (of " + number(md) +
              ")");
    } else {
      add(FindingKind::kBadDay, false, person, 0, marriage,
          subject + ": " + std::string(what) + " day " + number(md % 100) + " of month " +
              number(md / 100) + " in " + number(date.year));
    }
  }

  void persons() {
    // Worked out once for the whole pass. If the reference day is not known, the old-no-death rule
    // is off for everyone.
    const family::DateSpan reference = family::date_span(limits_.reference);
    std::unordered_map<std::string, int> first_of;  // folded name and birth day: the first person
    first_of.reserve(static_cast<std::size_t>(f_.persons()));
    for (int p = 1; p <= f_.persons(); ++p) {
      if (!f_.holds(p)) continue;
      const files::Person& r = *f_.person[p];
      date_faults(p, 0, "birth", r.birth);
      date_faults(p, 0, "death", r.death);
      const family::DateSpan birth = family::date_span(r.birth);
      const family::DateSpan death = family::date_span(r.death);
      // There is no test of `known` here, because surely_before has to be false for a missing
      // date; the age rules below do their own arithmetic and must ask first.
      if (family::surely_before(death, birth)) {
        add(FindingKind::kDeathBeforeBirth, birth_marked(r) || death_marked(r), p, 0, 0,
            who(p) + ": died " + family::date_text(r.death, files::death_mark(r)) + ", born " +
                family::date_text(r.birth, files::birth_mark(r)));
      }
      // Takes the latest possible birth and the earliest reference day, so the person is at least
      // this old. With a limit of 110, someone born 13 March 1882 turns 111 on 13 March 1993 and
      // is reported for 14 March 1993; someone born 15 March 1882 is not. Asking recorded()
      // instead of death.known lets a death date count even where it yields no span.
      if (!r.death.recorded() && birth.known && reference.known &&
          family::years_after(birth.latest, limits_.greatest_age + 1) <= reference.earliest) {
        add(FindingKind::kOldNoDeath, birth_marked(r), p, 0, 0,
            who(p) + ": born " + family::date_text(r.birth, files::birth_mark(r)) +
                ", older than " + number(limits_.greatest_age) + " on " +
                family::date_text(limits_.reference, ' ') + " with no death date");
      }
      const int m = r.marriage_number;
      // Zero and below mean that no marriage is named.
      if (m > 0) {
        // Slot 0 of the vector is not a marriage, so the valid numbers end at size minus 1. This
        // test must come before the lookup in the next branch. A number inside the range whose
        // slot is empty gives no finding.
        if (m >= static_cast<int>(f_.marriage.size())) {
          add(FindingKind::kMarriageOutside, false, p, 0, m,
              who(p) + ": marriage " + number(m) + " is beyond the MISC file's " +
                  number(static_cast<int>(f_.marriage.size()) - 1) + " marriages");
        } else if (f_.marriage[m] && f_.marriage[m]->spouse != p &&
                   f_.marriage[m]->other_spouse != p) {
          add(FindingKind::kNotInMarriage, false, p, 0, m,
              who(p) + ": names marriage " + number(m) + ", whose spouses are " +
                  number(f_.marriage[m]->spouse) + " and " + number(f_.marriage[m]->other_spouse));
        }
      }
      // Only a birth known to the day is compared: namesakes born in the same year are too common
      // to be called duplicates. An unset fold turns the rule off, and an empty folded name leaves
      // the person out.
      if (fold_ && birth.known && birth.earliest == birth.latest) {
        std::string key = fold_(r);
        if (!key.empty()) {
          // The day as a fixed number of bytes after the name.
          key += '\n';
          // With a fixed width for the date, two keys are equal only if both name and day are. The
          // bytes are in the machine's own order, which does no harm as the keys live no longer
          // than this pass.
          for (const int part : {birth.earliest.year, birth.earliest.month, birth.earliest.day}) {
            key.append(reinterpret_cast<const char*>(&part), sizeof part);
          }
          // emplace leaves an existing entry alone, so later namesakes all point to the first. If
          // persons 3, 8 and 12 agree, 8 and 12 are both reported against 3.
          const auto [at, fresh] = first_of.emplace(std::move(key), p);
          if (!fresh) {
            add(FindingKind::kDuplicate, false, p, at->second, 0,
                who(p) + ": the same name and birth date (" + family::date_text(r.birth, ' ') +
                    ") as " + who(at->second));
          }
        }
      }
    }
  }

  // Judges the marriage date against one spouse's own dates; marriages calls it for the two
  // spouses in turn. A number without a record is passed over quietly.
  void spouse_dates(int m, const files::Marriage& mar, int p) {
    if (!f_.holds(p)) return;
    const files::Person& r = *f_.person[p];
    const family::DateSpan wed = family::date_span(mar.date);
    const family::DateSpan birth = family::date_span(r.birth);
    const family::DateSpan death = family::date_span(r.death);
    // The marriage as the findings name it, made only for a finding.
    const auto on = [&] {
      return "marriage " + number(m) + " on " + family::date_text(mar.date, ' ');
    };
    // A marriage before the birth is also one below the marriage age, so the else keeps it from
    // being reported twice.
    if (family::surely_before(wed, birth)) {
      add(FindingKind::kMarriedBeforeBirth, birth_marked(r), p, 0, m,
          on() + ", before the birth of " + who(p) + " " +
              family::date_text(r.birth, files::birth_mark(r)));
    } else if (wed.known && birth.known &&
               wed.latest < family::years_after(birth.earliest, limits_.marriage_age)) {
      add(FindingKind::kMarriedYoung, birth_marked(r), p, 0, m,
          on() + ": " + who(p) + ", born " + family::date_text(r.birth, files::birth_mark(r)) +
              ", was younger than " + number(limits_.marriage_age));
    }
    // Not an else, because this rests on another date: one marriage can lie both before a spouse's
    // birth and after that spouse's death.
    if (family::surely_before(death, wed)) {
      add(FindingKind::kMarriedAfterDeath, death_marked(r), p, 0, m,
          on() + ", after the death of " + who(p) + " " +
              family::date_text(r.death, files::death_mark(r)));
    }
  }

  void marriages() {
    const int persons = f_.persons();
    for (int m = 1; m < static_cast<int>(f_.marriage.size()); ++m) {
      if (!f_.marriage[m]) continue;
      const files::Marriage& mar = *f_.marriage[m];
      date_faults(0, m, "marriage", mar.date);
      const int a = mar.spouse;
      const int b = mar.other_spouse;
      // `anyone` tells that at least one spouse has a record, without which nobody could name the
      // marriage; `named` that one of those records does.
      bool named = false;
      bool anyone = false;
      // When both fields agree, the second becomes 0 and is skipped, so spouse 5 and 5 beyond the
      // file gives one finding rather than two.
      for (const int s : {a, a == b ? 0 : b}) {  // both fields one number: once
        if (s <= 0) continue;
        if (s > persons) {
          add(FindingKind::kSpouseOutside, false, 0, s, m,
              "marriage " + number(m) + ": spouse " + number(s) + " is beyond the NAME file's " +
                  number(persons) + " persons");
          // The other spouse is still looked at, and can still be the one who names the marriage.
          continue;
        }
        if (!f_.holds(s)) continue;
        anyone = true;
        if (f_.person[s]->marriage_number == m) named = true;
      }
      // One spouse naming it is enough. A record has room for a single marriage number, so a
      // widower who married again names the later marriage, and the first is named by his late
      // wife.
      if (anyone && !named) {
        add(FindingKind::kMarriageUnnamed, false, 0, 0, m,
            "marriage " + number(m) + " of persons " + number(a) + " and " + number(b) +
                ": neither names it as his or her marriage");
      }
      // The range test leaves a doubled number beyond the file to spouse-outside, already reported
      // above.
      if (a > 0 && a == b && a <= persons) {
        add(FindingKind::kMarriedToSelf, false, a, 0, m,
            "marriage " + number(m) + ": both spouses are " + who(a));
        // Dates are judged once here; going on would judge them again for the second field and
        // call the person a same-sex couple with himself or herself.
        spouse_dates(m, mar, a);
        continue;
      }
      if (f_.holds(a) && f_.holds(b)) {
        const std::uint8_t sa = f_.person[a]->sex;
        const std::uint8_t sb = f_.person[b]->sex;
        // Equal letters other than F and M say nothing about the sex, so two persons marked X
        // pass.
        if (sa == sb && (sa == 'F' || sa == 'M')) {
          add(FindingKind::kSameSexMarriage, false, a, b, m,
              "marriage " + number(m) + ": " + who(a) + " and " + who(b) + " are both " +
                  (sa == 'F' ? "women" : "men") + " (a warning: the sex letters may be wrong)");
        }
      }
      for (const int s : {a, b}) {
        if (s > 0) spouse_dates(m, mar, s);
      }
    }
  }

  // The order matters: parents from the trees are judged first, then other parents those trees do
  // not give, and the loops and tree membership last.
  void descent() {
    // Pairs once each, of persons the file holds, by parent and then child:
    // placed by parent first (a count of each parent's pairs), then each
    // parent's few children sorted.
    const int n = f_.persons();
    // Counts are stored one place further on, at parent + 1, so that after the running sum from[p]
    // is where p's children start and from[p + 1] where they end. With three persons and the pairs
    // 1-2, 1-3 and 2-3, from[1] to from[4] become 0, 2, 3, 3: parent 1 has slots 0 and 1, parent 2
    // slot 2, parent 3 none.
    std::vector<int> from(static_cast<std::size_t>(n) + 2, 0);
    for (const family::ParentChild& pc : f_.descent) {
      if (f_.holds(pc.parent) && f_.holds(pc.child)) ++from[pc.parent + 1];
    }
    for (int p = 1; p <= n + 1; ++p) from[p] += from[p - 1];
    std::vector<int> children(static_cast<std::size_t>(from[n + 1]));
    // The next free slot of each parent. It is a copy because filling moves these positions on,
    // while `from` is still needed for the bounds below.
    std::vector<int> at(from.begin(), from.end() - 1);
    for (const family::ParentChild& pc : f_.descent) {
      // The condition must match the one in the counting loop, or children would be written into
      // the slots of another parent.
      if (f_.holds(pc.parent) && f_.holds(pc.child)) children[at[pc.parent]++] = pc.child;
    }
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(children.size());
    for (int p = 1; p <= n; ++p) {
      const auto first = children.begin() + from[p];
      const auto last = children.begin() + from[p + 1];
      std::sort(first, last);
      for (auto c = first; c != last; ++c) {
        // A pair may stand in several trees. Sorting has put its repeats side by side, so
        // comparing with the neighbour before is enough to judge it once.
        if (c == first || *c != *(c - 1)) pairs.emplace_back(p, *c);
      }
    }
    for (const auto& [parent, child] : pairs) parent_rules(parent, child, false);
    // The other parent of each pair, once for each child, unless the trees
    // give that parent too.
    const family::FamilyLinks links(f_);
    // The other parent judged first for each child, and any further ones
    // (a child of two parents by the trees may have two others).
    std::vector<int> judged(static_cast<std::size_t>(f_.persons()) + 1, 0);
    std::set<std::pair<int, int>> judged_more;  // {child, other parent}
    // True the first time a child meets this other parent. For one child and the parents 3, 4 and
    // 4 in turn, 3 goes into `judged`, 4 into the set, and the second 4 is refused. The set thus
    // gets entries only for children with more than one other parent.
    const auto first_time = [&](int child, int other) {
      int& first = judged[static_cast<std::size_t>(child)];
      if (first == 0) {
        first = other;
        return true;
      }
      return first != other && judged_more.emplace(child, other).second;
    };
    for (const auto& [parent, child] : pairs) {
      const family::ParentLink link = links.link(parent, child);
      const int other = link.other_parent;
      const std::span<const int> given = links.parents_of(child);
      // No other parent, the child itself, or a parent whom the trees give and the loop above has
      // already judged.
      if (other <= 0 || other == child ||
          std::find(given.begin(), given.end(), other) != given.end())
        continue;
      if (!first_time(child, other)) continue;
      parent_rules(other, child, link.undecided);
    }
    // Loops are sought in the tree pairs alone; the other parents found through marriages are not
    // added.
    ancestors(pairs);
    // With no trees to go by, no one would count as connected and each held person would be
    // reported.
    if (f_.trees_read) unconnected();
  }

  // `undecided`: the parent is the other parent of a marriage that the
  // dates could not decide.
  void parent_rules(int parent, int child, bool undecided) {
    const files::Person& pr = *f_.person[parent];
    const files::Person& cr = *f_.person[child];
    const family::DateSpan born = family::date_span(cr.birth);
    const family::DateSpan pbirth = family::date_span(pr.birth);
    // The child as the findings name it, made only for a finding.
    auto of = [&] {
      return who(child) + ", born " + family::date_text(cr.birth, files::birth_mark(cr));
    };
    const std::string guess =
        undecided ? " (a warning: the dates do not decide which marriage the child is of)" : "";
    // Hides the member of the same name, so that the rules below cannot forget the closing remark
    // or the lowered severity; hence the explicit this->.
    auto add = [&](FindingKind kind, bool marked, std::string detail) {
      this->add(kind, marked, child, parent, 0, std::move(detail) + guess, undecided);
    };
    // Compares the latest birth of the child with the earliest of the parent. A child born before
    // its parent is caught here as well, there being no rule of its own for that.
    if (born.known && pbirth.known &&
        born.latest < family::years_after(pbirth.earliest, limits_.parent_age)) {
      add(FindingKind::kParentYoung, birth_marked(cr) || birth_marked(pr),
          of() + ": the parent " + who(parent) + ", born " +
              family::date_text(pr.birth, files::birth_mark(pr)) + ", was younger than " +
              number(limits_.parent_age));
    }
    // Here the youngest possible mother counts. Born 1 January 1800 with a limit of 55, she is 56
    // on 1 January 1856: a child of that day is reported, one of 31 December 1855 is not.
    if (pr.sex == 'F' && born.known && pbirth.known &&
        family::years_after(pbirth.latest, limits_.mother_age + 1) <= born.earliest) {
      add(FindingKind::kMotherOld, birth_marked(cr) || birth_marked(pr),
          of() + ": the mother " + who(parent) + ", born " +
              family::date_text(pr.birth, files::birth_mark(pr)) + ", was older than " +
              number(limits_.mother_age));
    }
    const family::DateSpan pdeath = family::date_span(pr.death);
    // A child can be born after its father's death, so a year is allowed and its last day still
    // passes: after a death on 31 January 1850, a birth on 31 January 1851 is kept and one on 1
    // February is found.
    if (pr.sex == 'M' && born.known && pdeath.known &&
        family::years_after(pdeath.latest, 1) < born.earliest) {
      add(FindingKind::kBornAfterFather, birth_marked(cr) || death_marked(pr),
          of() + ": more than a year after the father " + who(parent) + " died " +
              family::date_text(pr.death, files::death_mark(pr)));
    }
    // No allowance for a mother, but a birth on the day of her death is kept.
    if (pr.sex == 'F' && family::surely_before(pdeath, born)) {
      add(FindingKind::kBornAfterMother, birth_marked(cr) || death_marked(pr),
          of() + ": after the mother " + who(parent) + " died " +
              family::date_text(pr.death, files::death_mark(pr)));
    }
  }

  // The persons on a loop of the pairs: their strongly connected parts of
  // more than one person, or a pair of a person with itself.
  void ancestors(const std::vector<std::pair<int, int>>& pairs) {
    const int n = f_.persons();
    std::vector<std::vector<int>> children(static_cast<std::size_t>(n) + 1);
    std::vector<bool> looped(n + 1, false);
    // The pairs come by parent: each parent's children at once.
    for (std::size_t i = 0; i < pairs.size();) {
      const int parent = pairs[i].first;
      std::size_t end = i;
      while (end < pairs.size() && pairs[end].first == parent) ++end;
      children[parent].reserve(end - i);
      for (; i < end; ++i) {
        // A person paired with itself forms a part of size 1, which the size test below cannot
        // tell from a person on no loop.
        if (pairs[i].second == parent) looped[parent] = true;
        children[parent].push_back(pairs[i].second);
      }
    }
    const std::vector<int> component = family::descent_components(n, children);
    std::vector<int> size(static_cast<std::size_t>(n) + 1, 0);
    // Counts the persons in each part. The component numbers serve as indexes, so they must lie
    // within 0 to n.
    for (int p = 1; p <= n; ++p) ++size[component[p]];
    for (int p = 1; p <= n; ++p) {
      // Everyone on the loop is reported, so a loop of three persons gives three findings.
      if (looped[p] || size[component[p]] > 1) {
        add(FindingKind::kOwnAncestor, false, p, 0, 0,
            who(p) + " is his or her own ancestor through the trees");
      }
    }
  }

  void unconnected() {
    const int n = f_.persons();
    std::vector<bool> in_tree(n + 1, false);
    for (const auto& [tree, p] : f_.tree_members) {
      // The members come straight from the trees and may hold numbers beyond the persons, hence
      // the range test.
      if (p >= 1 && p <= n) in_tree[p] = true;
    }
    // A separate copy, so that marriage counts for one step only and in whatever order the
    // marriages stand. If 1 is in a tree, 2 is married to 1 and 3 to 2, then 2 is linked and 3 is
    // not.
    std::vector<bool> linked = in_tree;
    for (int m = 1; m < static_cast<int>(f_.marriage.size()); ++m) {
      if (!f_.marriage[m]) continue;
      const int a = f_.marriage[m]->spouse;
      const int b = f_.marriage[m]->other_spouse;
      const bool ia = a >= 1 && a <= n && in_tree[a];
      const bool ib = b >= 1 && b <= n && in_tree[b];
      if (ia && b >= 1 && b <= n) linked[b] = true;
      if (ib && a >= 1 && a <= n) linked[a] = true;
    }
    for (int p = 1; p <= n; ++p) {
      if (f_.holds(p) && !linked[p]) {
        add(FindingKind::kNoTree, false, p, 0, 0,
            who(p) + " is in no tree and married to nobody in one");
      }
    }
  }

  const family::FamilyFiles& f_;
  const CheckLimits& limits_;
  const NameFold& fold_;
  std::vector<Finding> out_;
};

}  // namespace

std::string_view finding_kind_name(FindingKind kind) {
  // The view points at a string literal, so it stays valid for the whole run of the program.
  return kKindNames[static_cast<std::size_t>(kind)];
}

std::string_view severity_name(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

std::optional<FindingKind> finding_kind_named(std::string_view name) {
  for (std::size_t k = 0; k < kKindNames.size(); ++k) {
    // Whole names are compared, exactly and with regard to case.
    if (kKindNames[k] == name) return static_cast<FindingKind>(k);
  }
  return std::nullopt;
}

std::vector<Finding> check_family(const family::FamilyFiles& family, const CheckLimits& limits,
                                  const NameFold& fold) {
  return Checker(family, limits, fold).run();
}

}  // namespace search
