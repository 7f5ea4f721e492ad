// The layout of a descendant chart: a pure function from a tree of boxes
// (with their widths) to their places and the lines between them.
//
//   rows        generation g (the roots are generation 0) is the row at
//               y = margin + g * (box height + row gap)
//   a unit      one entry of the tree: the person's box and, when the
//               person has a spouse drawn, the spouse's box to its right,
//               spouse gap apart, joined by a line at half height
//   placement   a tidy tree of the Reingold-Tilford family, Walker's
//               algorithm in its linear-time form (Buchheim, Jünger and
//               Leipert): each unit's anchor (the middle of the spouse gap,
//               or the middle of a lone box) centred over the anchors of its
//               first and last child; neighbouring subtrees pushed together
//               until their contours keep the sibling gap, the shift spread
//               over the subtrees between them; a subtree always drawn the
//               same way, and the mirror of a tree as the mirror. Several
//               roots stand side by side as children of a root not drawn
//   lines       from the anchor (the couple's line, or a lone box's foot)
//               down to a bar halfway down the row gap, the bar over the
//               children, and from it one line down to each child's own box
//               (not its spouse's). Every line is horizontal or vertical,
//               and runs in a gap: none crosses a box
//
// The work is linear in the number of units, and nothing recurses, so a
// tree of 32767 generations of single children is laid out as well as a
// wide one.
#pragma once

#include <vector>

namespace tools {

// One unit as the caller built it.
struct ChartUnit {
  int person = 0;
  int spouse = 0;          // 0: no spouse box
  bool reference = false;  // the person's box is a reference to a box drawn before
  bool spouse_reference = false;
  double width = 0;           // the person's box
  double spouse_width = 0;    // the spouse's box, when there is a spouse
  std::vector<int> children;  // units, in the order of the RELATIVE file
};

struct ChartTree {
  std::vector<ChartUnit> units;
  std::vector<int> roots;  // the units of generation 0, left to right
};

struct ChartMetrics {
  double box_height = 44;
  double row_gap = 30;
  double sibling_gap = 14;  // between the boxes of two neighbouring units
  double spouse_gap = 12;   // between a person's box and the spouse's
  double margin = 10;       // around the drawing
};

struct ChartBox {
  int unit = 0;
  int person = 0;
  int generation = 0;
  bool spouse = false;
  bool reference = false;
  double x = 0, y = 0, width = 0, height = 0;
};

struct ChartLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ChartLayout {
  std::vector<ChartBox> boxes;  // the units in tree order (preorder), each person's box first
  std::vector<ChartLine> lines;
  double width = 0, height = 0;  // the drawing, margins included
};

// Lays out `tree`. Units that no root reaches are left out; a unit reached
// twice (children lists that share a unit) is laid out at its first place
// only.
ChartLayout lay_out_chart(const ChartTree& tree, const ChartMetrics& metrics);

}  // namespace tools
