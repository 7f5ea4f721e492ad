#include "tools/lib/descent_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/cp437.h"
#include "tools/lib/family_links.h"
#include "tools/lib/family_names.h"

namespace tools {

namespace {

// One entry of a tree as the walk gave it.
struct Entry {
  long record = 0;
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

  void tree(int, long, int) override {
    entries_.clear();
    orphan_.clear();
  }
  void entry(const files::RelativeEntry& e) override {
    if (!done_) entries_.push_back({e.record, e.parent, e.level, e.fields->person});
  }
  void departure(const files::RelativeDeparture& d) override {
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
  void consider(int t, const std::string& fault) {
    if (done_) return;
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
  return f.marriage[chart.marriages[unit][k]]->date;
}

std::string fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string xml_escaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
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
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    std::size_t j = i + 1;
    for (; j < utf8.size() && j <= i + extra; ++j)
      c = (c << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
    i = j;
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
  TreePicker picker(request);
  const platform::Status walked = files::walk_relative_trees(header, records, picker);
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
  std::vector<int> at(records.size(), -1);
  for (std::size_t i = 0; i < entries.size(); ++i) at[entries[i].record] = static_cast<int>(i);
  std::vector<std::vector<int>> children(entries.size());
  std::vector<int> starts;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.parent > 0 && at[e.parent] >= 0) children[at[e.parent]].push_back(static_cast<int>(i));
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
  out.first_person = starts.empty() ? 0 : entries[starts.front()].person;
  out.shown_again.assign(kPersonSlots, 0);
  std::vector<std::vector<int>> kids;      // per unit
  std::vector<std::pair<int, int>> queue;  // (entry, parent unit)
  for (int s : starts) queue.push_back({s, -1});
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
    if (parent < 0) {
      out.units.roots.push_back(u);
      out.place.push_back(static_cast<int>(out.units.roots.size()));
    } else {
      kids[parent].push_back(u);
      out.place.push_back(0);
    }
    if (request.generations == 0 || generation < request.generations)
      for (int c : children[e]) queue.push_back({c, u});
  }
  const std::size_t units = out.units.units.size();
  out.marriages.assign(units, {});
  out.family.assign(units, 0);
  out.undecided.assign(units, 0);

  // Each person in full once, at its first unit; then the spouses of every
  // marriage of each person drawn in full, in the order of the dates.
  // (Person numbers as stored, those the NAME file does not hold included.)
  std::vector<char> drawn(kPersonSlots, 0);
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
      const auto k = std::find(ms.begin(), ms.end(), link.marriage);
      if (link.marriage != 0 && k != ms.end()) {
        unit.spouses[k - ms.begin()].children.push_back(c);
        out.family[c] = link.marriage;
      } else {
        unit.children.push_back(c);
      }
    }
    const std::vector<int> all = unit.all_children();
    for (std::size_t i = 0; i < all.size(); ++i) out.place[all[i]] = static_cast<int>(i) + 1;
  }
  *chart = std::move(out);
  // The widths, from the texts.
  auto width = [&](int u, int spouse) {
    const BoxTexts t = box_texts(family, *chart, u, spouse);
    // The name is set in bold.
    const double w =
        std::max({estimated_width(t.name, kNameSize * 1.08), estimated_width(t.years, kYearsSize),
                  estimated_width(t.note, kNoteSize)});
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
    married = date.year > 0 ? "m. " + number(date.year) : "m.";
  }
  if (reference) {
    if (is_spouse) t.years = married;
    t.note = "see No. " + number(p);
  } else if (is_spouse) {
    t.note = married;
    if (chart.shown_again[person_slot(p)]) t.note += "  No. " + number(p);
  } else if (chart.shown_again[person_slot(p)]) {
    t.note = "No. " + number(p);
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
    out += i ? ",\n    " : "\n    ";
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
  out += "<title>Descendants of " + xml_escaped(person_name(family, chart.first_person)) +
         " (tree " + number(chart.tree) + ")</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += "<g stroke=\"#333\" stroke-width=\"0.8\" fill=\"none\">\n";
  for (const ChartLine& l : layout.lines)
    out += "<line x1=\"" + fixed(l.x1) + "\" y1=\"" + fixed(l.y1) + "\" x2=\"" + fixed(l.x2) +
           "\" y2=\"" + fixed(l.y2) + "\"/>\n";
  out += "</g>\n";
  for (const ChartBox& b : layout.boxes) {
    const BoxTexts t = box_texts(family, chart, b.unit, box_spouse(b));
    if (box_link) out += "<a href=\"" + xml_escaped(box_link(b.person)) + "\">\n";
    out += "<g class=\"" + std::string(b.spouse ? "spouse" : "person") +
           (b.reference ? " reference" : "") + "\">\n<title>" + xml_escaped(t.title) + "</title>\n";
    out += "<rect x=\"" + fixed(b.x) + "\" y=\"" + fixed(b.y) + "\" width=\"" + fixed(b.width) +
           "\" height=\"" + fixed(b.height) + "\" fill=\"" + (b.spouse ? "#eeeeee" : "white") +
           "\" stroke=\"#333\" stroke-width=\"0.8\"" +
           (b.reference ? " stroke-dasharray=\"3 2\"" : "") + "/>\n";
    const double x = b.x + 6;
    auto text = [&](const std::string& s, double dy, double size, bool bold) {
      if (s.empty()) return;
      out += "<text x=\"" + fixed(x) + "\" y=\"" + fixed(b.y + dy) + "\" font-size=\"" +
             fixed(size) + (bold ? "\" font-weight=\"bold" : "") + "\">" + xml_escaped(s) +
             "</text>\n";
    };
    text(t.name, 14, kNameSize, true);
    text(t.years, 27, kYearsSize, false);
    text(t.note, 39, kNoteSize, false);
    out += "</g>\n";
    if (box_link) out += "</a>\n";
  }
  out += "</svg>\n";
  return out;
}

namespace {

// The windows of one axis: window k is [start[k], start[k] + length]; each
// item lies wholly in the first window that holds it (item lengths are at
// most `length`).
struct Windows {
  std::vector<double> start;
  std::vector<int> of;  // per item
};

Windows windows(const std::vector<std::pair<double, double>>& items, double length) {
  Windows w;
  w.of.assign(items.size(), -1);
  std::vector<int> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return items[a].first < items[b].first; });
  std::vector<int> pending;
  std::size_t next = 0;
  double s = 0;
  while (true) {
    w.start.push_back(s);
    const int k = static_cast<int>(w.start.size()) - 1;
    std::vector<int> left;
    auto take = [&](int i) {
      if (items[i].second <= s + length + 1e-9)
        w.of[i] = k;
      else
        left.push_back(i);
    };
    for (int i : pending) take(i);
    while (next < order.size() && items[order[next]].first <= s + length) take(order[next++]);
    pending = std::move(left);
    if (pending.empty() && next == order.size()) break;
    double low = next < order.size() ? items[order[next]].first : 1e300;
    for (int i : pending) low = std::min(low, items[i].first);
    s = std::max(low, s + 1e-6);
  }
  return w;
}

// The windows [start, start + length] that [lo, hi] meets.
std::pair<int, int> met(const std::vector<double>& start, double length, double lo, double hi) {
  const int first =
      static_cast<int>(std::lower_bound(start.begin(), start.end(), lo - length) - start.begin());
  const int last =
      static_cast<int>(std::upper_bound(start.begin(), start.end(), hi) - start.begin()) - 1;
  return {first, last};
}

}  // namespace

pdf::Document chart_pages(const FamilyFiles& family, const DescentChart& chart,
                          const ChartLayout& layout, pdf::PageSize paper, bool poster) {
  constexpr double kMargin = 28, kFoot = 18, kMostPoster = 14400;  // 200 inches
  pdf::Document doc;
  doc.title = "Descendants of " + person_name(family, chart.first_person);
  pdf::PageSize page{std::max(paper.width, paper.height), std::min(paper.width, paper.height)};
  double scale = 1;
  if (poster) {
    scale = std::min({1.0, (kMostPoster - 2 * kMargin) / layout.width,
                      (kMostPoster - 2 * kMargin - kFoot) / layout.height});
    page = {layout.width * scale + 2 * kMargin, layout.height * scale + 2 * kMargin + kFoot};
  }
  const double across = (page.width - 2 * kMargin) / scale;
  const double down = (page.height - 2 * kMargin - kFoot) / scale;
  // A couple stays together: each box counts as the whole of its unit.
  std::vector<std::pair<double, double>> unit_x(chart.units.units.size(), {1e300, -1e300});
  for (const ChartBox& b : layout.boxes) {
    unit_x[b.unit].first = std::min(unit_x[b.unit].first, b.x);
    unit_x[b.unit].second = std::max(unit_x[b.unit].second, b.x + b.width);
  }
  // The row of a person married more than once starts at the line over its
  // spouses.
  const double over = chart_metrics().over_rise;
  std::vector<std::pair<double, double>> xs, ys;
  for (const ChartBox& b : layout.boxes) {
    xs.push_back(unit_x[b.unit]);
    const bool remarried = chart.units.units[b.unit].spouses.size() > 1;
    ys.push_back({remarried ? b.y - over : b.y, b.y + b.height});
  }
  const Windows cols = windows(xs, across), rows = windows(ys, down);
  const int ncols = static_cast<int>(cols.start.size()),
            nrows = static_cast<int>(rows.start.size());
  doc.pages.assign(static_cast<std::size_t>(ncols) * nrows, pdf::Page{page, {}, {}, {}});
  auto px = [&](int c, double x) { return kMargin + (x - cols.start[c]) * scale; };
  auto py = [&](int r, double y) { return kMargin + (y - rows.start[r]) * scale; };
  for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
    const ChartBox& b = layout.boxes[i];
    const int c = cols.of[i], r = rows.of[i];
    pdf::Page& p = doc.pages[static_cast<std::size_t>(r) * ncols + c];
    const double x = px(c, b.x), y = py(r, b.y);
    p.boxes.push_back(
        {x, y, b.width * scale, b.height * scale, b.reference, b.spouse ? 0.93 : 1.0});
    const BoxTexts t = box_texts(family, chart, b.unit, box_spouse(b));
    const double inner = (b.width - 12) * scale;
    auto text = [&](const std::string& s, double dy, double size, pdf::Font font) {
      if (!s.empty())
        p.texts.push_back({x + 6 * scale, y + dy * scale, size * scale, font, s, inner});
    };
    text(t.name, 14, kNameSize, pdf::Font::kSansBold);
    text(t.years, 27, kYearsSize, pdf::Font::kSans);
    text(t.note, 39, kNoteSize, pdf::Font::kSans);
  }
  // Lines, cut at the edges of every page they pass.
  for (const ChartLine& l : layout.lines) {
    const double x1 = std::min(l.x1, l.x2), x2 = std::max(l.x1, l.x2);
    const double y1 = std::min(l.y1, l.y2), y2 = std::max(l.y1, l.y2);
    const auto [c0, c1] = met(cols.start, across, x1, x2);
    const auto [r0, r1] = met(rows.start, down, y1, y2);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        const double lo_x = std::max(x1, cols.start[c]),
                     hi_x = std::min(x2, cols.start[c] + across);
        const double lo_y = std::max(y1, rows.start[r]), hi_y = std::min(y2, rows.start[r] + down);
        if (lo_x > hi_x || lo_y > hi_y) continue;
        doc.pages[static_cast<std::size_t>(r) * ncols + c].lines.push_back(
            {px(c, lo_x), py(r, lo_y), px(c, hi_x), py(r, hi_y)});
      }
    }
  }
  // The pages of the grid that hold a box, in order, each with its place.
  std::vector<pdf::Page> kept;
  std::vector<std::pair<int, int>> place;
  for (int r = 0; r < nrows; ++r) {
    for (int c = 0; c < ncols; ++c) {
      pdf::Page& p = doc.pages[static_cast<std::size_t>(r) * ncols + c];
      if (p.boxes.empty() && !(kept.empty() && r == nrows - 1 && c == ncols - 1)) continue;
      kept.push_back(std::move(p));
      place.push_back({r, c});
    }
  }
  const std::string total = number(static_cast<long>(kept.size()));
  for (std::size_t n = 0; n < kept.size(); ++n) {
    std::string foot = doc.title + " (tree " + number(chart.tree) + ")";
    if (kept.size() > 1)
      foot += " \u2013 page " + number(static_cast<long>(n) + 1) + " of " + total + ": row " +
              number(place[n].first + 1) + " of " + number(nrows) + ", column " +
              number(place[n].second + 1) + " of " + number(ncols);
    kept[n].texts.push_back(
        {kMargin, page.height - kMargin / 2, 8, pdf::Font::kSans, foot, page.width - 2 * kMargin});
  }
  doc.pages = std::move(kept);
  return doc;
}

double png_pixels_per_point(pdf::PageSize poster) {
  constexpr double kPixels = 2, kMostSide = 16000, kMostPixels = 24e6;
  const double area = poster.width * poster.height;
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
  for (auto r = chart.units.roots.rbegin(); r != chart.units.roots.rend(); ++r)
    stack.push_back({*r, kPersonBox});
  bool marked = false;
  while (!stack.empty()) {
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
    std::string line = indent + number(chart.generation[u]) + "." + number(chart.place[u]) +
                       (undecided ? "* " : " ") + person_name(family, unit.person) + " [" +
                       number(unit.person) + "]";
    line += unit.reference ? " (again: in full at its first place)" : dates(unit.person);
    out += line + "\n";
    for (auto s = unit.spouses.size(); s-- > 0;) stack.push_back({u, static_cast<int>(s)});
    push(unit.children);
  }
  if (marked)
    out +=
        "\n* The dates cannot tell which marriage of the parent the child is of: the child\n"
        "  stands under the marriage the parent's NAME record names, or under the parent\n"
        "  alone when that is none of the parent's marriages.\n";
  return cp437 ? to_cp437(out) : out;
}

}  // namespace tools
