/*
 * Turns one tree of the RELATIVE file into a descendant chart and writes that chart as JSON, SVG,
 * PDF pages or an indented text register. pick_descent comes first: it walks the trees, picks one,
 * and builds the units with their spouses, marriages, generations and box widths, side by side in
 * vectors indexed by unit number. The drawn forms then take places from the layout code, and
 * box_texts gives the widths and the drawings the same wording. The PDF pages make their own
 * layouts, since the scale decides where a page ends; the register needs no layout and reads the
 * chart directly.
 */
#include "tools/lib/descent_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>

#include "base/format.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/cp437.h"
#include "tools/lib/family_links.h"
#include "tools/lib/family_names.h"
#include "tools/lib/markup_text.h"

namespace tools {

namespace {

// One entry of a tree as the walk gave it.
struct Entry {
  long record = 0;
  // The record number of the parent entry, 0 for none. The children lists are built from this
  // link; the level serves to find the entries a whole tree starts from.
  long parent = 0;
  int level = 0;
  int person = 0;
};

// Collects the entries of each tree and keeps the one the request names.
class TreePicker final : public files::RelativeWalker {
 public:
  // The request is held by reference, so it has to outlive the picker and stay at its address.
  explicit TreePicker(const ChartRequest& request) : request_(request) {}

  bool done() const { return done_; }
  bool broken() const { return !reason_.empty(); }
  const std::string& reason() const { return reason_; }
  int tree() const { return tree_; }
  const std::vector<Entry>& entries() const { return picked_; }
  long first_entry() const { return first_entry_; }
  // With --person: the later trees that hold the person too.
  const std::vector<int>& other_trees() const { return other_trees_; }

  // Both are per tree: without the reset, a person or a parent fault of an earlier tree would
  // count for this one.
  void tree(int, long, int) override {
    entries_.clear();
    orphan_.clear();
  }
  void entry(const files::RelativeEntry& e) override {
    // Once a tree is picked no more entries are collected; later entries are merely compared with
    // the person asked for, which is how other_trees_ comes about.
    if (!done_)
      entries_.push_back({e.record, e.parent, e.level, e.fields->person});
    else if (request_.person && e.fields->person == *request_.person)
      again_ = true;
  }
  void departure(const files::RelativeDeparture& d) override {
    // Just the first such fault of a tree is kept, and it becomes the reason the tree is broken if
    // this tree is the one picked.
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
  // Runs when a tree ends or a problem is reported, and decides whether the tree is the one asked
  // for. A tree asked for by number matches by that number, a person by the first entry that holds
  // it. The fault is stored with the picked tree, so a faulty tree is still picked and then shows
  // as broken().
  void consider(int t, const std::string& fault) {
    if (done_) {
      // The picked tree is not its own other tree, though its later entries may set again_ after a
      // problem ended the choice early. The test of the last number keeps a tree from being listed
      // twice when both a problem and its end are reported.
      if (again_ && t != tree_ && (other_trees_.empty() || other_trees_.back() != t))
        other_trees_.push_back(t);
      again_ = false;
      return;
    }
    long first = 0;
    if (request_.tree) {
      if (t != *request_.tree) return;
    } else {
      for (const Entry& e : entries_) {
        if (e.person == *request_.person) {
          first = e.record;
          break;
        }
      }
      // Record 0 stands for "not found" here: the tree does not hold the person, and the walk goes
      // on to the next one.
      if (first == 0) return;
    }
    done_ = true;
    tree_ = t;
    reason_ = fault;
    picked_ = entries_;
    first_entry_ = first;
  }

  const ChartRequest& request_;
  std::vector<Entry> entries_, picked_;
  std::vector<int> other_trees_;
  bool again_ = false;  // the person is in the tree being walked, after the one picked
  std::string orphan_, reason_;
  bool done_ = false;
  int tree_ = 0;
  long first_entry_ = 0;
};

std::string number(long n) {
  return std::to_string(n);
}

// The width of a text in DejaVu Sans at `size`, a little generously
// (capitals are wide in it); the PDF sets a text smaller where it would
// not fit.
double estimated_width(std::string_view utf8, double size) {
  double em = 0;
  for (unsigned char c : utf8) {
    // A letter of several bytes counts once, by its first byte, with the width of the last case.
    // "No. 12" comes to 0.74 + 0.62 + 0.34 + 0.34 + 0.65 + 0.65 = 3.34 em, or 33.4 at size 10.
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    if (c == 'M' || c == 'W' || c == 'm' || c == 'w')
      em += 0.98;
    else if (c >= 'A' && c <= 'Z')
      em += 0.74;
    else if (c >= '0' && c <= '9')
      em += 0.65;
    else if (c == ' ' || c == ',' || c == '.' || c == 'i' || c == 'l')
      em += 0.34;
    else
      em += 0.62;
  }
  return em * size;
}

std::string person_name(const FamilyFiles& f, int p) {
  if (!f.holds(p)) return "No. " + number(p) + " (not in the NAME file)";
  return person_name_surname_first(*f.person[p]);
}

std::string with_mark(std::string text, std::uint8_t mark) {
  if (mark != ' ') text += static_cast<char>(mark);
  return text;
}

std::string year_text(files::DatePair d, std::uint8_t mark) {
  // A year of 0 leaves the mark alone: a birth without a year but marked "?" gives "?", so years()
  // still shows "?" and the dash instead of nothing.
  return with_mark(d.year > 0 ? number(d.year) : std::string(), mark);
}

// "1850?–1910", "1850–", "–1910", or empty.
std::string years(const FamilyFiles& f, int p) {
  if (!f.holds(p)) return {};
  const files::Person& person = *f.person[p];
  const std::string born = year_text(person.birth, files::birth_mark(person));
  const std::string died = year_text(person.death, files::death_mark(person));
  if (born.empty() && died.empty()) return {};
  return born + "\u2013" + died;
}

// "b. 12 MAR 1850?, d. 1910", or empty.
std::string full_dates(const FamilyFiles& f, int p) {
  if (!f.holds(p)) return {};
  const files::Person& person = *f.person[p];
  std::string text;
  const std::string born = with_mark(gedcom_date(person.birth), files::birth_mark(person));
  const std::string died = with_mark(gedcom_date(person.death), files::death_mark(person));
  if (!born.empty()) text = "b. " + born;
  if (!died.empty()) text += (text.empty() ? "d. " : ", d. ") + died;
  return text;
}

// The date of the marriage of the unit's person with its spouse `k`.
files::DatePair marriage_date(const FamilyFiles& f, const DescentChart& chart, int unit, int k) {
  // Spouse k of a unit and marriage k of the same unit belong together, because pick_descent adds
  // to both lists in one step. k must be a spouse's index, not kPersonBox.
  return f.marriage[chart.marriages[unit][k]]->date;
}

std::string fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string json_escaped(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// UTF-8 (as this file writes it) in code page 437; a character the code
// page lacks becomes "?".
std::string to_cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The first byte tells how many bytes follow and which of its bits count. For "é", bytes C3
    // A9, extra is 1 and c starts as 3; the next byte makes it (3 << 6) | 0x29 = 0xE9. The loop
    // stops at the end of the text, so a sequence cut short reads nothing beyond it.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    std::size_t j = i + 1;
    for (; j < utf8.size() && j <= i + extra; ++j)
      c = (c << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
    i = j;
    // The dash that years() puts between birth and death becomes a plain hyphen instead of a "?".
    if (c == U'\u2013') c = '-';
    if (c < 0x20) {  // the line ends
      out += static_cast<char>(c);
      continue;
    }
    const auto code = platform::unicode_to_cp437(c);
    out += code ? static_cast<char>(*code) : '?';
  }
  return out;
}

}  // namespace

ChartMetrics chart_metrics() {
  return ChartMetrics{};
}

// Checks the request, picks the tree, then builds the chart in steps that rely on one another:
// units, full boxes and references, spouses, children by marriage, widths. kUsage means the
// request cannot be met, kBroken that the tree's records do not hold together; both set *why and
// leave *chart as it was.
ChartPick pick_descent(const files::RelativeHeader& header, const files::RelativeRecords& records,
                       const FamilyFiles& family, const ChartRequest& request, DescentChart* chart,
                       std::string* why) {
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
  // Reached when no tree holds the person. The whole file is walked again for each spouse tried,
  // until one is found in a tree.
  if (!first->done() && request.person) {
    const FamilyLinks links(family);
    const std::vector<int>& ms = links.marriages_of(*request.person);
    // The pickers keep references to the requests in this vector. The room is reserved first, so
    // that adding a request does not move the earlier ones.
    through.reserve(ms.size());
    for (int m : ms) {
      const int spouse = files::spouse_of(*family.marriage[m], *request.person);
      // A marriage that names the person as its own spouse, or a spouse the NAME file does not
      // hold, leads nowhere.
      if (spouse == *request.person || !family.holds(spouse)) continue;
      through.push_back(request);
      through.back().person = spouse;
      auto p = std::make_unique<TreePicker>(through.back());
      const platform::Status w = files::walk_relative_trees(header, records, *p);
      // The first spouse found wins, and its picker takes the place of the first one. The chart
      // then starts at the spouse, so married_in keeps the person who was asked for.
      if (p->done()) {
        by_spouse = std::move(p);
        walked = w;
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
  // Maps record numbers to positions in entries, -1 for records outside the picked tree. It is
  // indexed directly, so the record and parent numbers have to be below records.size().
  std::vector<int> at(records.size(), -1);
  for (std::size_t i = 0; i < entries.size(); ++i) at[entries[i].record] = static_cast<int>(i);
  std::vector<std::vector<int>> children(entries.size());
  std::vector<int> starts;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    // A parent of 0 or one outside this tree adds no child. As the loop follows the order of the
    // entries, so does each list of children.
    if (e.parent > 0 && at[e.parent] >= 0) children[at[e.parent]].push_back(static_cast<int>(i));
    // A tree asked for by number starts at its level 0 entries, perhaps several; a person starts
    // at the one entry the picker found, which leaves out ancestors and siblings.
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
  // The queue grows while it is read, which gives the units level by level. A parent therefore has
  // a lower unit number than its children, and its generation is known when theirs is worked out.
  // The pair is copied out, as adding to the queue may move its contents.
  for (std::size_t q = 0; q < queue.size(); ++q) {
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
    // Starting units are numbered 1, 2 and so on from left to right. The others get 0 for now;
    // their place depends on the marriages and is set once the children are grouped.
    if (parent < 0) {
      out.units.roots.push_back(u);
      out.place.push_back(static_cast<int>(out.units.roots.size()));
    } else {
      kids[parent].push_back(u);
      out.place.push_back(0);
    }
    // Generations count from 1, and a limit of 0 means no limit. With a limit of 2, the units of
    // generation 2 queue no children and are noted in beyond with how many they have. Unit numbers
    // rise, so beyond stays sorted, which the binary search in children_not_drawn needs.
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
  // This pass must end before any spouse is placed, so that a descendant keeps the full box. When
  // two cousins of the tree marry, each is drawn in full as a descendant and as a reference beside
  // the other. Units stand level by level, so the full box is at the highest generation.
  for (ChartUnit& unit : out.units.units) {
    if (drawn[person_slot(unit.person)]) {
      unit.reference = true;
      out.shown_again[person_slot(unit.person)] = 1;
    } else {
      drawn[person_slot(unit.person)] = 1;
    }
  }
  const FamilyLinks links(family);
  for (std::size_t u = 0; u < units; ++u) {
    ChartUnit& unit = out.units.units[u];
    // A person drawn again gets no spouses here. The list of marriages stays empty, and children
    // entered below this place end up under the person alone.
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
      // Both lists grow together, and marriages that were skipped appear in neither. An entry in
      // just one of them would give the later spouses the wrong marriage date.
      unit.spouses.push_back(sp);
      out.marriages[u].push_back(m);
    }
  }
  // Each child under the marriage of its parent that the family links give
  // (the person alone where that marriage is not drawn), in file order.
  for (std::size_t u = 0; u < units; ++u) {
    ChartUnit& unit = out.units.units[u];
    for (int c : kids[u]) {
      const ParentLink link = links.link(unit.person, out.units.units[c].person);
      out.undecided[c] = link.undecided ? 1 : 0;
      const std::vector<int>& ms = out.marriages[u];
      // The link may name a marriage that is not drawn here, for instance because the NAME file
      // lacks the spouse. The search then finds nothing, the child goes under the person alone and
      // its family stays 0.
      const auto k = std::find(ms.begin(), ms.end(), link.marriage);
      if (link.marriage != 0 && k != ms.end()) {
        unit.spouses[k - ms.begin()].children.push_back(c);
        out.family[c] = link.marriage;
      } else {
        unit.children.push_back(c);
      }
    }
    // Places are counted after the grouping and run on across the marriages: with one child of the
    // person alone and two of a spouse, they are 1, 2 and 3.
    const std::vector<int> all = unit.all_children();
    for (std::size_t i = 0; i < all.size(); ++i) out.place[all[i]] = static_cast<int>(i) + 1;
  }
  *chart = std::move(out);
  // The widths, from the texts.
  auto width = [&](int u, int spouse) {
    // box_texts reads the finished chart, its references and notes included, which is why *chart
    // is filled before the widths are measured.
    const BoxTexts t = box_texts(family, *chart, u, spouse);
    // The name is set in bold.
    const double w =
        std::max({estimated_width(t.name, kNameSize * 1.08), estimated_width(t.years, kYearsSize),
                  estimated_width(t.note, kNoteSize)});
    // The 12 is 6 on each side of the text, the same inset the drawing code uses. A widest text of
    // 100 gives a box of 112; one of 40 gives the least width, 70.
    return std::max(70.0, w + 12);
  };
  for (std::size_t u = 0; u < units; ++u) {
    ChartUnit& unit = chart->units.units[u];
    unit.width = width(static_cast<int>(u), kPersonBox);
    for (std::size_t k = 0; k < unit.spouses.size(); ++k)
      unit.spouses[k].width = width(static_cast<int>(u), static_cast<int>(k));
  }
  return ChartPick::kPicked;
}

int children_not_drawn(const DescentChart& chart, int unit) {
  // Counts are not negative, so the search for {unit, 0} stops at the unit's own pair if there is
  // one. A unit that is not listed, and one listed with no children, both give 0.
  const auto it =
      std::lower_bound(chart.beyond.begin(), chart.beyond.end(), std::pair<int, int>{unit, 0});
  return it != chart.beyond.end() && it->first == unit ? it->second : 0;
}

// Makes the three lines and the long title of one box; spouse is kPersonBox for the unit's person,
// otherwise the index of a spouse. The widths, the SVG and the PDF all use it, so a longer wording
// here also widens the boxes. The third line holds a marriage year, a person number, a pointer to
// the full box or the children left out, depending on the box.
BoxTexts box_texts(const FamilyFiles& family, const DescentChart& chart, int unit, int spouse) {
  const ChartUnit& u = chart.units.units[unit];
  const bool is_spouse = spouse != kPersonBox;
  const int p = is_spouse ? u.spouses[spouse].person : u.person;
  const bool reference = is_spouse ? u.spouses[spouse].reference : u.reference;
  BoxTexts t;
  t.name = person_name(family, p);
  t.years = years(family, p);
  std::string married;
  files::DatePair date;
  if (is_spouse) {
    date = marriage_date(family, chart, unit, spouse);
    // A marriage without a year still shows "m.", so the box can be told from a descendant's.
    married = date.year > 0 ? "m. " + number(date.year) : "m.";
  }
  // A reference to a spouse gives up its years for the marriage, because the note line is taken by
  // "see No.". A spouse in full keeps the years and has "m. 1905" in the note, followed by the
  // number if the person is drawn again.
  if (reference) {
    if (is_spouse) t.years = married;
    t.note = "see No. " + number(p);
  } else if (is_spouse) {
    t.note = married;
    if (chart.shown_again[person_slot(p)]) t.note += "  No. " + number(p);
  } else if (chart.shown_again[person_slot(p)]) {
    t.note = "No. " + number(p);
  }
  // The count belongs to the unit, so it stands in the person's box and is not repeated in those
  // of the spouses.
  if (!is_spouse) {
    const int more = children_not_drawn(chart, unit);
    if (more > 0)
      t.note += (t.note.empty() ? "" : "  ") + std::string("\u2193 ") + number(more) +
                (more == 1 ? " child" : " children") + " not drawn";
  }
  t.title = "No. " + number(p) + ": " + t.name;
  const std::string dates = full_dates(family, p);
  if (!dates.empty()) t.title += "; " + dates;
  if (is_spouse) {
    const std::string when = gedcom_date(date);
    t.title += "; married No. " + number(u.person) + (when.empty() ? "" : " " + when);
  }
  if (reference) t.title += "; drawn in full elsewhere";
  return t;
}

ChartLayout descent_layout(const DescentChart& chart) {
  return lay_out_chart(chart.units, chart_metrics());
}

std::string chart_json(const FamilyFiles& family, const DescentChart& chart,
                       const ChartLayout& layout) {
  std::string out = "{\n  \"tree\": " + number(chart.tree) +
                    ",\n  \"first_person\": " + number(chart.first_person) +
                    ",\n  \"generations\": " + number(chart.generations) +
                    ",\n  \"width\": " + fixed(layout.width) +
                    ",\n  \"height\": " + fixed(layout.height) + ",\n  \"boxes\": [";
  for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
    const ChartBox& b = layout.boxes[i];
    // The comma goes before each element but the first, as JSON allows none after the last; an
    // empty list stays valid too.
    out += i ? ",\n    " : "\n    ";
    // The parent is given as a person number, 0 for a starting person and for a spouse. The
    // marriage is the couple's own for a spouse's box; for a descendant it is the parents'
    // marriage the child stands under, or 0.
    out += "{\"person\": " + number(b.person) +
           ", \"generation\": " + number(chart.generation[b.unit]) + ", \"parent\": " +
           number(b.spouse || chart.parent[b.unit] < 0
                      ? 0
                      : chart.units.units[chart.parent[b.unit]].person) +
           ", \"spouse\": " + (b.spouse ? "true" : "false") +
           ", \"reference\": " + (b.reference ? "true" : "false") + ", \"marriage\": " +
           number(b.spouse ? chart.marriages[b.unit][b.spouse_index] : chart.family[b.unit]) +
           ", \"undecided\": " + (!b.spouse && chart.undecided[b.unit] ? "true" : "false") +
           ", \"x\": " + fixed(b.x) + ", \"y\": " + fixed(b.y) + ", \"width\": " + fixed(b.width) +
           ", \"height\": " + fixed(b.height) + ", \"name\": \"" +
           json_escaped(box_texts(family, chart, b.unit, box_spouse(b)).name) + "\"}";
  }
  out += "\n  ],\n  \"lines\": [";
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const ChartLine& l = layout.lines[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"x1\": " + fixed(l.x1) + ", \"y1\": " + fixed(l.y1) + ", \"x2\": " + fixed(l.x2) +
           ", \"y2\": " + fixed(l.y2) + "}";
  }
  out += "\n  ]\n}\n";
  return out;
}

std::string chart_svg(const FamilyFiles& family, const DescentChart& chart,
                      const ChartLayout& layout,
                      const std::function<std::string(int person)>& box_link) {
  const std::string w = fixed(layout.width), h = fixed(layout.height);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
  out += "<title>Descendants of " + markup_escaped(person_name(family, chart.first_person)) +
         " (tree " + number(chart.tree) + ")</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  // SVG paints in document order, so the lines come first and the filled boxes cover whatever runs
  // beneath them.
  out += "<g stroke=\"#333\" stroke-width=\"0.8\" fill=\"none\">\n";
  for (const ChartLine& l : layout.lines)
    out += "<line x1=\"" + fixed(l.x1) + "\" y1=\"" + fixed(l.y1) + "\" x2=\"" + fixed(l.x2) +
           "\" y2=\"" + fixed(l.y2) + "\"/>\n";
  out += "</g>\n";
  for (const ChartBox& b : layout.boxes) {
    const BoxTexts t = box_texts(family, chart, b.unit, box_spouse(b));
    const std::string id = "p" + number(b.person);
    // A box is a link to its person's page where the caller gives one;
    // otherwise a reference is a link to the full box of its person.
    const bool linked = box_link || b.reference;
    if (box_link)
      out += "<a href=\"" + markup_escaped(box_link(b.person)) + "\">\n";
    else if (b.reference)
      out += "<a href=\"#" + id + "\">\n";
    // The id is the target of the "#p" links and is set just on the full box of a person drawn
    // more than once. A reference box must not carry it, since an id may occur once in a document.
    out += "<g class=\"" + std::string(b.spouse ? "spouse" : "person") +
           (b.reference ? " reference" : "") + "\"" +
           (!b.reference && chart.shown_again[person_slot(b.person)] ? " id=\"" + id + "\"" : "") +
           ">\n<title>" + markup_escaped(t.title) + "</title>\n";
    out += "<rect x=\"" + fixed(b.x) + "\" y=\"" + fixed(b.y) + "\" width=\"" + fixed(b.width) +
           "\" height=\"" + fixed(b.height) + "\" fill=\"" + (b.spouse ? "#eeeeee" : "white") +
           "\" stroke=\"#333\" stroke-width=\"0.8\"" +
           (b.reference ? " stroke-dasharray=\"3 2\"" : "") + "/>\n";
    const double x = b.x + 6;
    auto text = [&](const std::string& s, double dy, double size, bool bold) {
      if (s.empty()) return;
      out += "<text x=\"" + fixed(x) + "\" y=\"" + fixed(b.y + dy) + "\" font-size=\"" +
             fixed(size) + (bold ? "\" font-weight=\"bold" : "") + "\">" + markup_escaped(s) +
             "</text>\n";
    };
    text(t.name, 14, kNameSize, true);
    text(t.years, 27, kYearsSize, false);
    text(t.note, 39, kNoteSize, false);
    out += "</g>\n";
    // Closes the link opened above in either of its two forms; linked combines the same two
    // conditions.
    if (linked) out += "</a>\n";
  }
  out += "</svg>\n";
  return out;
}

namespace {

constexpr double kPageMargin = 28, kFoot = 18, kMostPoster = 14400;  // 200 inches
constexpr double kMostScale = 3;    // a small chart on a large page
constexpr double kMarkSize = 5;     // the continuation marks
constexpr double kTitleBlock = 62;  // points: the title, its source and the legend
constexpr pdf::PageSize kLegendBox{16, 9};

// The windows of one axis: window k is [start[k], start[k + 1]), the last
// up to `end`.
struct Axis {
  std::vector<double> start;
  double end = 0;
  double hi(std::size_t k) const { return k + 1 < start.size() ? start[k + 1] : end; }
  // The window that holds v.
  int at(double v) const {
    // A window owns its start but not its end. With starts 0, 500 and 1000, 499 is in window 0,
    // 500 in window 1 and 2000 in window 2, the last; a value below the first start falls in
    // window 0.
    const auto it = std::upper_bound(start.begin(), start.end(), v);
    return it == start.begin() ? 0 : static_cast<int>(it - start.begin()) - 1;
  }
};

// The rows of pages: each window holds whole generations, cut in the gap
// between two rows, a little above the line over a remarried person's
// spouses.
Axis row_windows(const ChartLayout& layout, const ChartMetrics& m, double down, double band) {
  Axis a;
  a.start.push_back(0);
  a.end = layout.height;
  // The number of rows is worked back from the drawing's height; rounding removes the error of the
  // additions. With box height 44, gap 30 and margin 10, three rows are 212 high without a band,
  // and (212 - 20 + 30) / 74 = 3.
  const double row = m.box_height + m.row_gap;
  const int rows =
      static_cast<int>(std::lround((layout.height - band - 2 * m.margin + m.row_gap) / row));
  for (int g = 1; g < rows; ++g) {
    const double top = band + m.margin + g * row;
    const double bottom = top + m.box_height;
    const double cut = top - m.over_rise - std::min(3.0, m.row_gap / 4);
    // The last row needs room for the bottom margin as well, so its end is the end of the drawing.
    const double end = g + 1 == rows ? layout.height : bottom;
    // A new window opens at the first row whose foot no longer fits. With those sizes, no band,
    // more than three rows and 200 for down, row 2 ends at 202, so the cut lies just above its top
    // at 158. The small tolerance keeps a row that fits exactly on its page.
    if (end > a.start.back() + down + 1e-6) a.start.push_back(cut);
  }
  return a;
}

// The layout, the windows and the band are in the drawing's units and become points when
// multiplied by scale. used holds one flag per window, row by row: the window at row r, column c
// is r * columns + c.
struct Grid {
  ChartLayout layout;
  Axis cols, rows;
  double scale = 1;
  double band = 0;  // the title block above the drawing, in the drawing's units
  int pages = 0;    // that hold something
  std::vector<char> used;
};

ChartLayout layout_for(const DescentChart& chart, double across) {
  ChartMetrics m = chart_metrics();
  m.page_across = across;
  return lay_out_chart(chart.units, m);
}

// The drawing below the title block.
void lower(ChartLayout* layout, double band) {
  // Boxes, lines and height have to move by the same amount: row_windows takes the band off the
  // height again to count the rows.
  for (ChartBox& b : layout->boxes) b.y += band;
  for (ChartLine& l : layout->lines) {
    l.y1 += band;
    l.y2 += band;
  }
  layout->height += band;
}

// The drawing at `scale` on pages of `across` by `down` points, under the
// title block.
Grid grid_at(const DescentChart& chart, double scale, double across, double down) {
  // The page is converted to the drawing's units before the layout is made. At scale 0.5 a page
  // 500 points wide holds 1000 units, and the band is 124 units, which prints as the 62 points the
  // title block needs.
  Grid g;
  g.scale = scale;
  g.band = kTitleBlock / scale;
  g.layout = layout_for(chart, across / scale);
  lower(&g.layout, g.band);
  g.cols.start = g.layout.columns;
  g.cols.end = g.layout.width;
  g.rows = row_windows(g.layout, chart_metrics(), down / scale, g.band);
  const std::size_t ncols = g.cols.start.size();
  g.used.assign(ncols * g.rows.start.size(), 0);
  auto use = [&](int r, int c) { g.used[static_cast<std::size_t>(r) * ncols + c] = 1; };
  use(0, 0);  // the title block
  // A box marks one window, that of its top left corner; chart_pages finds the box's page from the
  // same corner.
  for (const ChartBox& b : g.layout.boxes) use(g.rows.at(b.y), g.cols.at(b.x));
  // A line marks every window its inside passes.
  for (const ChartLine& l : g.layout.lines) {
    const double x1 = std::min(l.x1, l.x2), x2 = std::max(l.x1, l.x2);
    const double y1 = std::min(l.y1, l.y2), y2 = std::max(l.y1, l.y2);
    // The far end is drawn back a little, so that a line from 300 to 500 does not claim the window
    // that starts at 500 and cause a page with nothing on it. An upright line has a single column,
    // a level one a single row.
    const int c0 = g.cols.at(x1), c1 = x2 > x1 ? g.cols.at(x2 - 1e-9) : c0;
    const int r0 = g.rows.at(y1), r1 = y2 > y1 ? g.rows.at(y2 - 1e-9) : r0;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) use(r, c);
  }
  g.pages = static_cast<int>(std::count(g.used.begin(), g.used.end(), 1));
  return g;
}

// The generations the last row of pages holds.
int last_page_row_generations(const Grid& g, const ChartMetrics& m) {
  const double row = m.box_height + m.row_gap;
  const double from = g.rows.start.back();
  int n = 0;
  // Counts the rows whose top lies at or below the start of the last window; chart_pages uses it
  // to spot a last generation left alone.
  for (double top = g.band + m.margin; top < g.layout.height; top += row) n += top >= from;
  return n;
}

std::string page_mark(const char* arrow, int page) {
  return std::string(arrow) + " p. " + number(page);
}

// "14 Mar 1993", as the listing writes a date.
std::string day_text(int year, int month_day) {
  std::string text =
      base::date_text(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month_day));
  // For a text of blanks alone, the first erase empties it, and in the second the "not found"
  // value plus 1 wraps to 0, so the result is simply empty.
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The title block at (x, y), the top left of the drawing on page 1: whose
// descendants, the NAME file and its update, the day of printing, and the
// legend of the boxes and marks.
void title_block(const FamilyFiles& family, const DescentChart& chart, const ChartPaper& paper,
                 bool paged, double x, double y, pdf::PageSize page, pdf::Page* p) {
  const double room = page.width - kPageMargin - x;
  p->texts.push_back({x, y + 13, 12, pdf::Font::kSansBold,
                      "Descendants of " + person_name(family, chart.first_person) + " (No. " +
                          number(chart.first_person) + "), tree " + number(chart.tree),
                      room});
  std::string source = paper.name_file;
  source.erase(source.find_last_not_of(' ') + 1);  // the common block pads its names
  if (family.update.recorded())
    source += ", updated " + day_text(family.update.year, family.update.month_day);
  // The day is taken in UTC and so does not depend on the machine's time zone. tm_mon counts from
  // 0 and tm_year from 1900: 14 March 1993 has 2 and 93, which give 314 and 1993.
  if (paper.printed) {
    const std::time_t t = static_cast<std::time_t>(*paper.printed);
    std::tm tm{};
    if (const std::tm* utc = std::gmtime(&t)) tm = *utc;
    source += (source.empty() ? "printed " : "; printed ") +
              day_text(tm.tm_year + 1900, (tm.tm_mon + 1) * 100 + tm.tm_mday);
  }
  if (!source.empty()) p->texts.push_back({x, y + 26, 8, pdf::Font::kSans, source, room});
  // The kinds of boxes, each beside a small one of its kind.
  constexpr double kSize = 7;
  double at = x;
  const struct {
    double fill;
    bool dashed;
    std::string what;
  } kinds[] = {
      {1.0, false, "a descendant"},
      {0.93, false, "a spouse, with the year of the marriage (m.)"},
      {1.0, true, std::string("drawn in full elsewhere: see No. P") + (paged ? ", p. N" : "")}};
  // at moves right by the small box, its text's estimated width and a gap, so a change of wording
  // moves the entries after it.
  for (const auto& k : kinds) {
    p->boxes.push_back({at, y + 32, kLegendBox.width, kLegendBox.height, k.dashed, k.fill});
    at += kLegendBox.width + 4;
    p->texts.push_back({at, y + 39.5, kSize, pdf::Font::kSans, k.what, 0});
    at += estimated_width(k.what, kSize) + 14;
  }
  std::string marks =
      "No. P: the person number, shown where the person is drawn again.  "
      "? ! @ after a year: the date's marks in the NAME file (@ both).";
  if (paged) marks += "  \u2192 p. N: the line goes on on page N.";
  p->texts.push_back({x, y + 52, kSize, pdf::Font::kSans, marks, room});
}

}  // namespace

// Picks a scale, cuts the drawing into windows, numbers those that hold something, and draws
// boxes, lines, page marks, title and feet onto their pages. Nothing is drawn before the scale is
// settled: kTooSmall returns with *why set and a document that has a title but no pages.
ChartPaged chart_pages(const FamilyFiles& family, const DescentChart& drawn,
                       const ChartPaper& paper, pdf::Document* out, std::string* why) {
  const ChartMetrics m = chart_metrics();
  // A reference box names the page of the full box: room for it.
  DescentChart chart = drawn;
  for (std::size_t u = 0; u < chart.units.units.size(); ++u) {
    ChartUnit& unit = chart.units.units[u];
    auto widen = [&](double* width, int spouse) {
      // Space for a page number of four digits is kept before the layout is made, as the page
      // numbers depend on that layout. The widening is done on the copy, so the caller's chart
      // keeps its widths.
      const BoxTexts t = box_texts(family, chart, static_cast<int>(u), spouse);
      *width = std::max(*width, estimated_width(t.note + ", p. 9999", kNoteSize) + 12);
    };
    if (unit.reference) widen(&unit.width, kPersonBox);
    for (std::size_t k = 0; k < unit.spouses.size(); ++k)
      if (unit.spouses[k].reference) widen(&unit.spouses[k].width, static_cast<int>(k));
  }
  pdf::Document& doc = *out;
  doc = {};
  doc.title = "Descendants of " + person_name(family, chart.first_person);
  // The scale at which a text of kNoteSize prints at kReadableSize: sizes of 8 and 6 would give
  // 0.75. With force the floor is nearly gone, but still above zero, as the code divides by the
  // scale.
  const double readable = kReadableSize / kNoteSize;  // the least scale
  const double least = paper.force ? 1e-3 : readable;
  auto too_small = [&](double scale, const std::string& what) {
    char size[32];
    std::snprintf(size, sizeof size, "%.2g", kNoteSize * scale);
    *why = what + " would set its text at " + size + " pt, below the readable " +
           number(static_cast<long>(kReadableSize)) + " pt; --force draws it so";
    return ChartPaged::kTooSmall;
  };

  Grid g;
  pdf::PageSize page;
  if (paper.poster) {
    g.layout = layout_for(chart, 0);
    // A poster is shrunk but not enlarged. The margins, foot and title block are in points and
    // come off the limit first: a drawing 28688 wide gives (14400 - 56) / 28688 = 0.5.
    g.scale = std::min({1.0, (kMostPoster - 2 * kPageMargin) / g.layout.width,
                        (kMostPoster - 2 * kPageMargin - kFoot - kTitleBlock) / g.layout.height});
    if (g.scale < least) return too_small(g.scale, "a poster of 200 inches");
    g.band = kTitleBlock / g.scale;
    lower(&g.layout, g.band);
    page = {g.layout.width * g.scale + 2 * kPageMargin,
            g.layout.height * g.scale + 2 * kPageMargin + kFoot};
    // One window each way that covers the whole drawing, so the numbering and drawing below need
    // no case for posters.
    g.cols = {{0}, g.layout.width};
    g.rows = {{0}, g.layout.height};
    g.used = {1};
    g.pages = 1;
  } else {
    // The sheet may be given either way round; its sides are sorted first, and portrait alone
    // decides which one lies across.
    const double lo_side = std::min(paper.sheet.width, paper.sheet.height),
                 hi_side = std::max(paper.sheet.width, paper.sheet.height);
    page = paper.portrait ? pdf::PageSize{lo_side, hi_side} : pdf::PageSize{hi_side, lo_side};
    const double across = page.width - 2 * kPageMargin,
                 down = page.height - 2 * kPageMargin - kFoot;
    const ChartLayout whole = layout_for(chart, 0);
    const double one_page = std::min(across / whole.width, (down - kTitleBlock) / whole.height);
    double scale = 1;
    if (paper.fit > 0) {
      // The largest scale at which the pages are few enough: bisected, as
      // more pages come with a larger scale.
      double lo = least, hi = std::max(kMostScale, least);
      g = grid_at(chart, lo, across, down);
      // Too many pages at the least scale cannot be cured by a larger one. Without force the
      // request is refused; with it the scale is halved until the pages are few enough or it is
      // down to about a millionth.
      if (g.pages > paper.fit) {
        if (!paper.force) {
          *why = "the chart takes " + number(g.pages) + " pages at the readable size (text of " +
                 number(static_cast<long>(kReadableSize)) + " pt): more than --fit " +
                 number(paper.fit) + "; a larger --paper, a larger --fit, or --force";
          return ChartPaged::kTooSmall;
        }
        while (g.pages > paper.fit && lo > 1e-6) g = grid_at(chart, lo /= 2, across, down);
      }
      if (one_page >= lo && one_page <= kMostScale) lo = one_page;  // the one page's scale holds
      // If even the upper limit fits, lo meets hi, the loop below does not run, and the limit is
      // the scale.
      if (grid_at(chart, hi, across, down).pages <= paper.fit) lo = hi;
      // lo takes each middle scale that fits and hi each one that does not, so lo ends as the
      // largest scale found to fit. The search stops when the two are within a ten-thousandth of
      // hi, or after 24 steps.
      for (int i = 0; i < 24 && hi - lo > 1e-4 * hi; ++i) {
        const double mid = (lo + hi) / 2;
        (grid_at(chart, mid, across, down).pages <= paper.fit ? lo : hi) = mid;
      }
      scale = lo;
    } else if (one_page >= 1) {
      // Without --fit, a chart that fits one page at full size is enlarged to fill it: one_page
      // 1.4 gives 1.4, and 5 gives the limit of 3. At 0.8 the scale stays 1 and the chart runs
      // over several pages.
      scale = std::min(one_page, kMostScale);
    }
    g = grid_at(chart, scale, across, down);
    if (g.pages > 1 && g.scale < least) return too_small(g.scale, "the chart");
    // The last generation not alone on a row of pages: the pages' rows
    // one fewer, where the text stays readable.
    if (g.rows.start.size() > 1 && last_page_row_generations(g, m) == 1) {
      const std::size_t fewer = g.rows.start.size() - 1;
      const double row = m.box_height + m.row_gap;
      const int generations =
          static_cast<int>(std::lround((whole.height - 2 * m.margin + m.row_gap) / row));
      // Rounds up, so that the generations fit on one row of pages fewer. Seven generations cut as
      // 3, 3 and 1 have fewer = 2 and per_page = (7 + 2 - 1) / 2 = 4, which allows 4 and 3.
      const int per_page = static_cast<int>((generations + fewer - 1) / fewer);
      // A window of k generations: from just above its first row's line
      // over the spouses (or the top margin) to its last row's foot (or
      // the bottom margin).
      const double s =
          (down - kTitleBlock) / (per_page * row - m.row_gap + 2 * m.margin + m.over_rise + 3);
      // The new scale must still be readable and smaller than the present one. The grid is then
      // really made and checked, because another scale also moves the columns and may change the
      // number of pages.
      if (s >= least && s < g.scale) {
        Grid smaller = grid_at(chart, s, across, down);
        if (smaller.rows.start.size() <= fewer && (paper.fit == 0 || smaller.pages <= paper.fit))
          g = std::move(smaller);
      }
    }
  }

  const double scale = g.scale;
  const std::size_t ncols = g.cols.start.size(), nrows = g.rows.start.size();
  // The page numbers of the windows that hold something, row by row.
  std::vector<int> number_of(g.used.size(), 0);
  int pages = 0;
  // Blank windows keep 0 and get no page: flags 1, 0, 1, 1 give the numbers 1, 0, 2, 3. Number n
  // is doc.pages[n - 1].
  for (std::size_t i = 0; i < g.used.size(); ++i)
    if (g.used[i]) number_of[i] = ++pages;
  doc.pages.assign(pages, pdf::Page{page, {}, {}, {}, 0.8 * scale});
  auto page_of = [&](std::size_t r, std::size_t c) -> pdf::Page* {
    const int n = number_of[r * ncols + c];
    return n > 0 ? &doc.pages[n - 1] : nullptr;
  };
  // One page: the drawing centred on it.
  double ox = kPageMargin, oy = kPageMargin;
  // A poster's page was cut to the drawing's size, so it has no spare room to share out.
  if (pages == 1 && !paper.poster) {
    ox += (page.width - 2 * kPageMargin - g.layout.width * scale) / 2;
    oy += (page.height - 2 * kPageMargin - kFoot - g.layout.height * scale) / 2;
  }
  // Turns a place in the drawing into points on the page of window c. With a window from 500,
  // scale 0.5 and a margin of 28, x = 600 lands at 28 + 100 * 0.5 = 78.
  auto px = [&](std::size_t c, double x) { return ox + (x - g.cols.start[c]) * scale; };
  auto py = [&](std::size_t r, double y) { return oy + (y - g.rows.start[r]) * scale; };
  // The page of each person's full box.
  std::vector<int> full_page(kPersonSlots, 0);
  // Filled in a pass of its own, because a reference may come before the full box it points to.
  for (const ChartBox& b : g.layout.boxes)
    if (!b.reference)
      full_page[person_slot(b.person)] = number_of[g.rows.at(b.y) * ncols + g.cols.at(b.x)];
  for (const ChartBox& b : g.layout.boxes) {
    const int c = g.cols.at(b.x), r = g.rows.at(b.y);
    // Not null: grid_at marked the window of this same corner as used, and a poster has just the
    // one window.
    pdf::Page& p = *page_of(r, c);
    const double x = px(c, b.x), y = py(r, b.y);
    p.boxes.push_back(
        {x, y, b.width * scale, b.height * scale, b.reference, b.spouse ? 0.93 : 1.0});
    BoxTexts t = box_texts(family, chart, b.unit, box_spouse(b));
    if (b.reference && pages > 1 && full_page[person_slot(b.person)] > 0)
      t.note += ", p. " + number(full_page[person_slot(b.person)]);
    const double inner = (b.width - 12) * scale;
    auto text = [&](const std::string& s, double dy, double size, pdf::Font font) {
      if (!s.empty())
        p.texts.push_back({x + 6 * scale, y + dy * scale, size * scale, font, s, inner});
    };
    text(t.name, 14, kNameSize, pdf::Font::kSansBold);
    text(t.years, 27, kYearsSize, pdf::Font::kSans);
    text(t.note, 39, kNoteSize, pdf::Font::kSans);
  }
  // Lines, cut at the edges of every page they pass; where one leaves a
  // page, the mark of the page it goes on to, unless a mark stands there.
  std::vector<std::vector<std::pair<double, double>>> marked(doc.pages.size() * 4);
  auto mark = [&](std::size_t r, std::size_t c, int edge, double along, int to) {
    // edge: 0 right, 1 left, 2 below, 3 above
    pdf::Page* p = page_of(r, c);
    // No mark points to a window without a page.
    if (p == nullptr || to <= 0) return;
    static const char* const kArrows[] = {"\u2192", "\u2190", "\u2193", "\u2191"};
    const std::string text = page_mark(kArrows[edge], to);
    const double w = estimated_width(text, kMarkSize);
    double x = 0, y = 0, lo = 0, hi = 0;
    // The mark stands just outside the window, in the page's margin. lo and hi are the stretch it
    // takes along that edge: heights for the right and left edges, widths for those below and
    // above.
    if (edge < 2) {
      const double at = edge == 0 ? px(c, g.cols.hi(c)) : px(c, g.cols.start[c]);
      x = edge == 0 ? at + 1.5 : at - 1.5 - w;
      y = py(r, along) + kMarkSize * 0.35;
      lo = y - kMarkSize;
      hi = y + 1;
    } else {
      const double at = edge == 2 ? py(r, g.rows.hi(r)) : py(r, g.rows.start[r]);
      x = px(c, along) - w / 2;
      y = edge == 2 ? at + kMarkSize + 1 : at - 1.5;
      lo = x - 1;
      hi = x + w + 1;
    }
    // Four lists per page, one for each edge: page 3, edge 2 is list (3 - 1) * 4 + 2 = 10. A mark
    // that would overlap an earlier one on the same edge is dropped, so lines close together share
    // the first mark.
    auto& taken = marked[(number_of[r * ncols + c] - 1) * 4 + edge];
    for (const auto& [a, b] : taken)
      if (lo < b && hi > a) return;
    taken.push_back({lo, hi});
    p->texts.push_back({x, y, kMarkSize, pdf::Font::kSans, text, 0});
  };
  auto number_at = [&](long r, long c) {
    if (r < 0 || c < 0 || r >= static_cast<long>(nrows) || c >= static_cast<long>(ncols)) return 0;
    return number_of[r * ncols + c];
  };
  for (const ChartLine& l : g.layout.lines) {
    const double x1 = std::min(l.x1, l.x2), x2 = std::max(l.x1, l.x2);
    const double y1 = std::min(l.y1, l.y2), y2 = std::max(l.y1, l.y2);
    // The windows must be found exactly as in grid_at, which gave them their pages: the page
    // pointer below is used without a test.
    const int c0 = g.cols.at(x1), c1 = x2 > x1 ? g.cols.at(x2 - 1e-9) : c0;
    const int r0 = g.rows.at(y1), r1 = y2 > y1 ? g.rows.at(y2 - 1e-9) : r0;
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        pdf::Page* p = page_of(r, c);
        const double lo_x = std::max(x1, g.cols.start[c]), hi_x = std::min(x2, g.cols.hi(c));
        const double lo_y = std::max(y1, g.rows.start[r]), hi_y = std::min(y2, g.rows.hi(r));
        p->lines.push_back({px(c, lo_x), py(r, lo_y), px(c, hi_x), py(r, hi_y)});
        // A level bar over three columns gets a right mark on the first page, marks on both sides
        // of the second and a left mark on the third. Level lines are marked at their height,
        // upright ones at their x.
        if (c < c1) mark(r, c, 0, y1, number_at(r, c + 1));
        if (c > c0) mark(r, c, 1, y1, number_at(r, c - 1));
        if (r < r1) mark(r, c, 2, x1, number_at(r + 1, c));
        if (r > r0) mark(r, c, 3, x1, number_at(r - 1, c));
      }
    }
  }
  // The first page is the top left window, which grid_at marks as used for the title block even if
  // no box falls in it.
  title_block(family, chart, paper, pages > 1, ox + m.margin * scale, oy, page, &doc.pages[0]);
  // Each page's foot: the title and the page's place.
  const std::string total = number(pages);
  for (std::size_t r = 0; r < nrows; ++r) {
    for (std::size_t c = 0; c < ncols; ++c) {
      const int n = number_of[r * ncols + c];
      if (n == 0) continue;
      std::string foot = doc.title + " (tree " + number(chart.tree) + ")";
      if (pages > 1)
        foot += " \u2013 page " + number(n) + " of " + total + ": row " + number(r + 1) + " of " +
                number(nrows) + ", column " + number(c + 1) + " of " + number(ncols);
      doc.pages[n - 1].texts.push_back({kPageMargin, page.height - kPageMargin / 2, 8,
                                        pdf::Font::kSans, foot, page.width - 2 * kPageMargin});
    }
  }
  return ChartPaged::kDrawn;
}

double png_pixels_per_point(pdf::PageSize poster) {
  constexpr double kPixels = 2, kMostSide = 16000, kMostPixels = 24e6;
  const double area = poster.width * poster.height;
  // The smallest limit wins. A poster of 1000 by 800 points gets the full 2 pixels per point; one
  // of 14400 by 14400 is held by the total to about 0.34, or some 4900 pixels a side.
  return std::min({kPixels, kMostSide / poster.width, kMostSide / poster.height,
                   area > 0 ? std::sqrt(kMostPixels / area) : kPixels});
}

std::string descent_register(const FamilyFiles& family, const DescentChart& chart, bool cp437) {
  std::string out = "Descendants of " + person_name(family, chart.first_person) + " [" +
                    number(chart.first_person) + "], tree " + number(chart.tree) + ", " +
                    number(chart.generations) +
                    (chart.generations == 1 ? " generation" : " generations") + "\n\n";
  auto dates = [&](int p) {
    const std::string d = full_dates(family, p);
    return d.empty() ? std::string() : ", " + d;
  };
  // Depth first: a person, the children of the person alone, then each
  // spouse and the children of that marriage. (unit, -1) is a person's
  // line, (unit, k) the line of its spouse k.
  std::vector<std::pair<int, int>> stack;
  // A stack gives back the last entry first, so the roots go on in reverse to come out from left
  // to right.
  for (auto r = chart.units.roots.rbegin(); r != chart.units.roots.rend(); ++r)
    stack.push_back({*r, kPersonBox});
  bool marked = false;
  while (!stack.empty()) {
    // Copied, not referenced, since the entry is removed in the next step. An explicit stack
    // instead of recursion lets a very long line of single children through.
    const auto [u, k] = stack.back();
    stack.pop_back();
    const ChartUnit& unit = chart.units.units[u];
    const std::string indent(2 * (chart.generation[u] - 1), ' ');
    auto push = [&](const std::vector<int>& kids) {
      for (auto c = kids.rbegin(); c != kids.rend(); ++c) stack.push_back({*c, kPersonBox});
    };
    if (k != kPersonBox) {
      const ChartSpouse& sp = unit.spouses[k];
      const std::string when = gedcom_date(marriage_date(family, chart, u, k));
      std::string spouse =
          indent + "    + " + person_name(family, sp.person) + " [" + number(sp.person) + "]";
      spouse += sp.reference ? " (again: in full at its first place)" : dates(sp.person);
      spouse += when.empty() ? "; married" : "; married " + when;
      out += spouse + "\n";
      push(sp.children);
      continue;
    }
    const bool undecided = chart.undecided[u] != 0;
    marked = marked || undecided;
    // The line begins with generation and place: "3.2" is the second child of its parent, in
    // generation 3, set in by four blanks. A star after it marks a child whose marriage is
    // undecided and calls for the note at the end.
    std::string line = indent + number(chart.generation[u]) + "." + number(chart.place[u]) +
                       (undecided ? "* " : " ") + person_name(family, unit.person) + " [" +
                       number(unit.person) + "]";
    line += unit.reference ? " (again: in full at its first place)" : dates(unit.person);
    if (const int more = children_not_drawn(chart, u))
      line += "; " + number(more) + (more == 1 ? " child" : " children") + " not drawn";
    out += line + "\n";
    // The spouses go on the stack before the person's own children, and so come off after them:
    // first the children of the person alone with all below them, then the first spouse and that
    // marriage's children, then the next spouse.
    for (auto s = unit.spouses.size(); s-- > 0;) stack.push_back({u, static_cast<int>(s)});
    push(unit.children);
  }
  if (marked)
    out +=
        "\n* The dates cannot tell which marriage of the parent the child is of: the child\n"
        "  stands under the marriage the parent's NAME record names, or under the parent\n"
        "  alone when that is none of the parent's marriages.\n";
  // The conversion comes last and covers the whole text at once, so everything before it can work
  // in UTF-8.
  return cp437 ? to_cp437(out) : out;
}

}  // namespace tools
