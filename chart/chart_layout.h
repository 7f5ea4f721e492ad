// The layout of a descendant chart: a pure function from a tree of boxes
// (with their widths) to their places and the lines between them.
//
//   rows        generation g (the roots are generation 0) is the row at
//               y = margin + g * (box height + row gap)
//   a unit      one entry of the tree: the person's box and the boxes of
//               the person's spouses to its right, in the caller's order,
//               spouse gap apart. The first spouse is joined to the person
//               by a line at half height; a later one by a line that rises
//               from the person's box a little into the row gap above, runs
//               over the spouses between, and comes down the gap just left
//               of that spouse to half height and into its box
//   families    the children of the person alone (first), then those of
//               each marriage; each family hangs from its own point: the
//               foot of the person's box for the person alone, the gap left
//               of the spouse for a marriage (on the line that joins them)
//   placement   a tidy tree of the Reingold-Tilford family, Walker's
//               algorithm in its linear-time form (Buchheim, Jünger and
//               Leipert): each unit's anchor (the middle between the points
//               of its first and last family, or the middle of the first
//               spouse gap, or of a lone box) centred over the anchors of
//               its first and last child; neighbouring subtrees pushed
//               together until their contours keep the sibling gap, the
//               shift spread over the subtrees between them; a subtree
//               always drawn the same way, and the mirror of a tree as the
//               mirror. Several roots stand side by side as children of a
//               root not drawn
//   lines       from each family's point down to its bar in the row gap,
//               the bar over the family's children, and from it one line
//               down to each child's own box (not its spouses'). One
//               family's bar is halfway down the row gap; the bars of a
//               unit with several families stand at different heights in
//               the gap's upper part, the heights chosen so that their
//               lines cross as few of the others as can be. Every line is
//               horizontal or vertical, and runs in a gap: none crosses a box
//
//   pages       with page_across, the edges between columns of pages are
//               put where no unit crosses them: the edge of a column goes
//               at most page_across from its start and at least half of it,
//               at the place that wastes the least width; where every place
//               crosses a unit, all that lies right of the edge moves right
//               by the same distance, just enough that each unit it crossed
//               starts on the next column (a unit wider than a page less a
//               sibling gap is cut). A uniform move keeps the order of every
//               row, so the families' bars keep apart; a bar that reaches
//               over the edge grows by the distance. Each move is shorter
//               than its column by half a gap at least, so the cutting ends
//
//   columns     the same tree turned a quarter: generation g is the column
//               at x = margin + the widths of the columns before it (each as
//               wide as its widest box) + g * row gap; a unit's spouses
//               stand below the person's box, column spouse gap apart, and
//               the brothers and sisters below one another (column sibling
//               gap apart; each box as high as its unit gives, box height
//               where it gives none), the tidy tree
//               placing the units down the page as it places them across in
//               rows. The first spouse is joined by a line down the gap
//               between the boxes, near their left edge; a later one by a
//               line that leaves the person's box to the left, a little into
//               the gap before the column, runs down beside the spouses
//               between, and comes right along the gap just above that
//               spouse and down into its box. A family hangs from the middle
//               of the right side of the person's box (the person alone) or
//               from the joining line in the gap above the spouse; its line
//               runs right, in its own gap, to its bar in the gap after the
//               column, and from the bar one line runs right into each
//               child's box. Pages are cut across the page (page_across is
//               then the height of a page) as rows cut them down the page
//   wrapped     the columns' units and lines, each unit's descendants in a
//               block of their own: the unit at the block's top left, its
//               children's blocks right of it, one below another in as many
//               sub-columns (row gap apart) as brings the whole drawing
//               nearest the shape of frame_aspect. A family whose children
//               reach past the first sub-column runs along a lane of its
//               own at the top of the block (the earlier family higher),
//               and down the gap before each sub-column that holds its
//               children (the earlier family nearer the children), with one
//               line right into each child's box. A block's shape is chosen
//               from the shapes its children's blocks can take (a few of
//               each, the narrowest for each height), so the drawing is laid
//               out once, bottom up, and placed once, top down; it has no
//               pages (page_across and lead_root are not used)
//   lead_root   with page_across, where the drawing is longer along the
//               brothers and sisters than one page: the first root at the
//               start (left in rows, top in columns) of the drawing instead
//               of centred over its children, so that it is on the first page
//
// The work is linear in the number of units, and nothing recurses, so a
// tree of 32767 generations of single children is laid out as well as a
// wide one.
#pragma once

#include <vector>

namespace chart {

// One spouse of a unit's person, and the children of their marriage.
struct ChartSpouse {
  int person = 0;
  bool reference = false;     // the spouse's box is a reference to a box drawn before
  double width = 0;           // the spouse's box
  std::vector<int> children;  // units, in the order of the RELATIVE file
  double height = 0;          // columns: the box's height; 0 the metrics' box_height
};

// One unit as the caller built it.
struct ChartUnit {
  int person = 0;
  bool reference = false;            // the person's box is a reference to a box drawn before
  double width = 0;                  // the person's box
  std::vector<ChartSpouse> spouses;  // left to right
  std::vector<int> children;         // the person's alone: units, in the RELATIVE file's order
  double height = 0;                 // columns: the person's box height; 0 box_height

  // Every child, as the row below shows them: the person's alone, then each
  // spouse's in turn.
  std::vector<int> all_children() const;
};

struct ChartTree {
  std::vector<ChartUnit> units;
  std::vector<int> roots;  // the units of generation 0, left to right
};

// How the generations follow one another: rows down the page, or columns
// from left to right.
enum class ChartDirection { kRows, kColumns, kWrapped };

struct ChartMetrics {
  double box_height = 44;
  double row_gap = 30;
  double sibling_gap = 14;  // between the boxes of two neighbouring units
  double spouse_gap = 12;   // between a person's box and the spouse's
  double margin = 10;       // around the drawing
  double over_rise = 6;     // the line to a later spouse runs this far above the row
  // Above 0: the drawing is cut into columns of pages at most this wide
  // (see `columns`); 0 leaves it whole.
  double page_across = 0;
  ChartDirection direction = ChartDirection::kRows;
  bool lead_root = false;  // see above
  // Columns: the line to the first spouse, from the boxes' left edge; the
  // gaps between two units and between a person and a spouse, one below
  // the other (rows keep sibling_gap and spouse_gap).
  double join_inset = 10;
  double column_sibling_gap = 8;
  double column_spouse_gap = 8;
  // Wrapped: the width of the frame the drawing is fitted to, over its
  // height (a lying ISO sheet).
  double frame_aspect = 1.4142135623730951;
};

struct ChartBox {
  int unit = 0;
  int person = 0;
  int generation = 0;
  bool spouse = false;
  int spouse_index = 0;  // a spouse's box: its place in the unit's spouses, from 0
  bool reference = false;
  double x = 0, y = 0, width = 0, height = 0;
};

struct ChartLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct ChartLayout {
  std::vector<ChartBox> boxes;  // the units in tree order (preorder), each person's box first,
                                // then its spouses' left to right
  std::vector<ChartLine> lines;
  double width = 0, height = 0;  // the drawing, margins included
  // With metrics.page_across: where each column of pages starts, from 0 (the
  // last ends at `width`); in the columns direction, where each row of pages
  // starts (the last ends at `height`). No unit crosses the edge between two
  // unless it is longer than a page less a sibling gap.
  std::vector<double> columns;
  // Per generation: where its row (y) or column (x) starts, and its depth
  // along that axis (the box height, or the column's width). Empty when
  // wrapped.
  std::vector<double> tier_start, tier_size;
};

// Lays out `tree`. Units that no root reaches are left out; a unit reached
// twice (children lists that share a unit) is laid out at its first place
// only.
ChartLayout lay_out_chart(const ChartTree& tree, const ChartMetrics& metrics);

}  // namespace chart
