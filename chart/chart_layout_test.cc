#include "chart/chart_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chart {
namespace {

constexpr double kNear = 1e-6;

// Trees written as nested lists: a unit is {person, spouse, width, children}.
struct Shape {
  int person = 0;
  int spouse = 0;
  double width = 80;
  std::vector<Shape> children;
};

int add(const Shape& s, ChartTree* t) {
  const int id = static_cast<int>(t->units.size());
  t->units.push_back({});
  t->units[id].person = s.person;
  t->units[id].width = s.width;
  if (s.spouse != 0) t->units[id].spouses.push_back({s.spouse, false, 70, {}});
  for (const Shape& c : s.children) {
    const int child = add(c, t);
    (s.spouse != 0 ? t->units[id].spouses[0].children : t->units[id].children).push_back(child);
  }
  return id;
}

ChartTree tree_of(const std::vector<Shape>& roots) {
  ChartTree t;
  for (const Shape& r : roots) t.roots.push_back(add(r, &t));
  return t;
}

Shape chain(int from, int length) {
  Shape s{from, 0, 80, {}};
  if (length > 1) s.children.push_back(chain(from + 1, length - 1));
  return s;
}

Shape fan(int person, int children, int first_child) {
  Shape s{person, person + 1000, 80, {}};
  for (int i = 0; i < children; ++i)
    s.children.push_back({first_child + i, 0, 60.0 + i % 3 * 20, {}});
  return s;
}

// The awkward trees of the chart, and some shapes that tidy layouts get
// wrong (a wide subtree left and right of narrow ones, uneven depths).
struct Case {
  std::string what;
  std::vector<Shape> roots;
};

std::vector<Case> cases() {
  Shape uneven{1,
               2,
               90,
               {{3, 0, 80, {{5, 6, 80, {{7, 0, 80, {}}, {8, 0, 80, {}}}}}},
                {4, 0, 80, {}},
                {9, 10, 120, {{11, 0, 80, {}}, {12, 0, 80, {}}, {13, 0, 80, {}}}}}};
  Shape spread{
      1, 0, 80, {fan(2, 6, 100), {3, 0, 80, {}}, {4, 0, 80, {}}, {5, 0, 80, {}}, fan(6, 6, 200)}};
  Shape deep_left{1, 0, 80, {chain(10, 8), {2, 0, 80, {}}, {3, 0, 80, {}}, fan(4, 4, 300)}};
  return {
      {"a lone progenitor", {{1, 0, 80, {}}}},
      {"a lone progenitor and spouse", {{1, 2, 80, {}}}},
      {"a person with 30 children", {fan(1, 30, 100)}},
      {"10 generations of single children", {chain(1, 10)}},
      {"uneven families with spouses", {uneven}},
      {"wide subtrees with narrow ones between", {spread}},
      {"a deep subtree beside shallow ones", {deep_left}},
      {"two roots", {fan(1, 3, 100), chain(50, 4)}},
  };
}

// The point each family of a unit hangs from (-1: the person alone, then
// each spouse), from the boxes: the foot of a lone box's middle, the gap
// left of a spouse.
std::map<std::pair<int, int>, double> points(const ChartLayout& l) {
  std::map<std::pair<int, int>, double> p;
  for (const ChartBox& b : l.boxes) {
    if (b.spouse)
      p[{b.unit, b.spouse_index}] = b.x - 6;
    else
      p[{b.unit, -1}] = b.x + b.width / 2;
  }
  return p;
}

// The anchor of each unit: the middle between the points of its first and
// last family with children; without children, the middle of the first
// spouse gap, or of a lone box.
std::map<int, double> anchors(const ChartLayout& l, const ChartTree& t) {
  const auto p = points(l);
  std::map<int, double> a;
  for (const ChartBox& b : l.boxes) {
    if (b.spouse) continue;
    const ChartUnit& u = t.units[b.unit];
    std::vector<double> used;
    if (!u.children.empty()) used.push_back(p.at({b.unit, -1}));
    for (std::size_t k = 0; k < u.spouses.size(); ++k)
      if (!u.spouses[k].children.empty()) used.push_back(p.at({b.unit, static_cast<int>(k)}));
    a[b.unit] = !used.empty()        ? (used.front() + used.back()) / 2
                : !u.spouses.empty() ? p.at({b.unit, 0})
                                     : p.at({b.unit, -1});
  }
  return a;
}

bool overlap(const ChartBox& a, const ChartBox& b) {
  return a.x < b.x + b.width - kNear && b.x < a.x + a.width - kNear &&
         a.y < b.y + b.height - kNear && b.y < a.y + a.height - kNear;
}

// Whether an axis-parallel line runs through the inside of a box.
bool crosses(const ChartLine& l, const ChartBox& b) {
  const double lo_x = std::min(l.x1, l.x2), hi_x = std::max(l.x1, l.x2);
  const double lo_y = std::min(l.y1, l.y2), hi_y = std::max(l.y1, l.y2);
  return lo_x < b.x + b.width - kNear && hi_x > b.x + kNear && lo_y < b.y + b.height - kNear &&
         hi_y > b.y + kNear;
}

// Whether a line of `l` covers the segment from (x1, y1) to (x2, y2).
bool has_line(const ChartLayout& l, double x1, double y1, double x2, double y2) {
  for (const ChartLine& line : l.lines) {
    const double lx = std::min(line.x1, line.x2), hx = std::max(line.x1, line.x2);
    const double ly = std::min(line.y1, line.y2), hy = std::max(line.y1, line.y2);
    if (lx <= std::min(x1, x2) + kNear && hx >= std::max(x1, x2) - kNear &&
        ly <= std::min(y1, y2) + kNear && hy >= std::max(y1, y2) - kNear &&
        (std::abs(lx - hx) < kNear || std::abs(ly - hy) < kNear))
      return true;
  }
  return false;
}

// The boxes of a layout by unit (the person's) and by unit and spouse,
// every unit of the tree laid out once.
struct BoxesOf {
  std::map<int, const ChartBox*> person;
  std::map<std::pair<int, int>, const ChartBox*> spouse;
};
BoxesOf boxes_of(const ChartLayout& l, const ChartTree& t) {
  BoxesOf out;
  std::vector<int> seen(t.units.size(), 0);
  for (const ChartBox& b : l.boxes) {
    if (b.spouse)
      out.spouse[{b.unit, b.spouse_index}] = &b;
    else
      out.person[b.unit] = &b, ++seen[b.unit];
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(t.units.size()));
  return out;
}

// Every box inside the drawing's margins, none over another, and no line
// through a box.
void expect_boxes_apart(const ChartLayout& l, const ChartMetrics& m) {
  for (std::size_t i = 0; i < l.boxes.size(); ++i) {
    const ChartBox& b = l.boxes[i];
    EXPECT_GE(b.x, m.margin - kNear);
    EXPECT_GE(b.y, m.margin - kNear);
    EXPECT_LE(b.x + b.width, l.width - m.margin + kNear);
    EXPECT_LE(b.y + b.height, l.height - m.margin + kNear);
    for (std::size_t j = i + 1; j < l.boxes.size(); ++j)
      EXPECT_FALSE(overlap(b, l.boxes[j]))
          << "boxes of persons " << b.person << " and " << l.boxes[j].person;
    for (const ChartLine& line : l.lines)
      EXPECT_FALSE(crosses(line, b)) << "a line through the box of person " << b.person;
  }
}

// With m.page_across, a parent is not centred over its children where the
// drawing moved apart between them.
void expect_invariants(const ChartTree& t, const ChartMetrics& m) {
  const ChartLayout l = lay_out_chart(t, m);
  const bool centred = m.page_across == 0;
  // Every unit once, each of its spouses once beside it, left to right.
  const BoxesOf boxes = boxes_of(l, t);
  const std::map<int, const ChartBox*>& person_box = boxes.person;
  const std::map<std::pair<int, int>, const ChartBox*>& spouse_box = boxes.spouse;
  // Inside the drawing, apart, each on the row of its generation.
  expect_boxes_apart(l, m);
  for (const ChartBox& b : l.boxes)
    EXPECT_NEAR(b.y, m.margin + b.generation * (m.box_height + m.row_gap), kNear);
  for (const ChartLine& line : l.lines) {
    EXPECT_GE(std::min(line.y1, line.y2), 0);  // above the first row, in the margin
  }
  // Two lines along the same height in a gap (the bars of two families)
  // never share a stretch: each family's bar is its own.
  std::map<long, std::vector<std::pair<double, double>>> along;
  for (const ChartLine& line : l.lines)
    if (std::abs(line.y1 - line.y2) < kNear && std::abs(line.x1 - line.x2) > kNear)
      along[std::lround(line.y1 * 1000)].push_back(std::minmax(line.x1, line.x2));
  for (auto& [y, spans] : along) {
    std::sort(spans.begin(), spans.end());
    for (std::size_t k = 1; k < spans.size(); ++k)
      EXPECT_GE(spans[k].first, spans[k - 1].second - kNear)
          << "two lines along y " << y / 1000.0 << " share " << spans[k].first << " to "
          << std::min(spans[k].second, spans[k - 1].second);
  }
  // Pages: columns from 0, each at most page_across wide and, but the
  // last, at least half of it; no unit crosses the edge between two unless
  // it is as wide as a page less a gap.
  if (!centred) {
    ASSERT_FALSE(l.columns.empty());
    EXPECT_EQ(l.columns.front(), 0);
    for (std::size_t k = 0; k < l.columns.size(); ++k) {
      // The last column's margin may pass its page's edge.
      const double end = k + 1 < l.columns.size() ? l.columns[k + 1] : l.width - m.margin;
      EXPECT_LE(end - l.columns[k], m.page_across + kNear) << "column " << k;
      if (k + 1 < l.columns.size()) {
        EXPECT_GE(end - l.columns[k], m.page_across / 2 - kNear);
      }
    }
    std::map<int, std::pair<double, double>> unit_x;
    for (const ChartBox& b : l.boxes) {
      auto [it, fresh] = unit_x.insert({b.unit, {b.x, b.x + b.width}});
      it->second = {std::min(it->second.first, b.x), std::max(it->second.second, b.x + b.width)};
    }
    for (const auto& [u, x] : unit_x)
      for (double edge :
           x.second - x.first <= m.page_across - m.sibling_gap ? l.columns : std::vector<double>{})
        EXPECT_FALSE(x.first < edge - kNear && x.second > edge + kNear)
            << "the unit of person " << t.units[u].person << " crosses the page edge " << edge;
    // The first root starts the drawing where it is wider than a page: on
    // the first page, unless the root's own boxes are wider than one.
    double root_width = 0;
    for (const ChartBox& b : l.boxes)
      if (b.unit == l.boxes.front().unit) root_width = b.x + b.width - l.boxes.front().x;
    if (m.lead_root && l.columns.size() > 1 && root_width + m.margin <= m.page_across) {
      EXPECT_NEAR(l.boxes.front().x, m.margin, kNear);
    }
  } else {
    EXPECT_TRUE(l.columns.empty());
  }
  // Children one row below, their parent centred over the first and last.
  const std::map<int, double> a = anchors(l, t);
  const auto point = points(l);
  std::map<int, int> generation;
  for (const ChartBox& b : l.boxes) generation[b.unit] = b.generation;
  for (std::size_t u = 0; u < t.units.size(); ++u) {
    const ChartUnit& unit = t.units[u];
    const ChartBox& p = *person_box.at(static_cast<int>(u));
    const double half = p.y + m.box_height / 2;
    // Each spouse joined to the person: the first at half height, a later
    // one over the spouses between and down the gap left of it.
    for (std::size_t k = 0; k < unit.spouses.size(); ++k) {
      const ChartBox& s = *spouse_box.at({static_cast<int>(u), static_cast<int>(k)});
      EXPECT_EQ(s.person, unit.spouses[k].person);
      const double gap = s.x - m.spouse_gap / 2;
      if (k == 0) {
        EXPECT_NEAR(s.x, p.x + p.width + m.spouse_gap, kNear);
        EXPECT_TRUE(has_line(l, p.x + p.width, half, s.x, half));
        continue;
      }
      const ChartBox& left = *spouse_box.at({static_cast<int>(u), static_cast<int>(k) - 1});
      EXPECT_NEAR(s.x, left.x + left.width + m.spouse_gap, kNear);
      const double from = p.x + p.width - m.spouse_gap / 2, over = p.y - m.over_rise;
      EXPECT_TRUE(has_line(l, from, p.y, from, over) && has_line(l, from, over, gap, over) &&
                  has_line(l, gap, over, gap, half) && has_line(l, gap, half, s.x, half))
          << "spouse " << s.person << " of person " << p.person;
    }
    // Each family from its own point down to its own bar, the bar over its
    // children, a line down to each; the bars of a unit at different heights.
    std::vector<double> bar_heights;
    auto family = [&](int k, const std::vector<int>& kids) {
      if (kids.empty()) return;
      const double x = point.at({static_cast<int>(u), k});
      const double from = k < 0 ? p.y + p.height : half;
      std::optional<double> bar;
      for (double y = p.y + p.height + 0.5; y < p.y + p.height + m.row_gap; y += 0.5) {
        bool all = has_line(l, x, from, x, y);
        for (int c : kids) {
          const ChartBox& cb = *person_box.at(c);
          all = all && has_line(l, x, y, cb.x + cb.width / 2, y) &&
                has_line(l, cb.x + cb.width / 2, y, cb.x + cb.width / 2, cb.y);
        }
        if (all) bar = y;
      }
      ASSERT_TRUE(bar.has_value()) << "family " << k << " of person " << p.person;
      for (double other : bar_heights) EXPECT_GT(std::abs(other - *bar), 1);
      bar_heights.push_back(*bar);
    };
    family(-1, unit.children);
    for (std::size_t k = 0; k < unit.spouses.size(); ++k)
      family(static_cast<int>(k), unit.spouses[k].children);
    const std::vector<int> kids = unit.all_children();
    if (kids.empty()) continue;
    for (int k : kids) EXPECT_EQ(generation[k], generation[u] + 1);
    if (centred) {
      EXPECT_NEAR(a.at(u), (a.at(kids.front()) + a.at(kids.back())) / 2, kNear);
    }
    for (std::size_t k = 1; k < kids.size(); ++k) EXPECT_LT(a.at(kids[k - 1]), a.at(kids[k]));
  }
}

// The columns direction: the same guarantees, turned. Each generation a
// column as wide as its widest box; a unit's spouses below the person in
// order; no overlap, no line through a box, a family's bar its own; each
// child's box reached from its parent's family by a line into the middle
// of its left side, the children in the file's order down the page; with
// page_across, rows of pages that no unit crosses.
void expect_column_invariants(const ChartTree& t, ChartMetrics m) {
  m.direction = ChartDirection::kColumns;
  const ChartLayout l = lay_out_chart(t, m);
  const BoxesOf boxes = boxes_of(l, t);
  const std::map<int, const ChartBox*>& person_box = boxes.person;
  const std::map<std::pair<int, int>, const ChartBox*>& spouse_box = boxes.spouse;
  ASSERT_FALSE(l.tier_start.empty());
  expect_boxes_apart(l, m);
  for (const ChartBox& b : l.boxes) {
    ASSERT_LT(b.generation, static_cast<int>(l.tier_start.size()));
    EXPECT_NEAR(b.x, l.tier_start[b.generation], kNear);
    EXPECT_LE(b.width, l.tier_size[b.generation] + kNear);
  }
  std::map<long, std::vector<std::pair<double, double>>> along;
  for (const ChartLine& line : l.lines)
    if (std::abs(line.x1 - line.x2) < kNear && std::abs(line.y1 - line.y2) > kNear)
      along[std::lround(line.x1 * 1000)].push_back(std::minmax(line.y1, line.y2));
  for (auto& [x, spans] : along) {
    std::sort(spans.begin(), spans.end());
    for (std::size_t k = 1; k < spans.size(); ++k)
      EXPECT_GE(spans[k].first, spans[k - 1].second - kNear)
          << "two lines down x " << x / 1000.0 << " share a stretch";
  }
  for (std::size_t u = 0; u < t.units.size(); ++u) {
    const ChartUnit& unit = t.units[u];
    const ChartBox& p = *person_box.at(static_cast<int>(u));
    EXPECT_NEAR(p.height, unit.height > 0 ? unit.height : m.box_height, kNear);
    double below = p.y + p.height;
    for (std::size_t k = 0; k < unit.spouses.size(); ++k) {
      const ChartBox& s = *spouse_box.at({static_cast<int>(u), static_cast<int>(k)});
      EXPECT_EQ(s.person, unit.spouses[k].person);
      EXPECT_NEAR(s.y, below + m.column_spouse_gap, kNear);
      EXPECT_NEAR(s.height, unit.spouses[k].height > 0 ? unit.spouses[k].height : m.box_height,
                  kNear);
      EXPECT_NEAR(s.x, p.x, kNear);
      // The joining line comes down into the spouse's box.
      EXPECT_TRUE(
          has_line(l, p.x + m.join_inset, s.y - m.column_spouse_gap / 2, p.x + m.join_inset, s.y))
          << "spouse " << s.person << " of person " << p.person;
      below = s.y + s.height;
    }
    const std::vector<int> kids = unit.all_children();
    double last = -1;
    for (int k : kids) {
      const ChartBox& c = *person_box.at(k);
      EXPECT_EQ(c.generation, p.generation + 1);
      EXPECT_GT(c.y, last) << "child " << c.person << " out of order";
      last = c.y;
      const double mid = c.y + c.height / 2;
      bool reached = false;
      for (const ChartLine& line : l.lines)
        reached = reached || (std::abs(line.y1 - mid) < kNear && std::abs(line.y2 - mid) < kNear &&
                              std::abs(std::max(line.x1, line.x2) - c.x) < kNear &&
                              std::min(line.x1, line.x2) > p.x + p.width - kNear);
      EXPECT_TRUE(reached) << "no line into the box of child " << c.person;
    }
  }
  if (m.page_across > 0) {
    ASSERT_FALSE(l.columns.empty());
    EXPECT_EQ(l.columns.front(), 0);
    for (std::size_t k = 0; k < l.columns.size(); ++k) {
      const double end = k + 1 < l.columns.size() ? l.columns[k + 1] : l.height - m.margin;
      EXPECT_LE(end - l.columns[k], m.page_across + kNear) << "row of pages " << k;
    }
    std::map<int, std::pair<double, double>> unit_y;
    for (const ChartBox& b : l.boxes) {
      auto [it, fresh] = unit_y.insert({b.unit, {b.y, b.y + b.height}});
      it->second = {std::min(it->second.first, b.y), std::max(it->second.second, b.y + b.height)};
    }
    for (const auto& [u, y] : unit_y)
      for (double edge :
           y.second - y.first <= m.page_across - m.sibling_gap ? l.columns : std::vector<double>{})
        EXPECT_FALSE(y.first < edge - kNear && y.second > edge + kNear)
            << "the unit of person " << t.units[u].person << " crosses the page edge " << edge;
    // The first root starts the drawing: on the first page.
    double root_height = 0;
    for (const ChartBox& b : l.boxes)
      if (!l.boxes.empty() && b.unit == l.boxes.front().unit)
        root_height = b.y + b.height - l.boxes.front().y;
    if (m.lead_root && l.columns.size() > 1 && root_height + m.margin <= m.page_across) {
      EXPECT_NEAR(l.boxes.front().y, m.margin, kNear);
    }
  }
}

// Whether the point (x, y) lies on the line.
bool on(const ChartLine& l, double x, double y) {
  return x >= std::min(l.x1, l.x2) - kNear && x <= std::max(l.x1, l.x2) + kNear &&
         y >= std::min(l.y1, l.y2) - kNear && y <= std::max(l.y1, l.y2) + kNear;
}

// The lines joined to `from` (an end of one on the other), from line to
// line: crossing lines are not joined.
std::vector<char> joined(const ChartLayout& l, std::size_t from) {
  std::vector<char> in(l.lines.size(), 0);
  std::vector<std::size_t> stack = {from};
  in[from] = 1;
  while (!stack.empty()) {
    const ChartLine& a = l.lines[stack.back()];
    stack.pop_back();
    for (std::size_t j = 0; j < l.lines.size(); ++j) {
      const ChartLine& b = l.lines[j];
      if (in[j] ||
          !(on(a, b.x1, b.y1) || on(a, b.x2, b.y2) || on(b, a.x1, a.y1) || on(b, a.x2, a.y2)))
        continue;
      in[j] = 1;
      stack.push_back(j);
    }
  }
  return in;
}

// Wrapped: the columns' units, each child right of its parent; the
// children of a unit in the file's order down each sub-column and from one
// sub-column to the next; no overlap, no line through a box, every line
// across or down; and each child's line joined to its own family's point,
// not to another family's.
void expect_wrapped_invariants(const ChartTree& t, ChartMetrics m) {
  m.direction = ChartDirection::kWrapped;
  const ChartLayout l = lay_out_chart(t, m);
  const BoxesOf boxes = boxes_of(l, t);
  const std::map<int, const ChartBox*>& person_box = boxes.person;
  const std::map<std::pair<int, int>, const ChartBox*>& spouse_box = boxes.spouse;
  expect_boxes_apart(l, m);
  for (const ChartLine& line : l.lines)
    EXPECT_TRUE(std::abs(line.x1 - line.x2) < kNear || std::abs(line.y1 - line.y2) < kNear);
  // Each family's point: the person alone's on the right of the person's
  // box, a marriage's on the joining line above the spouse's.
  std::map<std::pair<int, int>, std::pair<double, double>> point;
  for (std::size_t u = 0; u < t.units.size(); ++u) {
    const ChartBox& p = *person_box.at(static_cast<int>(u));
    point[{static_cast<int>(u), -1}] = {p.x + p.width, p.y + p.height / 2};
    double below = p.y + p.height;
    for (std::size_t k = 0; k < t.units[u].spouses.size(); ++k) {
      const ChartBox& s = *spouse_box.at({static_cast<int>(u), static_cast<int>(k)});
      EXPECT_NEAR(s.y, below + m.column_spouse_gap, kNear);
      EXPECT_NEAR(s.x, p.x, kNear);
      point[{static_cast<int>(u), static_cast<int>(k)}] = {p.x + m.join_inset,
                                                           s.y - m.column_spouse_gap / 2};
      below = s.y + s.height;
    }
  }
  for (std::size_t u = 0; u < t.units.size(); ++u) {
    const ChartUnit& unit = t.units[u];
    const ChartBox& p = *person_box.at(static_cast<int>(u));
    const ChartBox* last = nullptr;
    for (int f = -1; f < static_cast<int>(unit.spouses.size()); ++f) {
      for (int k : f < 0 ? unit.children : unit.spouses[f].children) {
        const ChartBox& c = *person_box.at(k);
        SCOPED_TRACE("child " + std::to_string(c.person));
        EXPECT_EQ(c.generation, p.generation + 1);
        EXPECT_GE(c.x, p.x + p.width + m.row_gap - kNear);
        if (last) {
          EXPECT_TRUE(c.x > last->x + kNear || (std::abs(c.x - last->x) < kNear && c.y > last->y))
              << "out of order";
        }
        last = &c;
        const double mid = c.y + c.height / 2;
        std::size_t stub = l.lines.size();
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
          const ChartLine& line = l.lines[i];
          if (std::abs(line.y1 - mid) < kNear && std::abs(line.y2 - mid) < kNear &&
              std::abs(std::max(line.x1, line.x2) - c.x) < kNear)
            stub = i;
        }
        ASSERT_LT(stub, l.lines.size()) << "no line into the box";
        const std::vector<char> in = joined(l, stub);
        for (const auto& [family, at] : point) {
          bool reached = false;
          for (std::size_t i = 0; i < l.lines.size(); ++i)
            reached = reached || (in[i] && on(l.lines[i], at.first, at.second));
          // A couple's families meet on the lines that join its spouses.
          const bool own = family == std::make_pair(static_cast<int>(u), f);
          const bool couple = family.first == static_cast<int>(u) && f >= 0 && family.second >= 0;
          if (own) {
            EXPECT_TRUE(reached) << "not joined to its family";
          } else if (!couple) {
            EXPECT_FALSE(reached) << "joined to the family " << family.first << "/"
                                  << family.second;
          }
        }
      }
    }
  }
}

// Trees of remarried persons, built unit by unit: {person, width, spouses
// (each {person, its children}), children alone}.
struct Remarried {
  int person = 0;
  std::vector<std::pair<int, std::vector<Remarried>>> spouses;
  std::vector<Remarried> alone;
};

int add(const Remarried& r, ChartTree* t) {
  const int id = static_cast<int>(t->units.size());
  t->units.push_back({});
  t->units[id].person = r.person;
  t->units[id].width = 80 + r.person % 4 * 15;
  t->units[id].height = r.person % 2 ? 32 : 0;  // rows keep the metrics' height
  for (const auto& [spouse, kids] : r.spouses) {
    std::vector<int> ids;
    for (const Remarried& k : kids) ids.push_back(add(k, t));
    t->units[id].spouses.push_back(
        {spouse, false, 70.0 + spouse % 3 * 25, ids, spouse % 3 ? 0.0 : 32});
  }
  for (const Remarried& k : r.alone) {
    const int child = add(k, t);
    t->units[id].children.push_back(child);
  }
  return id;
}

ChartTree remarried_tree(const std::vector<Remarried>& roots) {
  ChartTree t;
  for (const Remarried& r : roots) t.roots.push_back(add(r, &t));
  return t;
}

std::vector<Remarried> leaves(int from, int n) {
  std::vector<Remarried> out;
  for (int i = 0; i < n; ++i) out.push_back({from + i, {}, {}});
  return out;
}

TEST(ChartLayout, InvariantsHoldOnEveryTree) {
  const ChartMetrics m;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    expect_invariants(tree_of(c.roots), m);
  }
  // A person married three times, children of the first and third marriage
  // and of the person alone; beside a sister married twice whose second
  // marriage's children are many; below them a remarried grandchild.
  const std::vector<std::pair<std::string, std::vector<Remarried>>> remarried = {
      {"two marriages, children of both", {{1, {{2, leaves(10, 2)}, {3, leaves(20, 3)}}, {}}}},
      {"three marriages, the middle one childless, children alone too",
       {{1, {{2, leaves(10, 1)}, {3, {}}, {4, leaves(20, 4)}}, leaves(30, 2)}}},
      {"a first marriage of one child beside a second of many",
       {{1, {{2, leaves(10, 1)}, {3, leaves(20, 9)}}, {}}}},
      {"a first marriage of many beside a second of one",
       {{1, {{2, leaves(10, 9)}, {3, leaves(20, 1)}}, {}}}},
      {"remarried siblings and a remarried grandchild",
       {{1,
         {{2,
           {{5, {{6, leaves(40, 2)}, {7, leaves(50, 2)}}, {}},
            {8, {{9, leaves(60, 1)}, {11, leaves(70, 6)}, {12, leaves(80, 1)}}, {}}}}},
         {}}}},
      {"two remarried roots, no children",
       {{1, {{2, {}}, {3, {}}}, {}}, {4, {{5, {}}, {6, {}}}, {}}}},
  };
  for (const auto& [what, roots] : remarried) {
    SCOPED_TRACE(what);
    expect_invariants(remarried_tree(roots), m);
  }
  // Turned into columns, whole and cut into rows of pages of several
  // heights, the first root led to the first page.
  for (double down : {0.0, 100.0, 240.0, 333.0, 1000.0}) {
    ChartMetrics columns = m;
    columns.page_across = down;
    columns.lead_root = down > 0;
    SCOPED_TRACE("columns, pages " + std::to_string(down) + " high");
    for (const Case& c : cases()) {
      SCOPED_TRACE(c.what);
      expect_column_invariants(tree_of(c.roots), columns);
    }
    for (const auto& [what, roots] : remarried) {
      SCOPED_TRACE(what);
      expect_column_invariants(remarried_tree(roots), columns);
    }
  }
  // Wrapped, fitted to frames from tall to wide.
  for (double aspect : {0.3, 1.0, 1.4142135623730951, 4.0}) {
    ChartMetrics wrapped = m;
    wrapped.frame_aspect = aspect;
    SCOPED_TRACE("wrapped, frame " + std::to_string(aspect));
    for (const Case& c : cases()) {
      SCOPED_TRACE(c.what);
      expect_wrapped_invariants(tree_of(c.roots), wrapped);
    }
    for (const auto& [what, roots] : remarried) {
      SCOPED_TRACE(what);
      expect_wrapped_invariants(remarried_tree(roots), wrapped);
    }
  }
  // Cut into columns of pages of several widths, from one narrower than
  // many units on.
  for (double across : {100.0, 240.0, 333.0, 500.0, 1000.0}) {
    ChartMetrics paged = m;
    paged.page_across = across;
    paged.lead_root = true;
    SCOPED_TRACE("pages " + std::to_string(across) + " wide");
    for (const Case& c : cases()) {
      SCOPED_TRACE(c.what);
      expect_invariants(tree_of(c.roots), paged);
    }
    for (const auto& [what, roots] : remarried) {
      SCOPED_TRACE(what);
      expect_invariants(remarried_tree(roots), paged);
    }
  }
}

Shape mirrored(const Shape& s) {
  Shape m{s.person, 0, s.width, {}};
  for (auto it = s.children.rbegin(); it != s.children.rend(); ++it)
    m.children.push_back(mirrored(*it));
  return m;
}

Shape without_spouses(const Shape& s) {
  Shape m{s.person, 0, s.width, {}};
  for (const Shape& c : s.children) m.children.push_back(without_spouses(c));
  return m;
}

TEST(ChartLayout, TheMirrorOfATreeIsDrawnAsTheMirror) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    std::vector<Shape> plain, mirror;
    for (const Shape& r : c.roots) plain.push_back(without_spouses(r));
    for (auto it = plain.rbegin(); it != plain.rend(); ++it) mirror.push_back(mirrored(*it));
    const ChartLayout a = lay_out_chart(tree_of(plain), {});
    const ChartLayout b = lay_out_chart(tree_of(mirror), {});
    ASSERT_NEAR(a.width, b.width, kNear);
    std::map<int, double> left_a, right_b;
    for (const ChartBox& box : a.boxes) left_a[box.person] = box.x;
    for (const ChartBox& box : b.boxes) right_b[box.person] = b.width - box.x - box.width;
    for (const auto& [person, x] : left_a) EXPECT_NEAR(x, right_b.at(person), kNear) << person;
  }
}

TEST(ChartLayout, TheSameSubtreeIsAlwaysDrawnTheSameWay) {
  // Persons 100 and 200 head the same shape at different places.
  auto shape = [](int base) {
    return Shape{base,
                 base + 1,
                 80,
                 {fan(base + 2, 3, base + 10), {base + 3, 0, 80, {}}, chain(base + 20, 3)}};
  };
  const ChartTree t = tree_of({{1, 0, 80, {{2, 0, 80, {shape(100)}}, fan(3, 5, 50), shape(200)}}});
  const ChartLayout l = lay_out_chart(t, {});
  std::map<int, const ChartBox*> at;
  for (const ChartBox& b : l.boxes)
    if (!b.spouse) at[b.person] = &b;
  const double dx = at.at(200)->x - at.at(100)->x;
  const double dy = at.at(200)->y - at.at(100)->y;
  for (const auto& [person, box] : at) {
    if (person < 100 || person >= 200) continue;
    EXPECT_NEAR(at.at(person + 100)->x - box->x, dx, kNear) << person;
    EXPECT_NEAR(at.at(person + 100)->y - box->y, dy, kNear) << person;
  }
}

TEST(ChartLayout, SiblingsStandAsCloseAsTheGapAllows) {
  // Three leaves: each neighbour exactly the sibling gap apart.
  const ChartMetrics m;
  const ChartLayout l = lay_out_chart(tree_of({fan(1, 3, 10)}), m);
  std::vector<const ChartBox*> kids;
  for (const ChartBox& b : l.boxes)
    if (b.generation == 1) kids.push_back(&b);
  ASSERT_EQ(kids.size(), 3u);
  for (int i = 1; i < 3; ++i)
    EXPECT_NEAR(kids[i]->x - (kids[i - 1]->x + kids[i - 1]->width), m.sibling_gap, kNear);
}

TEST(ChartLayout, AUnitReachedTwiceIsLaidOutOnceAndNothingRecurses) {
  ChartTree t = tree_of({fan(1, 2, 10)});
  t.units[0].spouses[0].children.push_back(t.units[0].spouses[0].children[0]);  // again
  ChartLayout l = lay_out_chart(t, {});
  EXPECT_EQ(l.boxes.size(), 4u);  // the couple and two children

  // 30000 generations of single children: laid out without a deep stack.
  ChartTree deep;
  for (int i = 0; i < 30000; ++i) {
    deep.units.push_back({i + 1, false, 80, {}, {}});
    if (i > 0) deep.units[i - 1].children.push_back(i);
  }
  deep.roots = {0};
  l = lay_out_chart(deep, {});
  ASSERT_EQ(l.boxes.size(), 30000u);
  EXPECT_NEAR(l.boxes.back().x, l.boxes.front().x, kNear);
  EXPECT_TRUE(lay_out_chart(ChartTree{}, {}).boxes.empty());

  // Wrapped, the same: each child right of its parent.
  ChartMetrics wrapped;
  wrapped.direction = ChartDirection::kWrapped;
  EXPECT_EQ(lay_out_chart(t, wrapped).boxes.size(), 4u);
  l = lay_out_chart(deep, wrapped);
  ASSERT_EQ(l.boxes.size(), 30000u);
  for (std::size_t i = 1; i < l.boxes.size(); ++i)
    ASSERT_GE(l.boxes[i].x, l.boxes[i - 1].x + l.boxes[i - 1].width) << i;
  EXPECT_TRUE(lay_out_chart(ChartTree{}, wrapped).boxes.empty());
}

}  // namespace
}  // namespace chart
