#include "chart/chart_index.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "chart/chart_text.h"
#include "family/family_names.h"

namespace chart {

namespace {

constexpr double kHeadingSize = 12, kEntrySize = kNoteSize, kLeading = 10.5;
constexpr double kLeastSize = 6.5;   // of the longest lines, above kReadableSize
constexpr double kHeadingRoom = 28;  // from the top margin to the first line's baseline
constexpr double kPageGap = 12;      // between a name and its page
constexpr double kColumnGap = 18;

struct IndexLine {
  std::string key;  // the order
  int person = 0;
  std::string text, page;
};

std::string field_key(std::string_view field, const ChartPaper& paper) {
  const std::string text = family::single_spaced(field);
  return paper.sort_key ? paper.sort_key(text) : text;
}

}  // namespace

std::vector<pdf::Page> index_pages(const family::FamilyFiles& family,
                                   std::vector<IndexedPerson> persons, pdf::PageSize size,
                                   double margin, double foot, const ChartPaper& paper) {
  std::vector<IndexLine> lines;
  lines.reserve(persons.size());
  for (const IndexedPerson& p : persons) {
    IndexLine line;
    line.person = p.person;
    // Those the NAME file holds by their names, the others after them.
    if (family.holds(p.person)) {
      const files::Person& r = *family.person[p.person];
      line.key = '\x01' + field_key(r.surname_text(), paper) + '\x01' +
                 field_key(r.given_names_text(), paper);
    } else {
      line.key = "\x02";
    }
    const std::string years_text = years(family, p.person);
    line.text = drawn_name(family, p.person) + (years_text.empty() ? "" : " (" + years_text + ")");
    line.page = number(p.page);
    lines.push_back(std::move(line));
  }
  std::sort(lines.begin(), lines.end(), [](const IndexLine& a, const IndexLine& b) {
    return a.key != b.key ? a.key < b.key : a.person < b.person;
  });

  // The columns: as many as the page holds with every line at kLeastSize
  // at least, as wide as the widest line at full size where there is room;
  // a line wider than its column is set smaller.
  const double across = size.width - 2 * margin;
  double text_width = 0, page_width = 0;
  for (const IndexLine& l : lines) {
    text_width = std::max(text_width, estimated_width(l.text, kEntrySize));
    page_width = std::max(page_width, estimated_width(l.page, kEntrySize));
  }
  const double least = text_width * kLeastSize / kEntrySize + kPageGap + page_width;
  const int columns =
      std::max(1, static_cast<int>(std::floor((across + kColumnGap) / (least + kColumnGap))));
  const double column =
      std::min(text_width + kPageGap + page_width, (across - (columns - 1) * kColumnGap) / columns);
  const double top = margin + kHeadingRoom;
  const int rows =
      std::max(1, static_cast<int>(std::floor((size.height - margin - foot - top) / kLeading)) + 1);

  std::vector<pdf::Page> pages;
  const std::size_t per_page = static_cast<std::size_t>(rows) * columns;
  for (std::size_t first = 0; first == 0 || first < lines.size(); first += per_page) {
    pdf::Page& page = pages.emplace_back();
    page.size = size;
    page.texts.push_back({margin, margin + kHeadingSize, kHeadingSize, pdf::Font::kSansBold,
                          first == 0 ? "Index of names" : "Index of names (continued)", across});
    for (std::size_t i = first; i < std::min(lines.size(), first + per_page); ++i) {
      const std::size_t at = i - first;
      const double x = margin + static_cast<double>(at / rows) * (column + kColumnGap);
      const double y = top + static_cast<double>(at % rows) * kLeading;
      const IndexLine& l = lines[i];
      const double page_at = x + column - estimated_width(l.page, kEntrySize);
      // Set smaller only where it may not fit: the estimate is on the wide
      // side, and measuring every line would cost the PDF a pass of its own.
      const double room = page_at - kPageGap - x;
      page.texts.push_back({x, y, kEntrySize, pdf::Font::kSans, l.text,
                            estimated_width(l.text, kEntrySize) > room ? room : 0});
      page.texts.push_back({page_at, y, kEntrySize, pdf::Font::kSans, l.page, 0});
    }
  }
  return pages;
}

}  // namespace chart
