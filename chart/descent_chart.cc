/*
 * Builds the descent chart of one tree, or of one person within a tree, and prepares its box texts
 * and its layout. A walk over the RELATIVE records feeds a picker that keeps the wanted tree; its
 * entries become units, numbered level by level, which then receive their spouses and children.
 * The per-unit vectors of the chart share the unit number as index, and the marriages of a unit
 * run in step with its spouses. Box sizes come last, because the texts they are measured from
 * depend on the finished chart. The layout reads only that chart.
 */
#include "chart/descent_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/format.h"
#include "chart/chart_text.h"
#include "family/family_dates.h"
#include "family/family_links.h"
#include "family/family_names.h"
#include "family/markup_text.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/cp437.h"

namespace chart {

namespace {

// One entry of a tree as the walk gave it.
struct Entry {
  long record = 0;
  // The record number of the parent entry; 0 or less is taken as no parent.
  long parent = 0;
  int level = 0;
  int person = 0;
};

// Collects the entries of each tree and keeps the one the request names.
class TreePicker final : public files::RelativeWalker {
 public:
  explicit TreePicker(const ChartRequest& request) : request_(request) {}

  bool done() const { return done_; }
  bool broken() const { return !reason_.empty(); }
  const std::string& reason() const { return reason_; }
  int tree() const { return tree_; }
  const std::vector<Entry>& entries() const { return picked_; }
  long first_entry() const { return first_entry_; }
  // With --person: the later trees that hold the person too.
  const std::vector<int>& other_trees() const { return other_trees_; }

  // Entries and fault belong to one tree, so both start empty here; what was picked earlier lives
  // in separate members and survives.
  void tree(int, long, int) override {
    entries_.clear();
    orphan_.clear();
  }
  void entry(const files::RelativeEntry& e) override {
    // Once a tree is picked, later entries are not stored; they only tell whether the requested
    // person turns up again.
    if (!done_)
      entries_.push_back({e.record, e.parent, e.level, e.fields->person});
    else if (request_.person && e.fields->person == *request_.person)
      again_ = true;
  }
  void departure(const files::RelativeDeparture& d) override {
    // Only the first such entry of a tree is kept as its fault.
    if (d.kind == files::RelativeDepartureKind::kParentNotAbove && orphan_.empty())
      orphan_ = "tree " + std::to_string(d.tree) + ": the parent link " + std::to_string(d.link) +
                " of entry " + std::to_string(d.record) + " names no entry of the level above";
  }
  void tree_done(int t, int) override { consider(t, orphan_); }
  bool problem(const files::RelativeProblem& p) override {
    consider(p.tree, files::relative_problem_text(p));
    return true;
  }

 private:
  // Decides at the end of a tree, or at a problem in it, whether this is the tree asked for. The
  // first match wins and is copied together with its fault, so a damaged tree is still picked and
  // then reported through broken().
  void consider(int t, const std::string& fault) {
    if (done_) {
      // The check of the last number keeps a tree from being listed twice when both problem() and
      // tree_done() report it.
      if (again_ && t != tree_ && (other_trees_.empty() || other_trees_.back() != t))
        other_trees_.push_back(t);
      again_ = false;
      return;
    }
    long first = 0;
    // A tree number takes precedence over a person. Without a tree number the request must name a
    // person, as the search below reads it unchecked.
    if (request_.tree) {
      if (t != *request_.tree) return;
    } else {
      for (const Entry& e : entries_) {
        if (e.person == *request_.person) {
          first = e.record;
          break;
        }
      }
      // 0 stands for not found: the person is not in this tree, so its faults do not matter either
      // and the walk's next tree is considered.
      if (first == 0) return;
    }
    done_ = true;
    tree_ = t;
    reason_ = fault;
    picked_ = entries_;
    first_entry_ = first;
  }

  // Held by reference, so the request must outlive the picker.
  const ChartRequest& request_;
  std::vector<Entry> entries_, picked_;
  std::vector<int> other_trees_;
  bool again_ = false;  // the person is in the tree being walked, after the one picked
  std::string orphan_, reason_;
  bool done_ = false;
  int tree_ = 0;
  long first_entry_ = 0;
};

}  // namespace

ChartMetrics chart_metrics() {
  return ChartMetrics{};
}

ChartPick pick_descent(const files::RelativeHeader& header, const files::RelativeRecords& records,
                       const family::FamilyFiles& family, const ChartRequest& request,
                       DescentChart* chart, std::string* why, const family::FamilyLinks* given) {
  std::optional<family::FamilyLinks> made;
  // The links are made at most once, and only when a step needs them and the caller gave none.
  // `made` belongs to the whole function, so the returned reference stays valid to its end.
  const auto family_links = [&]() -> const family::FamilyLinks& {
    if (given) return *given;
    if (!made) made.emplace(family);
    return *made;
  };
  // Trees count from 0: a last_tree of 4 means five trees, and 5 is the first number refused.
  const int trees = header.last_tree + 1;
  if (request.tree && (*request.tree < 0 || *request.tree >= trees)) {
    *why = "no tree " + number(*request.tree) + ": the RELATIVE file holds trees 0 to " +
           number(header.last_tree);
    return ChartPick::kUsage;
  }
  if (request.person && !family.holds(*request.person)) {
    *why = "no person " + number(*request.person) + ": the NAME file holds persons 1 to " +
           number(family.persons());
    return ChartPick::kUsage;
  }
  auto first = std::make_unique<TreePicker>(request);
  platform::Status walked = files::walk_relative_trees(header, records, *first);
  // A spouse who married in: the tree of the first of its spouses (in the
  // order of the marriages) that one holds, from that spouse down.
  std::vector<ChartRequest> through;
  std::unique_ptr<TreePicker> by_spouse;
  int married_in = 0;
  if (!first->done() && request.person) {
    const family::FamilyLinks& links = family_links();
    const std::span<const int> ms = links.marriages_of(*request.person);
    through.reserve(ms.size());
    for (int m : ms) {
      const int spouse = files::spouse_of(*family.marriage[m], *request.person);
      // A marriage that leads back to the same person, or to a spouse the NAME file does not hold,
      // cannot give a tree to start from.
      if (spouse == *request.person || !family.holds(spouse)) continue;
      // The copy is stored in `through`, outside the loop, because the picker refers to its
      // request and a successful picker is kept past this block.
      through.push_back(request);
      through.back().person = spouse;
      auto p = std::make_unique<TreePicker>(through.back());
      const platform::Status w = files::walk_relative_trees(header, records, *p);
      if (p->done()) {
        by_spouse = std::move(p);
        walked = w;
        // Keeps the person asked for, since the chart itself now starts from the spouse.
        married_in = *request.person;
        break;
      }
    }
  }
  const TreePicker& picker = by_spouse ? *by_spouse : *first;
  if (!picker.done()) {
    if (!walked.ok() && request.tree) {
      *why = walked.message();
      return ChartPick::kBroken;
    }
    *why = "person " + number(request.person.value_or(0)) + " is in none of the trees 0 to " +
           number(header.last_tree) + " of the RELATIVE file";
    return ChartPick::kUsage;
  }
  if (picker.broken()) {
    *why = picker.reason();
    return ChartPick::kBroken;
  }

  // The entries' children, by their parent links, in file order.
  const std::vector<Entry>& entries = picker.entries();
  // Maps a record number to its index in `entries`, with -1 for records outside the picked tree.
  // If entry 0 is record 57, at[57] is 0.
  std::vector<int> at(records.size(), -1);
  for (std::size_t i = 0; i < entries.size(); ++i) at[entries[i].record] = static_cast<int>(i);
  std::vector<std::vector<int>> children(entries.size());
  std::vector<int> starts;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.parent > 0 && at[e.parent] >= 0) children[at[e.parent]].push_back(static_cast<int>(i));
    // For a tree, every entry of level 0 starts a line of descent; for a person, only the first
    // entry that names the person, so ancestors and side branches are left out.
    if (request.tree ? e.level == 0 : e.record == picker.first_entry())
      starts.push_back(static_cast<int>(i));
  }

  if (starts.empty()) {  // a tree whose level 0 holds no entry
    *why = "tree " + number(picker.tree()) + ": level 0 holds no entry";
    return ChartPick::kBroken;
  }

  // The units, level by level from the starting entries; each unit's
  // children in file order, before they go to their marriages.
  DescentChart out;
  out.tree = picker.tree();
  out.married_in = married_in;
  out.other_trees = picker.other_trees();
  out.first_person = starts.empty() ? 0 : entries[starts.front()].person;
  out.shown_again.assign(kPersonSlots, 0);
  std::vector<std::vector<int>> kids;      // per unit
  std::vector<std::pair<int, int>> queue;  // (entry, parent unit)
  for (int s : starts) queue.push_back({s, -1});
  for (std::size_t q = 0; q < queue.size(); ++q) {
    // A copy, not a reference: the push_back below may move the queue's storage. The queue grows
    // while it is read, which yields the units generation by generation. A root with children B
    // and C, and D under B, become units 0, 1, 2 and 3 in generations 1, 2, 2 and 3.
    const auto [e, parent] = queue[q];
    const int u = static_cast<int>(out.units.units.size());
    const int generation = parent < 0 ? 1 : out.generation[parent] + 1;
    out.generation.push_back(generation);
    out.parent.push_back(parent);
    out.generations = std::max(out.generations, generation);
    ChartUnit unit;
    unit.person = entries[e].person;
    out.units.units.push_back(unit);
    kids.emplace_back();
    if (parent < 0) {
      out.units.roots.push_back(u);
      // Roots count from 1 here. Other units hold 0 until their children are sorted by marriage
      // below.
      out.place.push_back(static_cast<int>(out.units.roots.size()));
    } else {
      kids[parent].push_back(u);
      out.place.push_back(0);
    }
    // A limit of 0 means no limit. With a limit of 2, units of generation 2 get no child units and
    // their number of children goes into `beyond`. Units are added in rising order, which keeps
    // `beyond` sorted for the search in children_not_drawn.
    if (request.generations == 0 || generation < request.generations)
      for (int c : children[e]) queue.push_back({c, u});
    else
      out.beyond.push_back({u, static_cast<int>(children[e].size())});
  }
  const std::size_t units = out.units.units.size();
  out.marriages.assign(units, {});
  out.family.assign(units, 0);
  out.undecided.assign(units, 0);

  // Each person in full once, at its first unit; then the spouses of every
  // marriage of each person drawn in full, in the order of the dates.
  // (Person numbers as stored, those the NAME file does not hold included.)
  std::vector<char> drawn(kPersonSlots, 0);
  // All descendants are marked before any spouse is looked at. Someone who is both a descendant
  // and a spouse is therefore drawn in full as the descendant, and the spouse box becomes the
  // reference.
  for (ChartUnit& unit : out.units.units) {
    if (drawn[person_slot(unit.person)]) {
      unit.reference = true;
      out.shown_again[person_slot(unit.person)] = 1;
    } else {
      drawn[person_slot(unit.person)] = 1;
    }
  }
  const family::FamilyLinks& links = family_links();
  for (std::size_t u = 0; u < units; ++u) {
    ChartUnit& unit = out.units.units[u];
    // A reference shows no spouses; they stand at the person's full box.
    if (unit.reference) continue;
    for (int m : links.marriages_of(unit.person)) {
      const int spouse = files::spouse_of(*family.marriage[m], unit.person);
      if (spouse == unit.person || !family.holds(spouse)) continue;
      ChartSpouse sp;
      sp.person = spouse;
      if (drawn[person_slot(spouse)]) {
        sp.reference = true;
        out.shown_again[person_slot(spouse)] = 1;
      } else {
        drawn[person_slot(spouse)] = 1;
      }
      unit.spouses.push_back(sp);
      // Added together with the spouse and skipped together with it, so that index k means the
      // same marriage in both lists. marriage_date relies on this.
      out.marriages[u].push_back(m);
    }
  }
  // Each child under the marriage of its parent that the family links give
  // (the person alone where that marriage is not drawn), in file order.
  for (std::size_t u = 0; u < units; ++u) {
    ChartUnit& unit = out.units.units[u];
    for (int c : kids[u]) {
      const family::ParentLink link = links.link(unit.person, out.units.units[c].person);
      out.undecided[c] = link.undecided ? 1 : 0;
      const std::vector<int>& ms = out.marriages[u];
      const auto k = std::find(ms.begin(), ms.end(), link.marriage);
      // Marriage 0 means none. A reference unit has an empty marriage list, so its children end up
      // under the person alone.
      if (link.marriage != 0 && k != ms.end()) {
        unit.spouses[k - ms.begin()].children.push_back(c);
        out.family[c] = link.marriage;
      } else {
        unit.children.push_back(c);
      }
    }
    // Places count from 1 across all marriages of the unit, in the order all_children() gives, not
    // in file order.
    const std::vector<int> all = unit.all_children();
    for (std::size_t i = 0; i < all.size(); ++i) out.place[all[i]] = static_cast<int>(i) + 1;
  }
  *chart = std::move(out);
  // The chart is handed over before measuring because box_texts reads its marriages, marks and
  // children not drawn. Without box_sizes the sizes keep their defaults.
  if (!request.box_sizes) return ChartPick::kPicked;
  // The widths, from the texts; a box without a third line is shorter
  // where the layout lets it be (in columns).
  auto size = [&](int u, int spouse, double* width, double* height) {
    const BoxTexts t = box_texts(family, *chart, u, spouse);
    // The name is set in bold.
    const double w =
        std::max({estimated_width(t.name, kNameSize * 1.08), estimated_width(t.years, kYearsSize),
                  estimated_width(t.note, kNoteSize)});
    *width = std::max(70.0, w + 12);
    *height = t.note.empty() ? kTwoLineBox : 0.0;
  };
  for (std::size_t u = 0; u < units; ++u) {
    ChartUnit& unit = chart->units.units[u];
    size(static_cast<int>(u), kPersonBox, &unit.width, &unit.height);
    for (std::size_t k = 0; k < unit.spouses.size(); ++k)
      size(static_cast<int>(u), static_cast<int>(k), &unit.spouses[k].width,
           &unit.spouses[k].height);
  }
  return ChartPick::kPicked;
}

int children_not_drawn(const DescentChart& chart, int unit) {
  // Counts are not negative, so {unit, 0} sorts no later than the unit's own pair. With pairs {4,
  // 0} and {5, 3}, unit 5 gives 3, while unit 2 lands on {4, 0}, fails the comparison and gives 0.
  const auto it =
      std::lower_bound(chart.beyond.begin(), chart.beyond.end(), std::pair<int, int>{unit, 0});
  return it != chart.beyond.end() && it->first == unit ? it->second : 0;
}

BoxTexts box_texts(const family::FamilyFiles& family, const DescentChart& chart, int unit,
                   int spouse) {
  const ChartUnit& u = chart.units.units[unit];
  const bool is_spouse = spouse != kPersonBox;
  const int p = is_spouse ? u.spouses[spouse].person : u.person;
  const bool reference = is_spouse ? u.spouses[spouse].reference : u.reference;
  BoxTexts t;
  t.name = drawn_name(family, p);
  t.years = years(family, p);
  std::string married;
  files::DatePair date;
  if (is_spouse) {
    date = marriage_date(family, chart, unit, spouse);
    married = date.year > 0 ? "m. " + number(date.year) : "m.";
  }
  if (reference) {
    // The third line is taken by "see No.", so the marriage moves up and replaces the years of
    // life.
    if (is_spouse) t.years = married;
    t.note = "see No. " + number(p);
  } else if (is_spouse) {
    t.note = married;
    // A full box shows its number only where some reference points to it, for instance "m. 1875
    // No. 12".
    if (chart.shown_again[person_slot(p)]) t.note += "  No. " + number(p);
  } else if (chart.shown_again[person_slot(p)]) {
    t.note = "No. " + number(p);
  }
  if (!is_spouse) {
    // Read for references too, so a repeated descendant at the generation limit still tells of its
    // children: "see No. 12  ↓ 3 children not drawn".
    const int more = children_not_drawn(chart, unit);
    if (more > 0)
      t.note += (t.note.empty() ? "" : "  ") + std::string("\u2193 ") + number(more) +
                (more == 1 ? " child" : " children") + " not drawn";
    // The register's mark of a child whose marriage the dates cannot tell.
    if (chart.undecided[unit])
      t.note = std::string(kUndecidedMark) + (t.note.empty() ? "" : " ") + t.note;
  }
  // The title carries the full dates for which the three lines of the box have no room.
  t.title = "No. " + number(p) + ": " + t.name;
  const std::string dates = full_dates(family, p);
  if (!dates.empty()) t.title += "; " + dates;
  if (is_spouse) {
    const std::string when = marriage_text(date);
    t.title += "; married No. " + number(u.person) + (when.empty() ? "" : " " + when);
  }
  if (reference) t.title += "; drawn in full elsewhere";
  return t;
}

ChartLayout descent_layout(const DescentChart& chart, ChartLayoutChoice choice) {
  ChartMetrics m = chart_metrics();
  // Sets the direction in the shared metrics at each call, so the calls can follow one another in
  // any order.
  auto lay_out = [&](ChartDirection direction) {
    m.direction = direction;
    return lay_out_chart(chart.units, m);
  };
  switch (choice) {
    case ChartLayoutChoice::kRows:
      return lay_out(ChartDirection::kRows);
    case ChartLayoutChoice::kColumns:
      return lay_out(ChartDirection::kColumns);
    case ChartLayoutChoice::kWrapped:
      return lay_out(ChartDirection::kWrapped);
    case ChartLayoutChoice::kAuto:
      break;
  }
  const auto off = [](const ChartLayout& l) {
    // Measures how far the shape is from a width of √2 times the height. The logarithm weighs too
    // wide and too tall alike: ratios of 2.83 and 0.71 both give about 0.69.
    return std::abs(std::log(l.width / l.height / std::sqrt(2.0)));
  };
  ChartLayout best = lay_out(ChartDirection::kRows);
  for (const ChartDirection d : {ChartDirection::kColumns, ChartDirection::kWrapped}) {
    ChartLayout other = lay_out(d);
    // The small margin makes a tie, or a difference from rounding alone, keep the earlier choice:
    // rows before columns, columns before wrapped.
    if (off(other) < off(best) - 1e-9) best = std::move(other);
  }
  return best;
}

}  // namespace chart
