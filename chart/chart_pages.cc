// The chart on pages of paper (the PDF) or on one poster (the PDF and the
// PNG): the scale, the windows of the pages, and the title block.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/format.h"
#include "chart/chart_index.h"
#include "chart/chart_text.h"
#include "chart/descent_chart.h"
#include "family/family_dates.h"
#include "family/family_links.h"
#include "family/family_names.h"
#include "family/markup_text.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/cp437.h"

namespace chart {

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
  const double row = m.box_height + m.row_gap;
  const int rows =
      static_cast<int>(std::lround((layout.height - band - 2 * m.margin + m.row_gap) / row));
  for (int g = 1; g < rows; ++g) {
    const double top = band + m.margin + g * row;
    const double bottom = top + m.box_height;
    const double cut = top - m.over_rise - std::min(3.0, m.row_gap / 4);
    const double end = g + 1 == rows ? layout.height : bottom;
    if (end > a.start.back() + down + 1e-6) a.start.push_back(cut);
  }
  return a;
}

struct Grid {
  ChartLayout layout;
  Axis cols, rows;
  double scale = 1;
  double band = 0;  // the title block above the drawing, in the drawing's units
  int pages = 0;    // that hold something
  std::vector<char> used;
};

ChartLayout layout_for(const DescentChart& chart, double across,
                       ChartDirection direction = ChartDirection::kRows) {
  ChartMetrics m = chart_metrics();
  m.page_across = across;
  m.direction = direction;
  m.lead_root = across > 0;
  return lay_out_chart(chart.units, m);
}

// The columns of pages of the columns direction: each window holds whole
// generations, cut in the gap after a column, just right of its boxes: the
// bars of its families go with the children they join, and each family's
// line from its parents crosses the edge once.
Axis column_windows(const ChartLayout& layout, const ChartMetrics& m, double across) {
  Axis a;
  a.start.push_back(0);
  a.end = layout.width;
  const std::size_t n = layout.tier_start.size();
  const auto cut_after = [&](std::size_t g) {
    return layout.tier_start[g] + layout.tier_size[g] + std::min(3.0, m.row_gap / 4);
  };
  // A window holds generation g where it can end at the cut after it (the
  // last one: at the drawing's edge, whose margin may pass the page's).
  for (std::size_t g = 1; g < n; ++g) {
    const double end = g + 1 == n ? layout.width - m.margin : cut_after(g);
    if (end > a.start.back() + across + 1e-6) a.start.push_back(cut_after(g - 1));
  }
  return a;
}

// The drawing below the title block.
void lower(ChartLayout* layout, double band) {
  for (ChartBox& b : layout->boxes) b.y += band;
  for (ChartLine& l : layout->lines) {
    l.y1 += band;
    l.y2 += band;
  }
  layout->height += band;
}

// The drawing at `scale` on pages of `across` by `down` points, under the
// title block.
Grid grid_at(const DescentChart& chart, double scale, double across, double down,
             ChartDirection direction) {
  Grid g;
  g.scale = scale;
  g.band = kTitleBlock / scale;
  if (direction == ChartDirection::kColumns) {
    // The rows of pages cut along the brothers and sisters, the first
    // under the title block.
    g.layout = layout_for(chart, (down - kTitleBlock) / scale, direction);
    lower(&g.layout, g.band);
    g.rows.start = g.layout.columns;
    for (std::size_t k = 1; k < g.rows.start.size(); ++k) g.rows.start[k] += g.band;
    g.rows.end = g.layout.height;
    g.cols = column_windows(g.layout, chart_metrics(), across / scale);
  } else {
    g.layout = layout_for(chart, across / scale);
    lower(&g.layout, g.band);
    g.cols.start = g.layout.columns;
    g.cols.end = g.layout.width;
    g.rows = row_windows(g.layout, chart_metrics(), down / scale, g.band);
  }
  const std::size_t ncols = g.cols.start.size();
  g.used.assign(ncols * g.rows.start.size(), 0);
  auto use = [&](int r, int c) { g.used[static_cast<std::size_t>(r) * ncols + c] = 1; };
  use(0, 0);  // the title block
  for (const ChartBox& b : g.layout.boxes) use(g.rows.at(b.y), g.cols.at(b.x));
  // A line marks every window its inside passes.
  for (const ChartLine& l : g.layout.lines) {
    const double x1 = std::min(l.x1, l.x2), x2 = std::max(l.x1, l.x2);
    const double y1 = std::min(l.y1, l.y2), y2 = std::max(l.y1, l.y2);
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
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The title block at (x, y), the top left of the drawing on page 1: whose
// descendants, the NAME file and its update, the day of printing, and the
// legend of the boxes and marks.
void title_block(const family::FamilyFiles& family, const DescentChart& chart,
                 const ChartPaper& paper, bool paged, double x, double y, pdf::PageSize page,
                 pdf::Page* p) {
  const double room = page.width - kPageMargin - x;
  p->texts.push_back({x, y + 13, 12, pdf::Font::kSansBold,
                      "Descendants of " + drawn_name(family, chart.first_person) + " (No. " +
                          number(chart.first_person) + "), tree " + number(chart.tree),
                      room});
  std::string source = paper.name_file;
  source.erase(source.find_last_not_of(' ') + 1);  // the common block pads its names
  if (family.update.recorded())
    source += ", updated " + day_text(family.update.year, family.update.month_day);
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
  // The mark of a child whose marriage the dates cannot tell, where one is
  // drawn.
  if (shows_undecided(chart))
    p->texts.push_back({x, y + 60, kSize, pdf::Font::kSans, std::string(undecided_legend()), room});
}

// The size of the smallest text at `scale`, cut (not rounded) to two
// figures, so that a size below the readable one never reads as it.
std::string text_size(double scale) {
  const double size = kNoteSize * scale;
  const double step = size < 1 ? 100 : 10;
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", std::floor(size * step + 1e-9) / step);
  return text;
}

ChartPaged too_small(double scale, const std::string& what, std::string* why) {
  *why = what + " would set its text at " + text_size(scale) + " pt, below the readable " +
         number(static_cast<long>(kReadableSize)) + " pt; --force draws it so";
  return ChartPaged::kTooSmall;
}

// The generations the last column of pages holds (the columns direction).
int last_column_generations(const Grid& g) {
  const double from = g.cols.start.back();
  int n = 0;
  for (double left : g.layout.tier_start) n += left >= from;
  return n;
}

// The grid of pages on sheets `across` by `down` points (below the margins
// and the foot) in one direction: the scale, then the windows.
ChartPaged on_sheets(const DescentChart& chart, const ChartPaper& paper, ChartDirection direction,
                     double across, double down, double least, Grid* out, std::string* why) {
  const ChartMetrics m = chart_metrics();
  Grid& g = *out;
  const ChartLayout whole = layout_for(chart, 0, direction);
  const double one_page = std::min(across / whole.width, (down - kTitleBlock) / whole.height);
  double scale = 1;
  if (paper.fit > 0) {
    // The largest scale at which the pages are few enough: bisected, as
    // more pages come with a larger scale.
    double lo = least, hi = std::max(kMostScale, least);
    g = grid_at(chart, lo, across, down, direction);
    if (g.pages > paper.fit) {
      if (!paper.force) {
        *why = "the chart takes " + number(g.pages) + " pages at the readable size (text of " +
               number(static_cast<long>(kReadableSize)) + " pt): more than --fit " +
               number(paper.fit) + "; a larger --paper, a larger --fit, or --force";
        return ChartPaged::kTooSmall;
      }
      while (g.pages > paper.fit && lo > 1e-6) g = grid_at(chart, lo /= 2, across, down, direction);
    }
    if (one_page >= lo && one_page <= kMostScale) lo = one_page;  // the one page's scale holds
    if (grid_at(chart, hi, across, down, direction).pages <= paper.fit) lo = hi;
    for (int i = 0; i < 24 && hi - lo > 1e-4 * hi; ++i) {
      const double mid = (lo + hi) / 2;
      (grid_at(chart, mid, across, down, direction).pages <= paper.fit ? lo : hi) = mid;
    }
    scale = lo;
  } else if (one_page >= 1) {
    scale = std::min(one_page, kMostScale);
  }
  g = grid_at(chart, scale, across, down, direction);
  if (g.pages > 1 && g.scale < least) return too_small(g.scale, "the chart", why);
  // The last generation not alone on a row of pages: the pages' rows
  // one fewer, where the text stays readable.
  if (direction == ChartDirection::kRows && g.rows.start.size() > 1 &&
      last_page_row_generations(g, m) == 1) {
    const std::size_t fewer = g.rows.start.size() - 1;
    const double row = m.box_height + m.row_gap;
    const int generations =
        static_cast<int>(std::lround((whole.height - 2 * m.margin + m.row_gap) / row));
    const int per_page = static_cast<int>((generations + fewer - 1) / fewer);
    // A window of k generations: from just above its first row's line
    // over the spouses (or the top margin) to its last row's foot (or
    // the bottom margin).
    const double s =
        (down - kTitleBlock) / (per_page * row - m.row_gap + 2 * m.margin + m.over_rise + 3);
    if (s >= least && s < g.scale) {
      Grid smaller = grid_at(chart, s, across, down, direction);
      if (smaller.rows.start.size() <= fewer && (paper.fit == 0 || smaller.pages <= paper.fit))
        g = std::move(smaller);
    }
  }
  if (direction == ChartDirection::kColumns && g.cols.start.size() > 1 &&
      last_column_generations(g) == 1) {
    // The last generation not alone on a column of pages: the narrowest
    // page that holds the columns of generations in one column of pages
    // fewer, where the text stays readable.
    const std::size_t fewer = g.cols.start.size() - 1;
    double lo = across / g.scale, hi = g.layout.width;
    for (int i = 0; i < 40 && hi - lo > 1e-3; ++i) {
      const double mid = (lo + hi) / 2;
      (column_windows(g.layout, m, mid).start.size() <= fewer ? hi : lo) = mid;
    }
    const double s = across / hi;
    if (s >= least && s < g.scale) {
      Grid smaller = grid_at(chart, s, across, down, direction);
      if (smaller.cols.start.size() <= fewer && (paper.fit == 0 || smaller.pages <= paper.fit))
        g = std::move(smaller);
    }
  }
  return ChartPaged::kDrawn;
}

// The wrapped drawing on one sheet `across` by `down` points: fitted to the
// room under the title block, larger than its own size up to kMostScale.
ChartPaged on_one_sheet(const DescentChart& chart, double across, double down, double least,
                        Grid* out, std::string* why) {
  ChartMetrics m = chart_metrics();
  m.direction = ChartDirection::kWrapped;
  m.frame_aspect = across / (down - kTitleBlock);
  Grid& g = *out;
  g = {};
  g.layout = lay_out_chart(chart.units, m);
  g.scale = std::min({kMostScale, across / g.layout.width, (down - kTitleBlock) / g.layout.height});
  if (g.scale < least) {
    *why = "the wrapped chart goes on one sheet, where it would set its text at " +
           text_size(g.scale) + " pt, below the readable " +
           number(static_cast<long>(kReadableSize)) +
           " pt; a larger --paper, --layout columns (on several sheets), or --force";
    return ChartPaged::kTooSmall;
  }
  g.band = kTitleBlock / g.scale;
  lower(&g.layout, g.band);
  g.cols = {{0}, g.layout.width};
  g.rows = {{0}, g.layout.height};
  g.used = {1};
  g.pages = 1;
  return ChartPaged::kDrawn;
}

// The windows a line passes: rows r0 to r1, columns c0 to c1.
struct Span {
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
};
Span span_of(const Grid& g, const ChartLine& l) {
  const double x1 = std::min(l.x1, l.x2), x2 = std::max(l.x1, l.x2);
  const double y1 = std::min(l.y1, l.y2), y2 = std::max(l.y1, l.y2);
  Span s;
  s.c0 = g.cols.at(x1);
  s.c1 = x2 > x1 ? g.cols.at(x2 - 1e-9) : s.c0;
  s.r0 = g.rows.at(y1);
  s.r1 = y2 > y1 ? g.rows.at(y2 - 1e-9) : s.r0;
  return s;
}

// Lists of items by page: page n's items are item[start[n - 1] ..
// start[n]), n from 1, in the order they were given.
struct OnPages {
  std::vector<std::uint32_t> start, item;
  std::pair<const std::uint32_t*, const std::uint32_t*> of(int n) const {
    return {item.data() + start[n - 1], item.data() + start[n]};
  }
};
// `each_pair(f)` calls f(page, item) for every item on every page it is on.
template <typename EachPair>
OnPages on_pages(int pages, EachPair each_pair) {
  OnPages o;
  o.start.assign(static_cast<std::size_t>(pages) + 1, 0);
  each_pair([&](std::uint32_t page, std::size_t) { ++o.start[page]; });
  for (int n = 1; n <= pages; ++n) o.start[n] += o.start[n - 1];
  o.item.resize(o.start[pages]);
  std::vector<std::uint32_t> at(o.start.begin(), o.start.end() - 1);
  each_pair([&](std::uint32_t page, std::size_t item) {
    o.item[at[page - 1]++] = static_cast<std::uint32_t>(item);
  });
  return o;
}

// What the chart's pages are made from, each as it is drawn.
struct Sheets {
  const family::FamilyFiles* family = nullptr;
  DescentChart chart;
  ChartPaper paper;
  Grid grid;
  pdf::PageSize page;
  std::string title;
  double ox = 0, oy = 0;                 // where the windows' top left stands on a page
  int pages = 0;                         // of the drawing
  std::vector<int> number_of;            // each window's page, 0 for none
  std::vector<std::uint32_t> window_of;  // each page's window
  std::vector<int> full_page;            // by person slot
  OnPages boxes, lines;
  NameIndex index;
  std::size_t index_pages = 0;
};

// Page n (from 0) of the chart: a window of the drawing, or a page of the
// index of names after them.
void sheet_page(const Sheets& s, std::size_t n, pdf::Page* out) {
  const Grid& g = s.grid;
  const double scale = g.scale;
  const std::size_t ncols = g.cols.start.size(), nrows = g.rows.start.size();
  const pdf::PageSize page = s.page;
  const std::string total = number(s.pages + static_cast<long>(s.index_pages));
  *out = pdf::Page{page, {}, {}, {}};
  if (n >= static_cast<std::size_t>(s.pages)) {
    index_page(s.index, n - s.pages, out);
    const std::string foot = s.title + " (tree " + number(s.chart.tree) + ") \u2013 page " +
                             number(static_cast<long>(n) + 1) + " of " + total + ": index of names";
    out->texts.push_back({kPageMargin, page.height - kPageMargin / 2, 8, pdf::Font::kSans, foot,
                          page.width - 2 * kPageMargin});
    return;
  }
  pdf::Page& p = *out;
  p.line_width = 0.8 * scale;
  const std::size_t r = s.window_of[n] / ncols, c = s.window_of[n] % ncols;
  const double ox = s.ox, oy = s.oy;
  auto px = [&](std::size_t c, double x) { return ox + (x - g.cols.start[c]) * scale; };
  auto py = [&](std::size_t r, double y) { return oy + (y - g.rows.start[r]) * scale; };
  const int pages = s.pages;
  for (auto [i, end] = s.boxes.of(static_cast<int>(n) + 1); i != end; ++i) {
    const ChartBox& b = g.layout.boxes[*i];
    const double x = px(c, b.x), y = py(r, b.y);
    p.boxes.push_back(
        {x, y, b.width * scale, b.height * scale, b.reference, b.spouse ? 0.93 : 1.0});
    BoxTexts t = box_texts(*s.family, s.chart, b.unit, box_spouse(b));
    if (b.reference && pages > 1 && s.full_page[person_slot(b.person)] > 0)
      t.note += ", p. " + number(s.full_page[person_slot(b.person)]);
    const double inner = (b.width - 12) * scale;
    auto text = [&](const std::string& str, double dy, double size, pdf::Font font) {
      if (!str.empty())
        p.texts.push_back({x + 6 * scale, y + dy * scale, size * scale, font, str, inner});
    };
    text(t.name, 14, kNameSize, pdf::Font::kSansBold);
    text(t.years, 27, kYearsSize, pdf::Font::kSans);
    text(t.note, 39, kNoteSize, pdf::Font::kSans);
  }
  // Lines, cut at the edges of the page; where one leaves it, the mark of
  // the page it goes on to, unless a mark stands there.
  std::vector<std::pair<double, double>> marked[4];
  auto mark = [&](int edge, double along, int to) {
    // edge: 0 right, 1 left, 2 below, 3 above
    if (to <= 0) return;
    static const char* const kArrows[] = {"\u2192", "\u2190", "\u2193", "\u2191"};
    const std::string text = page_mark(kArrows[edge], to);
    const double w = estimated_width(text, kMarkSize);
    double x = 0, y = 0, lo = 0, hi = 0;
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
    auto& taken = marked[edge];
    for (const auto& [a, b] : taken)
      if (lo < b && hi > a) return;
    taken.push_back({lo, hi});
    p.texts.push_back({x, y, kMarkSize, pdf::Font::kSans, text, 0});
  };
  auto number_at = [&](long r, long c) {
    if (r < 0 || c < 0 || r >= static_cast<long>(nrows) || c >= static_cast<long>(ncols)) return 0;
    return s.number_of[r * ncols + c];
  };
  for (auto [i, end] = s.lines.of(static_cast<int>(n) + 1); i != end; ++i) {
    const ChartLine& l = g.layout.lines[*i];
    const double x1 = std::min(l.x1, l.x2), x2 = std::max(l.x1, l.x2);
    const double y1 = std::min(l.y1, l.y2), y2 = std::max(l.y1, l.y2);
    const Span span = span_of(g, l);
    const double lo_x = std::max(x1, g.cols.start[c]), hi_x = std::min(x2, g.cols.hi(c));
    const double lo_y = std::max(y1, g.rows.start[r]), hi_y = std::min(y2, g.rows.hi(r));
    p.lines.push_back({px(c, lo_x), py(r, lo_y), px(c, hi_x), py(r, hi_y)});
    const long rr = static_cast<long>(r), cc = static_cast<long>(c);
    if (cc < span.c1) mark(0, y1, number_at(rr, cc + 1));
    if (cc > span.c0) mark(1, y1, number_at(rr, cc - 1));
    if (rr < span.r1) mark(2, x1, number_at(rr + 1, cc));
    if (rr > span.r0) mark(3, x1, number_at(rr - 1, cc));
  }
  if (n == 0)
    title_block(*s.family, s.chart, s.paper, pages > 1, ox + chart_metrics().margin * scale, oy,
                page, &p);
  // The foot: the title and the page's place.
  std::string foot = s.title + " (tree " + number(s.chart.tree) + ")";
  if (pages > 1)
    foot += " \u2013 page " + number(static_cast<long>(n) + 1) + " of " + total + ": row " +
            number(static_cast<long>(r) + 1) + " of " + number(static_cast<long>(nrows)) +
            ", column " + number(static_cast<long>(c) + 1) + " of " +
            number(static_cast<long>(ncols));
  p.texts.push_back({kPageMargin, page.height - kPageMargin / 2, 8, pdf::Font::kSans, foot,
                     page.width - 2 * kPageMargin});
}

}  // namespace

ChartPaged chart_pages(const family::FamilyFiles& family, const DescentChart& drawn,
                       const ChartPaper& paper, pdf::PagedDocument* out, std::string* why) {
  // A reference box names the page of the full box: room for it.
  DescentChart chart = drawn;
  for (std::size_t u = 0; u < chart.units.units.size(); ++u) {
    ChartUnit& unit = chart.units.units[u];
    auto widen = [&](double* width, int spouse) {
      const BoxTexts t = box_texts(family, chart, static_cast<int>(u), spouse);
      *width = std::max(*width, estimated_width(t.note + ", p. 9999", kNoteSize) + 12);
    };
    if (unit.reference) widen(&unit.width, kPersonBox);
    for (std::size_t k = 0; k < unit.spouses.size(); ++k)
      if (unit.spouses[k].reference) widen(&unit.spouses[k].width, static_cast<int>(k));
  }
  pdf::PagedDocument& doc = *out;
  doc = {};
  doc.title = "Descendants of " + drawn_name(family, chart.first_person);
  const double readable = kReadableSize / kNoteSize;  // the least scale
  const double least = paper.force ? 1e-3 : readable;

  Grid g;
  pdf::PageSize page;
  if (paper.poster) {
    g.layout = descent_layout(chart, paper.layout);
    g.scale = std::min({1.0, (kMostPoster - 2 * kPageMargin) / g.layout.width,
                        (kMostPoster - 2 * kPageMargin - kFoot - kTitleBlock) / g.layout.height});
    if (g.scale < least) return too_small(g.scale, "a poster of 200 inches", why);
    g.band = kTitleBlock / g.scale;
    lower(&g.layout, g.band);
    page = {g.layout.width * g.scale + 2 * kPageMargin,
            g.layout.height * g.scale + 2 * kPageMargin + kFoot};
    g.cols = {{0}, g.layout.width};
    g.rows = {{0}, g.layout.height};
    g.used = {1};
    g.pages = 1;
  } else {
    const double lo_side = std::min(paper.sheet.width, paper.sheet.height),
                 hi_side = std::max(paper.sheet.width, paper.sheet.height);
    page = paper.portrait ? pdf::PageSize{lo_side, hi_side} : pdf::PageSize{hi_side, lo_side};
    const double across = page.width - 2 * kPageMargin,
                 down = page.height - 2 * kPageMargin - kFoot;
    if (paper.layout == ChartLayoutChoice::kAuto) {
      Grid rows, columns;
      std::string why_rows, why_columns;
      const ChartPaged r =
          on_sheets(chart, paper, ChartDirection::kRows, across, down, least, &rows, &why_rows);
      const ChartPaged c = on_sheets(chart, paper, ChartDirection::kColumns, across, down, least,
                                     &columns, &why_columns);
      const bool both_refused = r != ChartPaged::kDrawn && c != ChartPaged::kDrawn;
      if (!both_refused) {
        const bool take_columns =
            r != ChartPaged::kDrawn ||
            (c == ChartPaged::kDrawn &&
             (columns.pages < rows.pages ||
              (columns.pages == rows.pages && columns.scale > rows.scale + 1e-9)));
        g = std::move(take_columns ? columns : rows);
      }
      // The way not taken let go of before the wrapped one is laid out.
      const bool columns_nearer = columns.pages < rows.pages;
      rows = {};
      columns = {};
      // Wrapped, on one sheet at the readable size, where the other takes
      // more sheets or prints smaller, or is refused.
      Grid wrapped;
      std::string why_wrapped;
      const bool one_sheet =
          on_one_sheet(chart, across, down, readable, &wrapped, &why_wrapped) == ChartPaged::kDrawn;
      if (both_refused && !one_sheet) {
        // The reason of the one that comes nearer (the fewer pages).
        *why = columns_nearer ? why_columns : why_rows;
        return r;
      }
      if (one_sheet && (both_refused || g.pages > 1 || wrapped.scale > g.scale + 1e-9))
        g = std::move(wrapped);
    } else if (paper.layout == ChartLayoutChoice::kWrapped) {
      const ChartPaged r = on_one_sheet(chart, across, down, least, &g, why);
      if (r != ChartPaged::kDrawn) return r;
    } else {
      const ChartDirection direction = paper.layout == ChartLayoutChoice::kColumns
                                           ? ChartDirection::kColumns
                                           : ChartDirection::kRows;
      const ChartPaged r = on_sheets(chart, paper, direction, across, down, least, &g, why);
      if (r != ChartPaged::kDrawn) return r;
    }
  }

  auto sheets = std::make_shared<Sheets>();
  Sheets& s = *sheets;
  s.family = &family;
  s.paper = paper;
  s.paper.sort_key = nullptr;  // the index is sorted here, before the pages are drawn
  s.page = page;
  s.title = doc.title;
  const double scale = g.scale;
  const std::size_t ncols = g.cols.start.size();
  // The page numbers of the windows that hold something, row by row.
  s.number_of.assign(g.used.size(), 0);
  for (std::size_t i = 0; i < g.used.size(); ++i)
    if (g.used[i]) {
      s.number_of[i] = ++s.pages;
      s.window_of.push_back(static_cast<std::uint32_t>(i));
    }
  // One page: the drawing centred on it.
  s.ox = kPageMargin;
  s.oy = kPageMargin;
  if (s.pages == 1 && !paper.poster) {
    s.ox += (page.width - 2 * kPageMargin - g.layout.width * scale) / 2;
    s.oy += (page.height - 2 * kPageMargin - kFoot - g.layout.height * scale) / 2;
  }
  // The page of each person's full box.
  s.full_page.assign(kPersonSlots, 0);
  for (const ChartBox& b : g.layout.boxes)
    if (!b.reference)
      s.full_page[person_slot(b.person)] = s.number_of[g.rows.at(b.y) * ncols + g.cols.at(b.x)];
  // Each page's boxes, and the lines that pass it, in the drawing's order.
  std::vector<std::uint32_t> box_page(g.layout.boxes.size());
  for (std::size_t i = 0; i < g.layout.boxes.size(); ++i) {
    const ChartBox& b = g.layout.boxes[i];
    box_page[i] = static_cast<std::uint32_t>(s.number_of[g.rows.at(b.y) * ncols + g.cols.at(b.x)]);
  }
  s.boxes = on_pages(s.pages, [&](auto each) {
    for (std::size_t i = 0; i < box_page.size(); ++i) each(box_page[i], i);
  });
  s.lines = on_pages(s.pages, [&](auto each) {
    for (std::size_t i = 0; i < g.layout.lines.size(); ++i) {
      const Span span = span_of(g, g.layout.lines[i]);
      for (int r = span.r0; r <= span.r1; ++r)
        for (int c = span.c0; c <= span.c1; ++c)
          each(static_cast<std::uint32_t>(s.number_of[r * ncols + c]), i);
    }
  });
  // A chart of several pages ends with the index of names: each person at
  // the page of the full box.
  if (s.pages > 1) {
    std::vector<IndexedPerson> persons;
    for (const ChartBox& b : g.layout.boxes)
      if (!b.reference) persons.push_back({b.person, s.full_page[person_slot(b.person)]});
    s.index = name_index(family, persons, page, kPageMargin, kFoot, paper);
    s.index_pages = index_page_count(s.index);
  }
  s.grid = std::move(g);
  s.chart = std::move(chart);
  doc.count = static_cast<std::size_t>(s.pages) + s.index_pages;
  doc.page = [sheets](std::size_t n, pdf::Page* p) { sheet_page(*sheets, n, p); };
  return ChartPaged::kDrawn;
}

ChartPaged chart_pages(const family::FamilyFiles& family, const DescentChart& chart,
                       const ChartPaper& paper, pdf::Document* doc, std::string* why) {
  pdf::PagedDocument paged;
  const ChartPaged drawn = chart_pages(family, chart, paper, &paged, why);
  *doc = drawn == ChartPaged::kDrawn ? pdf::whole_document(paged) : pdf::Document{};
  return drawn;
}

double png_pixels_per_point(pdf::PageSize poster) {
  constexpr double kPixels = 2, kMostSide = 16000, kMostPixels = 24e6;
  const double area = poster.width * poster.height;
  return std::min({kPixels, kMostSide / poster.width, kMostSide / poster.height,
                   area > 0 ? std::sqrt(kMostPixels / area) : kPixels});
}

}  // namespace chart
