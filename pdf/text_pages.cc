/*
 * Splits a printer-style character stream into pages of lines, and turns such pages into a
 * document drawn one page at a time. One font size is worked out first from the widest line and
 * the fullest page, so every page shares it. The page callback then places the lines from a shared
 * copy of the text.
 */
#include "pdf/text_pages.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace pdf {

namespace {

constexpr double kMargin = 36;
constexpr double kMostSize = 10;
constexpr double kMonoAdvance = 1233.0 / 2048.0;  // DejaVu Sans Mono, in ems
constexpr double kLeading = 1.2;

std::size_t characters(const std::string& utf8) {
  std::size_t end = utf8.find_last_not_of(' ');
  if (end == std::string::npos) return 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i <= end; ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

PagedDocument text_pages(std::vector<TextPage> pages, const std::string& title, PageSize paper,
                         const TextPage& closing) {
  std::size_t widest = 80, fullest = 1;
  for (std::size_t n = 0; n < pages.size(); ++n) {
    const TextPage& p = pages[n];
    const bool last = n + 1 == pages.size();
    // The last page must also hold the closing lines and the blank line above them.
    fullest = std::max(fullest, p.size() + (last && !closing.empty() ? closing.size() + 1 : 0));
    for (const std::string& line : p) widest = std::max(widest, characters(line));
  }
  for (const std::string& line : closing) widest = std::max(widest, characters(line));
  // On A4 this is 523.276 points, so a 132-column line limits the size to about 6.58.
  const double across = paper.width - 2 * kMargin;
  const double down = paper.height - 2 * kMargin;
  // The title, a blank line, the lines, a blank line and the page number.
  const double size =
      std::min({kMostSize, across / (widest * kMonoAdvance), down / ((fullest + 4) * kLeading)});
  PagedDocument doc;
  doc.title = title;
  doc.count = pages.size();
  // Each page's texts made as it is drawn, from the lines held once.
  struct Lines {
    std::vector<TextPage> pages;
    TextPage closing;
  };
  // Copies of the callback share this one block, which outlives the arguments. The move empties
  // `pages`, so measuring and counting come before it.
  auto lines = std::make_shared<const Lines>(Lines{std::move(pages), closing});
  doc.page = [lines, title, paper, size, across](std::size_t n, Page* page) {
    const std::vector<TextPage>& pages = lines->pages;
    const TextPage& closing = lines->closing;
    const double step = size * kLeading;
    *page = Page{paper, {}, {}, {}};
    double y = kMargin + size;
    page->texts.push_back({kMargin, y, size, Font::kSansBold, title, across});
    y += 2 * step;
    for (const std::string& line : pages[n]) {
      // A blank line adds no text but still moves y down, keeping later lines in their rows.
      if (characters(line) > 0) page->texts.push_back({kMargin, y, size, Font::kMono, line, 0});
      y += step;
    }
    if (n + 1 == pages.size() && !closing.empty()) {
      y += step;  // a blank line before the closing lines
      for (const std::string& line : closing) {
        if (characters(line) > 0) page->texts.push_back({kMargin, y, size, Font::kMono, line, 0});
        y += step;
      }
    }
    const std::string foot =
        "Page " + std::to_string(n + 1) + " of " + std::to_string(pages.size());
    // The footer is ASCII, so its byte count is its column count.
    const double foot_width = foot.size() * kMonoAdvance * size;
    page->texts.push_back(
        {kMargin + (across - foot_width) / 2, paper.height - kMargin, size, Font::kMono, foot, 0});
  };
  return doc;
}

std::vector<TextPage> split_pages(const std::string& stream, const std::string& line_end,
                                  const std::string& page_end) {
  // Starting with one page keeps `pages.back()` valid; an empty stream returns one empty page.
  std::vector<TextPage> pages(1);
  std::size_t at = 0;
  std::string line;
  while (at < stream.size()) {
    if (!page_end.empty() && stream.compare(at, page_end.size(), page_end) == 0) {
      if (!line.empty()) pages.back().push_back(line);
      line.clear();
      pages.emplace_back();
      at += page_end.size();
      // Without this skip, the new page would open with an empty line.
      if (!line_end.empty() && stream.compare(at, line_end.size(), line_end) == 0)
        at += line_end.size();
    } else if (!line_end.empty() && stream.compare(at, line_end.size(), line_end) == 0) {
      pages.back().push_back(line);
      line.clear();
      at += line_end.size();
    } else {
      line += stream[at++];
    }
  }
  if (!line.empty()) pages.back().push_back(line);
  // With "\f" and "\n" as the ends, "a\f\n" gives one page holding "a".
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

}  // namespace pdf
