/*
 * Checks lay_out_chart by properties of its result and not by stored coordinates. Nested Shape
 * values are flattened by add and tree_of into a ChartTree, cases supplies the trees that two of
 * the tests share, and anchors, overlap and crosses measure the layout that comes back. The other
 * tests build their own trees for repeated subtrees, leaf spacing, shared units and great depth.
 */
#include "tools/lib/chart_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tools {
namespace {

constexpr double kNear = 1e-6;

// Trees written as nested lists: a unit is {person, spouse, width, children}.
struct Shape {
  int person = 0;
  int spouse = 0;
  double width = 80;
  std::vector<Shape> children;
};

// Gives s the next unit number and then adds its children, so units are numbered in preorder.
// Units are reached by index because the recursive call may grow the vector and move them.
int add(const Shape& s, ChartTree* t) {
  const int id = static_cast<int>(t->units.size());
  t->units.push_back({});
  t->units[id].person = s.person;
  t->units[id].spouse = s.spouse;
  t->units[id].width = s.width;
  t->units[id].spouse_width = s.spouse != 0 ? 70 : 0;
  for (const Shape& c : s.children) {
    const int child = add(c, t);
    t->units[id].children.push_back(child);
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

// The head's spouse is numbered person + 1000, and the leaves are 60, 80, 100, 60 and so on wide,
// so that neighbours differ in width.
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

// Person numbers must stay distinct within a case, because the mirror test looks boxes up by
// person.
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

// The anchor of each unit: the middle of the spouse gap, or of a lone box.
std::map<int, double> anchors(const ChartLayout& l, const ChartTree& t) {
  std::map<int, double> a;
  for (const ChartBox& b : l.boxes) {
    if (b.spouse) continue;
    // The 6 is half the default spouse gap of 12, so the anchors of couples are right only for
    // layouts made with that gap.
    a[b.unit] = t.units[b.unit].spouse != 0 ? b.x + b.width + 6 : b.x + b.width / 2;
  }
  return a;
}

// Boxes that only touch do not count: each comparison gives way by kNear, so rounding cannot feign
// an overlap.
bool overlap(const ChartBox& a, const ChartBox& b) {
  return a.x < b.x + b.width - kNear && b.x < a.x + a.width - kNear &&
         a.y < b.y + b.height - kNear && b.y < a.y + a.height - kNear;
}

// Whether an axis-parallel line runs through the inside of a box.
bool crosses(const ChartLine& l, const ChartBox& b) {
  // The ends are sorted first, as a line may run either way. A line that stops at an edge does not
  // cross: one ending at y = 84 on a box whose top is 84 fails the last test.
  const double lo_x = std::min(l.x1, l.x2), hi_x = std::max(l.x1, l.x2);
  const double lo_y = std::min(l.y1, l.y2), hi_y = std::max(l.y1, l.y2);
  return lo_x < b.x + b.width - kNear && hi_x > b.x + kNear && lo_y < b.y + b.height - kNear &&
         hi_y > b.y + kNear;
}

TEST(ChartLayout, InvariantsHoldOnEveryTree) {
  const ChartMetrics m;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    const ChartTree t = tree_of(c.roots);
    const ChartLayout l = lay_out_chart(t, m);
    // Every unit once, its spouse once beside it.
    std::vector<int> seen(t.units.size(), 0);
    for (const ChartBox& b : l.boxes)
      if (!b.spouse) ++seen[b.unit];
    // Counting the ones catches both a unit left out and a unit drawn twice.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(t.units.size()));
    for (std::size_t i = 0; i < l.boxes.size(); ++i) {
      const ChartBox& b = l.boxes[i];
      // Inside the drawing, on the row of its generation.
      EXPECT_GE(b.x, m.margin - kNear);
      EXPECT_LE(b.x + b.width, l.width - m.margin + kNear);
      EXPECT_NEAR(b.y, m.margin + b.generation * (m.box_height + m.row_gap), kNear);
      EXPECT_LE(b.y + b.height, l.height - m.margin + kNear);
      for (std::size_t j = i + 1; j < l.boxes.size(); ++j)
        EXPECT_FALSE(overlap(b, l.boxes[j]))
            << "boxes of persons " << b.person << " and " << l.boxes[j].person;
      for (const ChartLine& line : l.lines)
        EXPECT_FALSE(crosses(line, b)) << "a line through the box of person " << b.person;
    }
    // Children one row below, their parent centred over the first and last.
    const std::map<int, double> a = anchors(l, t);
    std::map<int, int> generation;
    for (const ChartBox& b : l.boxes) generation[b.unit] = b.generation;
    for (std::size_t u = 0; u < t.units.size(); ++u) {
      const auto& kids = t.units[u].children;
      if (kids.empty()) continue;
      for (int k : kids) EXPECT_EQ(generation[k], generation[u] + 1);
      EXPECT_NEAR(a.at(u), (a.at(kids.front()) + a.at(kids.back())) / 2, kNear);
      // The centring check would still hold if the first and last child changed places, so their
      // order is tested on its own.
      for (std::size_t k = 1; k < kids.size(); ++k) EXPECT_LT(a.at(kids[k - 1]), a.at(kids[k]));
    }
  }
}

// Reverses the children at each level and drops the spouses: a spouse's box stands to the right of
// the person's, so a couple would not be drawn as its own mirror image.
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
    // Measured inwards from the right edge, to match the same person's x in the plain drawing: a
    // box at 10, 80 wide, in a drawing 200 wide gives 110.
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
  // shape(100) hangs one generation lower than shape(200) and has other neighbours, so the two
  // copies are laid out in different surroundings.
  const ChartTree t = tree_of({{1, 0, 80, {{2, 0, 80, {shape(100)}}, fan(3, 5, 50), shape(200)}}});
  const ChartLayout l = lay_out_chart(t, {});
  std::map<int, const ChartBox*> at;
  for (const ChartBox& b : l.boxes)
    if (!b.spouse) at[b.person] = &b;
  const double dx = at.at(200)->x - at.at(100)->x;
  const double dy = at.at(200)->y - at.at(100)->y;
  for (const auto& [person, box] : at) {
    // The first copy's persons are numbered from 100 to 122 and the second's are 100 higher; the
    // rest of the tree stays below 100.
    if (person < 100 || person >= 200) continue;
    EXPECT_NEAR(at.at(person + 100)->x - box->x, dx, kNear) << person;
    EXPECT_NEAR(at.at(person + 100)->y - box->y, dy, kNear) << person;
  }
}

TEST(ChartLayout, SiblingsStandAsCloseAsTheGapAllows) {
  // Three leaves: each neighbour exactly the sibling gap apart.
  const ChartMetrics m;
  // The leaves are 60, 80 and 100 wide, so their anchors lie 30 + 14 + 40 = 84 and 40 + 14 + 50 =
  // 104 apart, while the gap between the boxes stays 14.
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
  t.units[0].children.push_back(t.units[0].children[0]);  // the first child again
  ChartLayout l = lay_out_chart(t, {});
  EXPECT_EQ(l.boxes.size(), 4u);  // the couple and two children

  // 30000 generations of single children: laid out without a deep stack.
  ChartTree deep;
  for (int i = 0; i < 30000; ++i) {
    // Built in a loop, as chain would itself recurse 30000 deep.
    deep.units.push_back({i + 1, 0, false, false, 80, 0, {}});
    if (i > 0) deep.units[i - 1].children.push_back(i);
  }
  deep.roots = {0};
  l = lay_out_chart(deep, {});
  ASSERT_EQ(l.boxes.size(), 30000u);
  // An only child shares its parent's anchor, and with equal widths the left edges agree as well.
  EXPECT_NEAR(l.boxes.back().x, l.boxes.front().x, kNear);
  EXPECT_TRUE(lay_out_chart(ChartTree{}, {}).boxes.empty());
}

}  // namespace
}  // namespace tools
