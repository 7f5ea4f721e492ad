#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace chart {

namespace {

// A unit in the tidy tree. Node 0 is the root that is not drawn.
struct Node {
  int unit = -1;
  int parent = -1;
  int depth = -1;
  int number = 0;  // 1-based place among its brothers and sisters
  std::vector<int> children;
  double left = 0, right = 0;  // extents of the unit left and right of its anchor
  double prelim = 0, mod = 0, shift = 0, change = 0, x = 0;
  int thread = -1;
  int ancestor = -1;
};

class Tidy {
 public:
  Tidy(std::vector<Node>& nodes, double gap) : n_(nodes), gap_(gap) {}

  void run() {
    first_walk();
    second_walk();
  }

 private:
  std::vector<Node>& n_;
  double gap_;
  std::vector<int> default_ancestor_;

  double distance(int a, int b) const { return n_[a].right + gap_ + n_[b].left; }
  int left_sibling(int v) const {
    const Node& node = n_[v];
    return node.number > 1 ? n_[node.parent].children[node.number - 2] : -1;
  }
  int next_left(int v) const {
    return n_[v].children.empty() ? n_[v].thread : n_[v].children.front();
  }
  int next_right(int v) const {
    return n_[v].children.empty() ? n_[v].thread : n_[v].children.back();
  }

  void move_subtree(int wm, int wp, double shift) {
    const double subtrees = n_[wp].number - n_[wm].number;
    n_[wp].change -= shift / subtrees;
    n_[wp].shift += shift;
    n_[wm].change += shift / subtrees;
    n_[wp].prelim += shift;
    n_[wp].mod += shift;
  }

  void execute_shifts(int v) {
    double shift = 0, change = 0;
    for (auto it = n_[v].children.rbegin(); it != n_[v].children.rend(); ++it) {
      Node& w = n_[*it];
      w.prelim += shift;
      w.mod += shift;
      change += w.change;
      shift += w.shift + change;
    }
  }

  int apportion(int v, int default_ancestor) {
    const int w = left_sibling(v);
    if (w < 0) return default_ancestor;
    int vip = v, vop = v, vim = w;
    int vom = n_[n_[v].parent].children.front();
    double sip = n_[vip].mod, sop = n_[vop].mod, sim = n_[vim].mod, som = n_[vom].mod;
    while (next_right(vim) >= 0 && next_left(vip) >= 0) {
      vim = next_right(vim);
      vip = next_left(vip);
      vom = next_left(vom);
      vop = next_right(vop);
      n_[vop].ancestor = v;
      const double shift = (n_[vim].prelim + sim) - (n_[vip].prelim + sip) + distance(vim, vip);
      if (shift > 0) {
        const int a =
            n_[n_[vim].ancestor].parent == n_[v].parent ? n_[vim].ancestor : default_ancestor;
        move_subtree(a, v, shift);
        sip += shift;
        sop += shift;
      }
      sim += n_[vim].mod;
      sip += n_[vip].mod;
      som += n_[vom].mod;
      sop += n_[vop].mod;
    }
    if (next_right(vim) >= 0 && next_right(vop) < 0) {
      n_[vop].thread = next_right(vim);
      n_[vop].mod += sim - sop;
    }
    if (next_left(vip) >= 0 && next_left(vom) < 0) {
      n_[vom].thread = next_left(vip);
      n_[vom].mod += sip - som;
      default_ancestor = v;
    }
    return default_ancestor;
  }

  // Each node after its children, the children left to right; a node's
  // apportion runs when it is done, before its next brother is started.
  void first_walk() {
    default_ancestor_.assign(n_.size(), -1);
    for (std::size_t i = 0; i < n_.size(); ++i) {
      n_[i].ancestor = static_cast<int>(i);
      if (!n_[i].children.empty()) default_ancestor_[i] = n_[i].children.front();
    }
    std::vector<std::pair<int, std::size_t>> stack = {{0, 0}};
    while (!stack.empty()) {
      auto& [v, next] = stack.back();
      if (next < n_[v].children.size()) {
        const int child = n_[v].children[next++];
        stack.push_back({child, 0});
        continue;
      }
      const int done = v;
      stack.pop_back();
      finish(done);
      if (n_[done].parent >= 0) {
        int& da = default_ancestor_[n_[done].parent];
        da = apportion(done, da);
      }
    }
  }

  void finish(int v) {
    Node& node = n_[v];
    const int w = left_sibling(v);
    if (node.children.empty()) {
      node.prelim = w >= 0 ? n_[w].prelim + distance(w, v) : 0;
      return;
    }
    execute_shifts(v);
    const double midpoint =
        (n_[node.children.front()].prelim + n_[node.children.back()].prelim) / 2;
    if (w >= 0) {
      node.prelim = n_[w].prelim + distance(w, v);
      node.mod = node.prelim - midpoint;
    } else {
      node.prelim = midpoint;
    }
  }

  void second_walk() {
    std::vector<std::pair<int, double>> stack = {{0, 0.0}};
    while (!stack.empty()) {
      const auto [v, m] = stack.back();
      stack.pop_back();
      n_[v].x = n_[v].prelim + m;
      for (int c : n_[v].children) stack.push_back({c, m + n_[v].mod});
    }
  }
};

}  // namespace

std::vector<int> ChartUnit::all_children() const {
  std::vector<int> out = children;
  for (const ChartSpouse& s : spouses) out.insert(out.end(), s.children.begin(), s.children.end());
  return out;
}

namespace {

// The places of a unit's boxes and family points, from the left edge of the
// person's box.
struct UnitShape {
  std::vector<double> spouse_left;  // per spouse
  std::vector<double> point;        // per family: -1 the person alone, then each spouse
  double width = 0;                 // all the boxes
  double anchor = 0;
};

// Along the axis of the brothers and sisters: across in rows, down in
// columns (where each box is as long as it is high).
double height_of(double height, const ChartMetrics& m) {
  return height > 0 ? height : m.box_height;
}

UnitShape shape_of(const ChartUnit& unit, const ChartMetrics& m) {
  const bool rows = m.direction == ChartDirection::kRows;
  const double first = rows ? unit.width : height_of(unit.height, m);
  UnitShape s;
  double x = first;
  for (const ChartSpouse& sp : unit.spouses) {
    x += m.spouse_gap;
    s.spouse_left.push_back(x);
    x += rows ? sp.width : height_of(sp.height, m);
  }
  s.width = x;
  s.point.push_back(first / 2);
  for (double left : s.spouse_left) s.point.push_back(left - m.spouse_gap / 2);
  // The anchor: between the points of the first and the last family that
  // has children; without children, the first spouse gap or the box's middle.
  double lo = 0, hi = -1;
  for (std::size_t f = 0; f < s.point.size(); ++f) {
    const bool has = f == 0 ? !unit.children.empty() : !unit.spouses[f - 1].children.empty();
    if (!has) continue;
    if (hi < lo) lo = s.point[f];
    hi = s.point[f];
  }
  if (hi >= lo)
    s.anchor = (lo + hi) / 2;
  else
    s.anchor = unit.spouses.empty() ? first / 2 : s.point[1];
  return s;
}

// One family's lines below its unit: the point it hangs from, and the
// centres of its children's boxes.
struct Family {
  double point = 0;
  double top = 0;  // where the line down from the point starts
  std::vector<double> children;
  double lo() const { return std::min(point, children.front()); }
  double hi() const { return std::max(point, children.back()); }
};

// The families of node i that children hang from, in order (the person
// alone, then each spouse), each with its children's nodes in the order of
// the RELATIVE file. A child hangs from the first family of its parent that
// names it, at the place where it is laid out: a unit named again there, or
// laid out at another place, is not hung again. `hung` marks the nodes hung.
struct HungFamily {
  int family = 0;  // 0 the person alone, k + 1 spouse k
  std::vector<int> children;
};
std::vector<HungFamily> hung_families(const ChartUnit& unit, int i, const std::vector<Node>& nodes,
                                      const std::vector<int>& node_of, std::vector<char>* hung) {
  std::vector<HungFamily> out;
  if (nodes[i].children.empty()) return out;
  const int units = static_cast<int>(node_of.size());
  auto add = [&](int family, const std::vector<int>& kids) {
    HungFamily h{family, {}};
    for (int k : kids) {
      const int c = k >= 0 && k < units ? node_of[k] : -1;
      if (c < 0 || nodes[c].parent != i || (*hung)[c]) continue;
      (*hung)[c] = 1;
      h.children.push_back(c);
    }
    if (!h.children.empty()) out.push_back(std::move(h));
  };
  add(0, unit.children);
  for (std::size_t k = 0; k < unit.spouses.size(); ++k)
    add(static_cast<int>(k) + 1, unit.spouses[k].children);
  return out;
}

// How many lines of the families cross another's bar when family i's bar
// stands at height[i] (smaller is higher). A family's line down from its
// point reaches the bars above its own; its lines down to the children pass
// the bars below.
int crossings(const std::vector<Family>& families, const std::vector<int>& height) {
  int n = 0;
  for (std::size_t i = 0; i < families.size(); ++i) {
    for (std::size_t j = 0; j < families.size(); ++j) {
      if (i == j) continue;
      const double lo = families[j].lo(), hi = families[j].hi();
      auto inside = [&](double x) { return x > lo && x < hi; };
      if (height[j] < height[i]) {
        n += inside(families[i].point);
      } else {
        for (double c : families[i].children) n += inside(c);
      }
    }
  }
  return n;
}

// The heights of the bars of a unit's families (0 the highest): the order
// of the fewest crossings, among the first ones tried; the families' own
// order first.
std::vector<int> bar_heights(const std::vector<Family>& families) {
  std::vector<int> order(families.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::vector<int> best = order;
  if (families.size() > 5) return best;
  int fewest = crossings(families, best);
  while (fewest > 0 && std::next_permutation(order.begin(), order.end())) {
    const int n = crossings(families, order);
    if (n < fewest) {
      fewest = n;
      best = order;
    }
  }
  return best;
}

// The starts of the columns of pages, moving the units (their left edges
// in `left`, node 0 not drawn) where no edge is free.
std::vector<double> cut_columns(std::vector<double>* left, const std::vector<double>& width,
                                const ChartMetrics& m) {
  std::vector<double>& l = *left;
  const double across = m.page_across;
  std::vector<double> starts = {0};
  std::vector<std::pair<double, double>> near;  // the units met by a column's end
  std::vector<double> places;
  while (true) {
    const double s = starts.back(), end = s + across;
    double right = 0;
    near.clear();
    for (std::size_t i = 1; i < l.size(); ++i) {
      right = std::max(right, l[i] + width[i]);
      if (l[i] + width[i] > s + across / 2 && l[i] < end && width[i] <= across - m.sibling_gap)
        near.push_back({l[i], l[i] + width[i]});
    }
    if (right <= end + 1e-6) break;  // the margin may pass the page's edge
    // The places to end the column: its end, or just left of a unit.
    places.assign(1, end);
    for (const auto& [a, b] : near)
      if (a - m.sibling_gap / 2 > s + across / 2) places.push_back(a - m.sibling_gap / 2);
    // A move shorter than the column, by half a gap at least: the drawing
    // left to cut shrinks with each column, and the cutting ends.
    double best = end, least = std::numeric_limits<double>::max(), push_of_best = 0;
    for (double x : places) {
      double push = 0;  // for each unit the edge crosses, to its start
      for (const auto& [a, b] : near)
        if (a < x && b > x) push = std::max(push, x - a + m.sibling_gap / 2);
      if (push > x - s - m.sibling_gap / 2) continue;
      const double waste = (end - x) + push;
      if (waste < least - 1e-9 || (waste < least + 1e-9 && x > best)) {
        least = waste;
        best = x;
        push_of_best = push;
      }
    }
    if (push_of_best > 0)
      for (std::size_t i = 1; i < l.size(); ++i)
        if (l[i] + width[i] > best) l[i] += push_of_best;
    starts.push_back(best);
  }
  return starts;
}

// A unit's boxes in columns (and wrapped), the person's at (x, y), the
// spouses' below it, and the lines that join them: the first spouse by a
// line down the gap between the boxes; a later one by a line out of the
// person's box to the left, down beside the spouses between (the stretch
// to the last spouse drawn once), along the gap above that spouse and into
// its box.
void unit_in_columns(const ChartUnit& unit, const UnitShape& shape, int u, int depth, double x,
                     double y, const ChartMetrics& m, ChartLayout* out) {
  const double rise = m.over_rise;
  const double inset = m.join_inset;
  const double high = height_of(unit.height, m);
  out->boxes.push_back({u, unit.person, depth, false, 0, unit.reference, x, y, unit.width, high});
  const double over_from = y + high - m.spouse_gap / 2;
  for (std::size_t k = 0; k < unit.spouses.size(); ++k) {
    const ChartSpouse& sp = unit.spouses[k];
    const double sy = y + shape.spouse_left[k];
    out->boxes.push_back({u, sp.person, depth, true, static_cast<int>(k), sp.reference, x, sy,
                          sp.width, height_of(sp.height, m)});
    if (k == 0) {
      out->lines.push_back({x + inset, y + high, x + inset, sy});
      continue;
    }
    const double gap = sy - m.spouse_gap / 2;
    if (k == 1) out->lines.push_back({x, over_from, x - rise, over_from});
    if (k + 1 == unit.spouses.size()) out->lines.push_back({x - rise, over_from, x - rise, gap});
    out->lines.push_back({x - rise, gap, x + inset, gap});
    out->lines.push_back({x + inset, gap, x + inset, sy});
  }
}

// The boxes and lines of the columns direction, from the units' places
// down the page (`top`: the top of each node's first box).
void in_columns(const ChartTree& tree, const ChartMetrics& m, const std::vector<Node>& nodes,
                const std::vector<UnitShape>& shapes, const std::vector<double>& top,
                const std::vector<int>& node_of, int deepest, ChartLayout* layout) {
  ChartLayout& out = *layout;
  const double inset = m.join_inset;
  // Each column as wide as its widest box.
  std::vector<double> column(deepest + 1, 0);
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const ChartUnit& unit = tree.units[nodes[i].unit];
    double& w = column[nodes[i].depth];
    w = std::max(w, unit.width);
    for (const ChartSpouse& sp : unit.spouses) w = std::max(w, sp.width);
  }
  double x = m.margin;
  for (int g = 0; g <= deepest; ++g) {
    out.tier_start.push_back(x);
    out.tier_size.push_back(column[g]);
    x += column[g] + m.row_gap;
  }
  std::vector<double> person_middle(nodes.size(), 0);
  for (std::size_t i = 1; i < nodes.size(); ++i)
    person_middle[i] = top[i] + height_of(tree.units[nodes[i].unit].height, m) / 2;
  std::vector<std::vector<std::pair<Family, double>>> bars(nodes.size());
  std::vector<char> hung(nodes.size(), 0);
  double max_y = 0;
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const Node& node = nodes[i];
    const ChartUnit& unit = tree.units[node.unit];
    const UnitShape& shape = shapes[i];
    const double y = top[i];
    const double left = out.tier_start[node.depth];
    const double right = left + column[node.depth];
    unit_in_columns(unit, shape, node.unit, node.depth, left, y, m, &out);
    max_y = std::max(max_y, y + shape.width);

    std::vector<Family> families;
    for (const HungFamily& h : hung_families(unit, static_cast<int>(i), nodes, node_of, &hung)) {
      Family f{y + shape.point[h.family], h.family == 0 ? left + unit.width : left + inset, {}};
      for (int c : h.children) f.children.push_back(person_middle[c]);
      families.push_back(std::move(f));
    }
    const std::vector<int> height = bar_heights(families);
    const int count = static_cast<int>(families.size());
    for (int f = 0; f < count; ++f) {
      const double bar_x = count == 1 ? right + m.row_gap / 2
                                      : right + m.row_gap * (0.2 + 0.4 * height[f] / (count - 1));
      out.lines.push_back({families[f].top, families[f].point, bar_x, families[f].point});
      bars[i].push_back({std::move(families[f]), bar_x});
    }
  }
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const int depth = nodes[i].depth;
    const double next = depth < deepest ? out.tier_start[depth + 1] : 0;
    for (const auto& [family, bar_x] : bars[i]) {
      for (double c : family.children) out.lines.push_back({bar_x, c, next, c});
      if (family.hi() > family.lo()) out.lines.push_back({bar_x, family.lo(), bar_x, family.hi()});
    }
  }
  out.width = nodes.size() > 1 ? x - m.row_gap + m.margin : 2 * m.margin;
  out.height = nodes.size() > 1 ? max_y + m.margin : 2 * m.margin;
}

// --- Wrapped ---------------------------------------------------------------

// One shape a block can take: its width and height, and the bounds the
// sub-columns of its children were filled under (see fill).
struct BlockShape {
  double width = 0, height = 0;
  double across = 0, budget = 0;
};

// A block's children in sub-columns: side by side, the width they take
// (their gaps between them) and the height of the tallest; the lanes the
// families need, one for each with a child past the first sub-column. With
// `record`, also where each sub-column starts (an index into the children),
// how wide it is, and the shape each child takes.
struct Filling {
  double across = 0, tallest = 0;
  int lanes = 0;
  std::vector<std::size_t> first;
  std::vector<double> width;
  std::vector<int> shape;
};

constexpr std::size_t kShapesKept = 24;
constexpr int kBudgets = 32;
constexpr double kLaneStep = 5;  // between two lanes, and from the last to the boxes below

// The children of a block (`family`: each one's family), in order, into
// sub-columns `column_gap` apart: each child takes its shortest shape at
// most `across` wide (its narrowest where none is), and goes on in the same
// sub-column, `gap` below the one before, while that stays within `budget`
// high.
template <bool record>
Filling fill(const std::vector<int>& children, const std::vector<int>& family,
             const std::vector<std::vector<BlockShape>>& shapes, double across, double budget,
             double gap, double column_gap) {
  Filling f;
  f.across = -column_gap;
  double height = 0, column_width = 0;
  int column = -1, laned = -1;  // laned: the last family given a lane
  for (std::size_t i = 0; i < children.size(); ++i) {
    const std::vector<BlockShape>& own = shapes[children[i]];
    std::size_t pick = 0;  // the shapes go from the narrowest (tallest) on
    while (pick + 1 < own.size() && own[pick + 1].width <= across) ++pick;
    const BlockShape& s = own[pick];
    if (column < 0 || height + gap + s.height > budget) {
      f.across += column_gap + column_width;
      column_width = 0;
      height = -gap;
      ++column;
      if constexpr (record) {
        f.first.push_back(i);
        f.width.push_back(0);
      }
    }
    height += gap + s.height;
    column_width = std::max(column_width, s.width);
    f.tallest = std::max(f.tallest, height);
    if (column > 0 && family[i] != laned) {
      laned = family[i];
      ++f.lanes;
    }
    if constexpr (record) {
      f.width.back() = column_width;
      f.shape.push_back(static_cast<int>(pick));
    }
  }
  f.across += column_width;
  return f;
}

// The sub-column of each child.
std::vector<int> sub_column_of(const Filling& f, std::size_t children) {
  std::vector<int> out(children, 0);
  for (std::size_t s = 0; s < f.first.size(); ++s) {
    const std::size_t end = s + 1 < f.first.size() ? f.first[s + 1] : children;
    for (std::size_t i = f.first[s]; i < end; ++i) out[i] = static_cast<int>(s);
  }
  return out;
}

double lanes_height(int lanes) {
  return lanes > 0 ? kLaneStep * (lanes + 1) : 0;
}

// The shapes worth keeping: for each width the shortest, fewer than
// kShapesKept spread from the narrowest to the widest.
std::vector<BlockShape> keep_best(std::vector<BlockShape> all) {
  std::sort(all.begin(), all.end(), [](const BlockShape& a, const BlockShape& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  std::vector<BlockShape> front;
  for (const BlockShape& s : all)
    if (front.empty() || s.height < front.back().height - 1e-9) front.push_back(s);
  if (front.size() <= kShapesKept) return front;
  std::vector<BlockShape> kept;
  for (std::size_t k = 0; k < kShapesKept; ++k)
    kept.push_back(front[k * (front.size() - 1) / (kShapesKept - 1)]);
  return kept;
}

// The boxes and lines of the wrapped direction.
void in_wrapped(const ChartTree& tree, const ChartMetrics& m, const std::vector<Node>& nodes,
                const std::vector<UnitShape>& unit_shapes, const std::vector<int>& node_of,
                ChartLayout* layout) {
  ChartLayout& out = *layout;
  const std::size_t count = nodes.size();
  const double gap = m.row_gap;
  // Each node's unit: its width (the widest of its boxes) and height.
  std::vector<double> unit_w(count, 0), unit_h(count, 0);
  // Each child's family among its parent's: 0 the person alone, then each
  // spouse's from 1; and where in the file's order it stands.
  std::vector<std::vector<int>> family(count);
  for (std::size_t i = 1; i < count; ++i) {
    const ChartUnit& unit = tree.units[nodes[i].unit];
    unit_w[i] = unit.width;
    for (const ChartSpouse& sp : unit.spouses) unit_w[i] = std::max(unit_w[i], sp.width);
    unit_h[i] = unit_shapes[i].width;
  }
  std::vector<char> hung(count, 0);
  std::vector<int> of(count, -1);  // each child's family, while its parent is done
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<int>& kids = nodes[i].children;
    family[i].assign(kids.size(), 0);
    if (i == 0) continue;
    for (const HungFamily& h :
         hung_families(tree.units[nodes[i].unit], static_cast<int>(i), nodes, node_of, &hung))
      for (int c : h.children) of[c] = h.family;
    for (std::size_t c = 0; c < kids.size(); ++c) family[i][c] = std::max(0, of[kids[c]]);
    for (int c : kids) of[c] = -1;
  }
  std::vector<std::vector<BlockShape>> shapes(count);
  // Where the children's blocks start, right of the unit.
  auto inset_of = [&](std::size_t i) { return i == 0 ? 0.0 : unit_w[i] + gap; };
  // The shape of node i's block, its children filled under `across` and
  // `budget`.
  auto measure = [&](std::size_t i, double across, double budget) {
    const Filling f =
        fill<false>(nodes[i].children, family[i], shapes, across, budget, m.sibling_gap, gap);
    const double top = i == 0 ? 0 : lanes_height(f.lanes);
    return BlockShape{inset_of(i) + f.across, std::max(unit_h[i], top + f.tallest), across, budget};
  };

  // Bottom up (each node's children come after it in preorder): the shapes
  // each block can take.
  for (std::size_t i = count; i-- > 0;) {
    const std::vector<int>& kids = nodes[i].children;
    if (kids.empty()) {
      shapes[i] = {{unit_w[i], unit_h[i], 0, 0}};
      continue;
    }
    // The widths to try: the children's, a few; the heights: from the
    // tallest child's shortest shape to all of them in one sub-column.
    std::vector<double> widths;
    double lo = 0, hi = -m.sibling_gap;
    for (int c : kids) {
      for (const BlockShape& s : shapes[c]) widths.push_back(s.width);
      lo = std::max(lo, shapes[c].back().height);
      hi += m.sibling_gap + shapes[c].front().height;
    }
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    if (widths.size() > kShapesKept) {
      std::vector<double> some;
      for (std::size_t k = 0; k < kShapesKept; ++k)
        some.push_back(widths[k * (widths.size() - 1) / (kShapesKept - 1)]);
      widths = std::move(some);
    }
    std::vector<BlockShape> all;
    // One child stands in one sub-column whatever the height.
    const int budgets = kids.size() > 1 && hi > lo * 1.001 ? kBudgets : 1;
    for (int b = 0; b < budgets; ++b) {
      const double budget =
          budgets == 1 ? hi : lo * std::pow(hi / lo, static_cast<double>(b) / (budgets - 1));
      for (double across : widths) all.push_back(measure(i, across, budget));
    }
    shapes[i] = keep_best(std::move(all));
  }

  // The drawing's shape: the one that fills most of the frame.
  const std::vector<BlockShape>& whole = shapes[0];
  std::size_t best = 0;
  auto frame = [&](const BlockShape& s) {
    return std::max((s.width + 2 * m.margin) / m.frame_aspect, s.height + 2 * m.margin);
  };
  for (std::size_t k = 1; k < whole.size(); ++k)
    if (frame(whole[k]) < frame(whole[best]) - 1e-9) best = k;

  // Top down: each block at its place, in its shape.
  struct Placed {
    double x = 0, y = 0;
    int shape = 0;
  };
  std::vector<Placed> at(count);
  at[0] = {m.margin, m.margin, static_cast<int>(best)};
  double max_x = 0, max_y = 0;
  const double inset = m.join_inset;
  for (std::size_t i = 0; i < count; ++i) {
    const std::vector<int>& kids = nodes[i].children;
    const double x = at[i].x, y = at[i].y;
    if (i > 0) {
      // The unit's boxes and the lines to the spouses, as in columns.
      unit_in_columns(tree.units[nodes[i].unit], unit_shapes[i], nodes[i].unit, nodes[i].depth, x,
                      y, m, &out);
      max_x = std::max(max_x, x + unit_w[i]);
      max_y = std::max(max_y, y + unit_h[i]);
    }
    if (kids.empty()) continue;
    const BlockShape& chosen = shapes[i][at[i].shape];
    const Filling f =
        fill<true>(kids, family[i], shapes, chosen.across, chosen.budget, m.sibling_gap, gap);
    const std::vector<int> column = sub_column_of(f, kids.size());
    const int lanes = i == 0 ? 0 : f.lanes;
    const double top = y + lanes_height(lanes);
    std::vector<double> left(f.first.size(), x + inset_of(i));
    for (std::size_t s = 1; s < left.size(); ++s) left[s] = left[s - 1] + f.width[s - 1] + gap;
    std::vector<double> down(f.first.size(), top);
    std::vector<double> middle(kids.size(), 0);
    for (std::size_t c = 0; c < kids.size(); ++c) {
      const int s = column[c];
      const int child = kids[c];
      at[child] = {left[s], down[s], f.shape[c]};
      middle[c] = down[s] + height_of(tree.units[nodes[child].unit].height, m) / 2;
      down[s] += shapes[child][f.shape[c]].height + m.sibling_gap;
    }
    if (i == 0) continue;  // the roots hang from nothing

    // The families: each from its point to its bar in the gap after the
    // unit; from the bar into its children of the first sub-column; along
    // its lane to the gaps of the others.
    const ChartUnit& unit = tree.units[nodes[i].unit];
    const UnitShape& shape = unit_shapes[i];
    const double right = x + unit_w[i];
    struct Run {
      int family = 0;
      std::size_t from = 0, to = 0;  // its children
      int lane = -1;
    };
    std::vector<Run> runs;
    for (std::size_t c = 0; c < kids.size(); ++c) {
      if (runs.empty() || runs.back().family != family[i][c])
        runs.push_back({family[i][c], c, c, -1});
      runs.back().to = c + 1;
    }
    int next_lane = 0;
    for (Run& r : runs)
      for (std::size_t c = r.from; c < r.to; ++c)
        if (column[c] > 0) {
          r.lane = next_lane++;
          break;
        }
    std::vector<Family> families;
    for (const Run& r : runs) {
      const double point = r.family == 0 ? y + shape.point[0] : y + shape.point[r.family];
      const double from = r.family == 0 ? x + unit.width : x + inset;
      Family fam{point, from, {}};
      if (r.lane >= 0) fam.children.push_back(y + kLaneStep * (r.lane + 1));
      for (std::size_t c = r.from; c < r.to; ++c)
        if (column[c] == 0) fam.children.push_back(middle[c]);
      families.push_back(std::move(fam));
    }
    const std::vector<int> height = bar_heights(families);
    const int n = static_cast<int>(families.size());
    for (int k = 0; k < n; ++k) {
      const Family& fam = families[k];
      const double bar_x =
          n == 1 ? right + gap / 2 : right + gap * (0.2 + 0.4 * height[k] / (n - 1));
      out.lines.push_back({fam.top, fam.point, bar_x, fam.point});
      for (std::size_t c = runs[k].from; c < runs[k].to; ++c)
        if (column[c] == 0) out.lines.push_back({bar_x, middle[c], left[0], middle[c]});
      if (fam.hi() > fam.lo()) out.lines.push_back({bar_x, fam.lo(), bar_x, fam.hi()});
      if (runs[k].lane < 0) continue;
      // The lane, and the line down each later sub-column's gap: the
      // earlier family nearer the children, so that no family's line
      // crosses the lines into another's children.
      const double lane = y + kLaneStep * (runs[k].lane + 1);
      double reach = bar_x;
      for (std::size_t s = 1; s < left.size(); ++s) {
        std::vector<int> here;  // the families with children in sub-column s
        for (std::size_t c = f.first[s]; c < kids.size() && column[c] == static_cast<int>(s); ++c)
          if (here.empty() || here.back() != family[i][c]) here.push_back(family[i][c]);
        const auto it = std::find(here.begin(), here.end(), runs[k].family);
        if (it == here.end()) continue;
        const int place = static_cast<int>(it - here.begin());
        const int many = static_cast<int>(here.size());
        const double gap_x =
            left[s] - gap + gap * (many == 1 ? 0.5 : 0.6 - 0.4 * place / (many - 1));
        double last = lane;
        for (std::size_t c = runs[k].from; c < runs[k].to; ++c) {
          if (column[c] != static_cast<int>(s)) continue;
          out.lines.push_back({gap_x, middle[c], left[s], middle[c]});
          last = middle[c];
        }
        out.lines.push_back({gap_x, lane, gap_x, last});
        reach = gap_x;
      }
      out.lines.push_back({bar_x, lane, reach, lane});
    }
  }
  out.width = count > 1 ? max_x + m.margin : 2 * m.margin;
  out.height = count > 1 ? max_y + m.margin : 2 * m.margin;
}

}  // namespace

ChartLayout lay_out_chart(const ChartTree& tree, const ChartMetrics& metrics) {
  ChartMetrics m = metrics;
  if (m.direction != ChartDirection::kRows) {
    m.sibling_gap = m.column_sibling_gap;
    m.spouse_gap = m.column_spouse_gap;
  }
  ChartLayout out;
  const int units = static_cast<int>(tree.units.size());
  std::vector<Node> nodes(1);
  nodes[0].depth = -1;
  std::vector<UnitShape> shapes(1);
  // The nodes in preorder: each unit at its first place.
  std::vector<char> placed(units, 0);
  std::vector<std::pair<int, int>> stack;  // (unit, parent node), pushed right to left
  for (auto it = tree.roots.rbegin(); it != tree.roots.rend(); ++it) stack.push_back({*it, 0});
  while (!stack.empty()) {
    const auto [u, parent] = stack.back();
    stack.pop_back();
    if (u < 0 || u >= units || placed[u]) continue;
    placed[u] = 1;
    const ChartUnit& unit = tree.units[u];
    const int id = static_cast<int>(nodes.size());
    shapes.push_back(shape_of(unit, m));
    Node node;
    node.unit = u;
    node.parent = parent;
    node.depth = nodes[parent].depth + 1;
    node.left = shapes.back().anchor;
    node.right = shapes.back().width - shapes.back().anchor;
    nodes.push_back(std::move(node));
    nodes[parent].children.push_back(id);
    nodes[id].number = static_cast<int>(nodes[parent].children.size());
    const std::vector<int> kids = unit.all_children();
    for (auto c = kids.rbegin(); c != kids.rend(); ++c) stack.push_back({*c, id});
  }
  if (m.direction == ChartDirection::kWrapped) {
    std::vector<int> node_of(units, -1);
    for (std::size_t i = 1; i < nodes.size(); ++i) node_of[nodes[i].unit] = static_cast<int>(i);
    in_wrapped(tree, m, nodes, shapes, node_of, &out);
    return out;
  }
  // The preorder above pushed children as they were met; a unit pushed
  // twice was dropped at its second place, so the numbers hold.
  Tidy(nodes, m.sibling_gap).run();

  double min_x = std::numeric_limits<double>::max();
  int deepest = -1;
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    min_x = std::min(min_x, nodes[i].x - nodes[i].left);
    deepest = std::max(deepest, nodes[i].depth);
  }
  const double dx = nodes.size() > 1 ? m.margin - min_x : 0;
  const double row = m.box_height + m.row_gap;
  const double half = m.box_height / 2;
  const double rise = m.over_rise;  // the line over the spouses, above the row
  double max_x = 0;
  // The left edge of each node and its person's box centre.
  std::vector<double> left_of(nodes.size(), 0), person_centre(nodes.size(), 0);
  std::vector<int> node_of(units, -1);
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    node_of[nodes[i].unit] = static_cast<int>(i);
    left_of[i] = nodes[i].x + dx - nodes[i].left;
  }
  if (m.page_across > 0 && m.lead_root && nodes.size() > 1) {
    double end = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i)
      end = std::max(end, left_of[i] + shapes[i].width + m.margin);
    // The first root is the leftmost unit of its generation: moved to the
    // start, it keeps clear of the others.
    if (end > m.page_across) left_of[nodes[0].children.front()] = m.margin;
  }
  if (m.page_across > 0) {
    std::vector<double> widths(nodes.size(), 0);
    for (std::size_t i = 1; i < nodes.size(); ++i) widths[i] = shapes[i].width;
    out.columns = cut_columns(&left_of, widths, m);
  }
  if (m.direction == ChartDirection::kColumns) {
    in_columns(tree, m, nodes, shapes, left_of, node_of, deepest, &out);
    return out;
  }
  for (int g = 0; g <= deepest; ++g) {
    out.tier_start.push_back(m.margin + g * row);
    out.tier_size.push_back(m.box_height);
  }
  for (std::size_t i = 1; i < nodes.size(); ++i)
    person_centre[i] = left_of[i] + tree.units[nodes[i].unit].width / 2;
  // Each node's families with their bars: the boxes, the lines between a
  // person and the spouses and the lines down from the families' points
  // first, node by node; then the bars and the lines down to the children.
  std::vector<std::vector<std::pair<Family, double>>> bars(nodes.size());
  std::vector<char> hung(nodes.size(), 0);  // a child hangs from one family
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const Node& node = nodes[i];
    const ChartUnit& unit = tree.units[node.unit];
    const UnitShape& shape = shapes[i];
    const double left = left_of[i];
    const double top = m.margin + node.depth * row;
    const double bottom = top + m.box_height;
    out.boxes.push_back({node.unit, unit.person, node.depth, false, 0, unit.reference, left, top,
                         unit.width, m.box_height});
    const double over_from = left + unit.width - m.spouse_gap / 2;
    for (std::size_t k = 0; k < unit.spouses.size(); ++k) {
      const ChartSpouse& sp = unit.spouses[k];
      const double x = left + shape.spouse_left[k];
      out.boxes.push_back({node.unit, sp.person, node.depth, true, static_cast<int>(k),
                           sp.reference, x, top, sp.width, m.box_height});
      if (k == 0) {
        out.lines.push_back({left + unit.width, top + half, x, top + half});
        continue;
      }
      const double down = x - m.spouse_gap / 2;
      // Up from the person's box; over the spouses (the stretch to the last
      // spouse drawn once); down the gap; into the spouse's box.
      if (k == 1) out.lines.push_back({over_from, top, over_from, top - rise});
      if (k + 1 == unit.spouses.size())
        out.lines.push_back({over_from, top - rise, down, top - rise});
      out.lines.push_back({down, top - rise, down, top + half});
      out.lines.push_back({down, top + half, x, top + half});
    }
    max_x = std::max(max_x, left + shape.width);

    std::vector<Family> families;
    for (const HungFamily& h : hung_families(unit, static_cast<int>(i), nodes, node_of, &hung)) {
      Family f{left + shape.point[h.family], h.family == 0 ? bottom : top + half, {}};
      for (int c : h.children) f.children.push_back(person_centre[c]);
      families.push_back(std::move(f));
    }
    const std::vector<int> height = bar_heights(families);
    const int count = static_cast<int>(families.size());
    for (int f = 0; f < count; ++f) {
      const double bar_y = count == 1 ? bottom + m.row_gap / 2
                                      : bottom + m.row_gap * (0.2 + 0.4 * height[f] / (count - 1));
      out.lines.push_back({families[f].point, families[f].top, families[f].point, bar_y});
      bars[i].push_back({std::move(families[f]), bar_y});
    }
  }
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const double bottom = m.margin + nodes[i].depth * row + m.box_height;
    for (const auto& [family, bar_y] : bars[i]) {
      for (double c : family.children) out.lines.push_back({c, bar_y, c, bottom + m.row_gap});
      if (family.hi() > family.lo()) out.lines.push_back({family.lo(), bar_y, family.hi(), bar_y});
    }
  }
  out.width = nodes.size() > 1 ? max_x + m.margin : 2 * m.margin;
  out.height = 2 * m.margin + (deepest + 1) * row - (deepest >= 0 ? m.row_gap : 0);
  return out;
}

}  // namespace chart
