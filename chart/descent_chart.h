// The descendant chart of one RELATIVE tree: which tree and which entries
// (from the files' one layout walk), the units of the chart with their
// texts, and its forms: the layout as JSON, SVG, the pages of a PDF or a
// PNG picture (drawn by the pdf library) and the descendant register in text.
//
//   the tree     --tree N: tree N, from its level-0 entries (the progenitor
//                first); --person P: the first tree (in tree order) that
//                holds P, from P's first entry in it (level by level, file
//                order) down; for a P who married in (in no tree), the same
//                for the first of P's spouses, in the order of the
//                marriages, that a tree holds. G generations deep (the first person's is
//                generation 1), or all
//   a unit       an entry of the tree and its children by their parent
//                links; beside it the other person of each of its
//                marriages (every MISC record that names it with a person
//                the NAME file holds), in the order of the dates, unknown
//                last. Each child stands under the marriage of its parent
//                that family/family_links.h gives, or under the parent
//                alone where that marriage is not drawn; in file order
//                within each
//   repeats      each person is drawn once in full: at the first of its
//                entries, level by level in file order; any later entry
//                (a cousin marriage's children, an entry whose children
//                are not followed) is a reference to it, without a spouse
//                (its children, when it lists any, are drawn under it, each
//                again a reference when drawn before). A spouse who is also
//                a descendant in the chart, or the spouse of an earlier
//                unit, is a reference box too
//   texts        the name surname first ("SURNAME, Given", the fields as
//                family/family_names.h takes them), the years of birth and death with
//                their date marks ("1850?–1910"), "m. 1875" for a spouse;
//                a person drawn again somewhere shows "No. P", a reference
//                "see No. P"; a person of the last generation drawn whose
//                children --generations leaves out, "↓ 3 children not drawn"
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_layout.h"
#include "family/family_files.h"
#include "family/family_links.h"
#include "files/relative_file.h"
#include "pdf/pdf_document.h"

namespace chart {

struct ChartRequest {
  std::optional<int> tree;
  std::optional<int> person;
  int generations = 0;  // 0: all
  // false: the units without the sizes of their boxes, for a caller that
  // lays none of them out.
  bool box_sizes = true;
};

// A person number as stored (a 2-byte integer), as an index from 0.
inline constexpr int kPersonSlots = 65536;
inline int person_slot(int person) {
  return (person + 32768) & 0xFFFF;
}

struct DescentChart {
  int tree = 0;
  int first_person = 0;         // the person at the top (the progenitor for --tree)
  ChartTree units;              // with the box widths
  std::vector<int> generation;  // per unit, from 1
  std::vector<int> place;       // per unit: its place among its brothers and sisters, from 1
  std::vector<int> parent;      // per unit: its parent's unit, -1 at the top
  // Per unit: the MISC record of the marriage with each of its spouses.
  std::vector<std::vector<int>> marriages;
  // Per unit: the marriage (MISC record) it stands under; 0 under its
  // parent alone, or at the top.
  std::vector<int> family;
  // Per unit: the dates could not tell which marriage of its parent it is
  // of (family/family_links.h).
  std::vector<char> undecided;
  // Per person number (person_slot): a reference to it is drawn.
  std::vector<char> shown_again;
  int generations = 0;  // the rows drawn
  // With --person: the person asked for where it married into the tree (the
  // chart is drawn from its spouse, first_person), else 0; and the later
  // trees that hold the person drawn from too.
  int married_in = 0;
  std::vector<int> other_trees;
  // (unit, children): the units of the last generation drawn whose entries
  // have children the --generations bound leaves out, by unit.
  std::vector<std::pair<int, int>> beyond;
};

// The children of `unit` that the generations drawn leave out.
int children_not_drawn(const DescentChart& chart, int unit);

enum class ChartPick {
  kPicked,
  kUsage,   // no such tree or person: `why` names what exists
  kBroken,  // the tree breaks the layout: `why` is the walk's reason
};

// Picks the tree and builds the chart's units from the RELATIVE records
// and the persons and marriages of `family`; `links`, when given, are the
// family's links the caller holds already (else they are made here).
ChartPick pick_descent(const files::RelativeHeader& header, const files::RelativeRecords& records,
                       const family::FamilyFiles& family, const ChartRequest& request,
                       DescentChart* chart, std::string* why,
                       const family::FamilyLinks* links = nullptr);

// The chart's lines of text of a unit's box: the person's (kPersonBox), or
// that of its spouse `spouse` (from 0).
struct BoxTexts {
  std::string name, years, note;  // the three lines
  std::string title;              // "No. 12: DOE, John; b. 12 MAR 1850?, d. 1910"
};
inline constexpr int kPersonBox = -1;
BoxTexts box_texts(const family::FamilyFiles& family, const DescentChart& chart, int unit,
                   int spouse);
inline int box_spouse(const ChartBox& box) {
  return box.spouse ? box.spouse_index : kPersonBox;
}

// The drawing's metrics (points), and the sizes of the three lines.
ChartMetrics chart_metrics();
inline constexpr double kNameSize = 10, kYearsSize = 9, kNoteSize = 8;
// The height of a box with two lines (no note), where the layout sets
// each box's own height; the full box is the metrics' box_height.
inline constexpr double kTwoLineBox = 32;

// --layout: the generations as rows, as columns, as columns whose
// families wrap into sub-columns (kWrapped), or (kAuto) the one that suits
// the paper.
enum class ChartLayoutChoice { kAuto, kRows, kColumns, kWrapped };

// The layout of the chart: lay_out_chart of its units (wrapped: fitted to a
// lying sheet of ISO paper). kAuto, for a drawing without pages: the
// direction whose drawing is nearest the shape of a lying sheet of ISO
// paper (the square root of 2 to 1), as a ratio either way (a drawing twice
// as wide as that shape as far off as one twice as tall); of those as near,
// rows, then columns.
ChartLayout descent_layout(const DescentChart& chart,
                           ChartLayoutChoice choice = ChartLayoutChoice::kRows);

// The layout for other programs (the fields are listed in man/vzchart.1).
std::string chart_json(const family::FamilyFiles& family, const DescentChart& chart,
                       const ChartLayout& layout);
// The chart as an SVG file (UTF-8): a <text> for each line of a box, a
// <title> for each box, a viewBox that fits the drawing. The full box of a
// person drawn again has the id "p" and the person number ("p146"), and
// each reference to it is a link there (<a href="#p146">). With `box_link`,
// each box is instead a link to the address it gives for the box's person.
std::string chart_svg(const family::FamilyFiles& family, const DescentChart& chart,
                      const ChartLayout& layout,
                      const std::function<std::string(int person)>& box_link = {});
// The same text handed to `piece` in order as it is made, a piece at a
// time (the first holds the XML declaration's line whole), so that a large
// tree's drawing is never held whole.
void chart_svg(const family::FamilyFiles& family, const DescentChart& chart,
               const ChartLayout& layout, const std::function<std::string(int person)>& box_link,
               const std::function<void(std::string_view)>& piece);

// How the chart's PDF is printed.
struct ChartPaper {
  pdf::PageSize sheet = pdf::kA4;  // upright; turned for landscape
  bool portrait = false;
  bool poster = false;  // one page the size of the drawing
  int fit = 0;          // at most this many pages; 0: no bound
  // On sheets, kAuto: the direction that takes fewer pages, then the one
  // printed larger, then rows, then columns; the one that is drawn where
  // the other is refused. Wrapped goes on one sheet only: it is among them
  // where it fits one at the readable size. A poster: as descent_layout.
  ChartLayoutChoice layout = ChartLayoutChoice::kRows;
  bool force = false;  // text smaller than kReadableSize allowed
  // For the title block: the NAME file as named, and the time of printing
  // (seconds since 1970, UTC).
  std::string name_file;
  std::optional<long long> printed;
  // The order of the index of names that ends a chart of several pages: a
  // name field (code page 437) as a key whose bytes compare in reading
  // order (the caller's collation); without one, the fields' own bytes.
  std::function<std::string(std::string_view cp437)> sort_key;
};
// The smallest text a chart sets (its third line) without `force`, in
// points; the drawing's lines are as much thinner as its text is smaller.
inline constexpr double kReadableSize = 5;

enum class ChartPaged { kDrawn, kTooSmall };

// The chart's pages. On sheets: the drawing at its own size, or larger
// (up to three times) where it fits on one page, then centred on it; with
// `fit`, the largest size at which it takes at most that many pages; made
// a little smaller where the last row of pages would hold a single
// generation. A drawing larger than a page is cut into pages that tile
// exactly: each shows its own window of the drawing, the windows butting
// together; no couple crosses the edge between two pages (the drawing moves
// apart there), and rows of pages are cut between generations. A line is
// drawn on every page it passes, and where it leaves a page a mark names
// the page it goes on to ("→ p. 7"); a page of the grid with nothing
// on it is left out; each page's foot gives its place ("page 2 of 6: row 1
// of 2, column 2 of 3"). Page 1 holds, above the drawing, a title block:
// whose descendants, the NAME file and its update, the day of printing and
// a legend of the boxes and marks. A reference box names the page of the
// full box ("see No. 146, p. 12"). A chart of several pages ends with an
// index of names (chart/chart_index.h). `poster`: one page the size of the drawing (made
// smaller where it passes 200 inches). kTooSmall, with `why`, where the
// text would fall below kReadableSize and `force` is not given.
// Page 1 holds, besides the chart's boxes, the legend's small boxes.
// Each page is made as it is drawn (pdf::PagedDocument), from the layout
// and the index of names, which the document keeps (with a copy of the
// chart; `family` must outlive it); or all at once.
inline constexpr std::size_t kLegendBoxes = 3;
ChartPaged chart_pages(const family::FamilyFiles& family, const DescentChart& chart,
                       const ChartPaper& paper, pdf::PagedDocument* doc, std::string* why);
ChartPaged chart_pages(const family::FamilyFiles& family, const DescentChart& chart,
                       const ChartPaper& paper, pdf::Document* doc, std::string* why);

// The chart as a PNG picture: the poster's page (chart_pages with
// `poster`) at 2 pixels a point (144 per inch), fewer where the picture
// would pass 16000 pixels on a side or 24 million in all.
double png_pixels_per_point(pdf::PageSize poster);

// The register: one line per person, indented by generation, numbered by
// its generation and its place in that generation through the register
// ("3.7", no number twice), with its person and ID numbers and its dates
// (family::date_text), and each spouse on a line of its own marked "+". A
// person is in full at its first line; each later one points back there
// ("(again: see 4.1)"). The marks of the dates shown, and the "*" of a child
// whose marriage the dates cannot tell, are explained at the foot. UTF-8,
// or code page 437.
std::string descent_register(const family::FamilyFiles& family, const DescentChart& chart,
                             bool cp437);

}  // namespace chart
