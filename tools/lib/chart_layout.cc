/*
 * Places the boxes of a descendant chart in three stages. The reachable units are copied in
 * preorder into nodes under an undrawn node 0, Tidy finds an anchor position x for each node, and
 * lay_out_chart turns these into boxes and lines. Tidy's first pass, children before parents,
 * leaves provisional places and pending offsets; its second adds up the offsets on the way down.
 * Nodes refer to each other by index, and the tree walks use explicit stacks instead of recursion.
 */
#include "tools/lib/chart_layout.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tools {

namespace {

// A unit in the tidy tree. Node 0 is the root that is not drawn.
struct Node {
  int unit = -1;
  int parent = -1;
  int depth = -1;
  int number = 0;  // 1-based place among its brothers and sisters
  std::vector<int> children;
  double left = 0, right = 0;  // extents of the unit left and right of its anchor
  // prelim is the place before the ancestors' offsets are added, mod the offset owed to everything
  // below, and shift and change the moves still to be spread over the brothers to the left.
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

  // The least distance between two anchors on one row: two lone boxes 80 wide with a gap of 14
  // need 40 + 14 + 40 = 94.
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

  // Moves wp at once, and through mod its whole subtree, but only notes the shares owed to the
  // brothers between wm and wp, which keeps the work linear. wm must stand left of wp, or the
  // divisor is not positive.
  void move_subtree(int wm, int wp, double shift) {
    const double subtrees = n_[wp].number - n_[wm].number;
    n_[wp].change -= shift / subtrees;
    n_[wp].shift += shift;
    n_[wm].change += shift / subtrees;
    n_[wp].prelim += shift;
    n_[wp].mod += shift;
  }

  // Pays out the noted shares from right to left in one pass. A move of 30 between children 1 and
  // 4 leaves shift 30 and change -10 on child 4 and change 10 on child 1, so child 3 gets 20,
  // child 2 gets 10 and child 1 nothing.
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
    // The inner pair (vim, vip) follows the facing contours, the outer pair (vom, vop) the far
    // sides. sim, sip, som and sop carry the sums of mod along each, since prelim alone compares
    // only among brothers.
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
        // An ancestor that is no brother of v is out of date; the default ancestor then names the
        // subtree in conflict.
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
      // The right contour of the joined trees goes on in the deeper left one, and the mod
      // correction makes sums taken across the thread come out right. vop has no children, so
      // second_walk hands this mod to no node.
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
        // next is advanced before the push, which may move the stack's storage and leave v and
        // next dangling.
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
      // The children stand around midpoint, so they owe this difference: with two leaves at 0 and
      // 94 the midpoint is 47, and a parent placed at 94 gets mod 47.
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

ChartLayout lay_out_chart(const ChartTree& tree, const ChartMetrics& m) {
  ChartLayout out;
  const int units = static_cast<int>(tree.units.size());
  std::vector<Node> nodes(1);
  nodes[0].depth = -1;
  // The nodes in preorder: each unit at its first place.
  std::vector<char> placed(units, 0);
  std::vector<std::pair<int, int>> stack;  // (unit, parent node), pushed right to left
  for (auto it = tree.roots.rbegin(); it != tree.roots.rend(); ++it) stack.push_back({*it, 0});
  while (!stack.empty()) {
    const auto [u, parent] = stack.back();
    stack.pop_back();
    // Tested when popped and not when pushed, so that the place kept is the first in preorder.
    if (u < 0 || u >= units || placed[u]) continue;
    placed[u] = 1;
    const ChartUnit& unit = tree.units[u];
    const int id = static_cast<int>(nodes.size());
    Node node;
    node.unit = u;
    node.parent = parent;
    node.depth = nodes[parent].depth + 1;
    if (unit.spouse != 0) {
      node.left = unit.width + m.spouse_gap / 2;
      node.right = m.spouse_gap / 2 + unit.spouse_width;
    } else {
      node.left = node.right = unit.width / 2;
    }
    nodes.push_back(std::move(node));
    nodes[parent].children.push_back(id);
    nodes[id].number = static_cast<int>(nodes[parent].children.size());
    for (auto c = unit.children.rbegin(); c != unit.children.rend(); ++c) stack.push_back({*c, id});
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
  double max_x = 0;
  // The anchor, foot and the person's box centre of each node.
  std::vector<double> person_centre(nodes.size(), 0);
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const Node& node = nodes[i];
    const ChartUnit& unit = tree.units[node.unit];
    const double anchor = node.x + dx;
    const double top = m.margin + node.depth * row;
    const double left = anchor - node.left;
    ChartBox box{node.unit, unit.person, node.depth, false,       unit.reference,
                 left,      top,         unit.width, m.box_height};
    out.boxes.push_back(box);
    person_centre[i] = left + unit.width / 2;
    if (unit.spouse != 0) {
      ChartBox spouse{node.unit, unit.spouse,           node.depth,
                      true,      unit.spouse_reference, anchor + m.spouse_gap / 2,
                      top,       unit.spouse_width,     m.box_height};
      out.boxes.push_back(spouse);
      out.lines.push_back(
          {left + unit.width, top + m.box_height / 2, spouse.x, top + m.box_height / 2});
    }
    max_x = std::max(max_x, anchor + node.right);
    if (!node.children.empty()) {
      const double foot_y = unit.spouse != 0 ? top + m.box_height / 2 : top + m.box_height;
      const double bar_y = top + m.box_height + m.row_gap / 2;
      out.lines.push_back({anchor, foot_y, anchor, bar_y});
    }
  }
  // The bars and the lines down to the children, once every centre is known.
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const Node& node = nodes[i];
    if (node.children.empty()) continue;
    const double anchor = node.x + dx;
    const double bar_y = m.margin + node.depth * row + m.box_height + m.row_gap / 2;
    // Starting from the anchor keeps the bar joined to the parent's line. An only child 80 wide
    // with a spouse, at a spouse gap of 12, has its box centre 6 + 40 = 46 left of that anchor.
    double lo = anchor, hi = anchor;
    for (int c : node.children) {
      lo = std::min(lo, person_centre[c]);
      hi = std::max(hi, person_centre[c]);
      out.lines.push_back({person_centre[c], bar_y, person_centre[c], bar_y + m.row_gap / 2});
    }
    if (hi > lo) out.lines.push_back({lo, bar_y, hi, bar_y});
  }
  out.width = nodes.size() > 1 ? max_x + m.margin : 2 * m.margin;
  // There is one row gap fewer than rows: two generations with the default metrics give 20 + 2 *
  // 74 - 30 = 138.
  out.height = 2 * m.margin + (deepest + 1) * row - (deepest >= 0 ? m.row_gap : 0);
  return out;
}

}  // namespace tools
