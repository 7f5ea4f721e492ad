#include "chart/chart_index.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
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

// A field's sort key, appended to `keys`.
void append_field_key(std::string_view field, const ChartPaper& paper, std::string* keys) {
  const std::string text = family::single_spaced(field);
  keys->append(paper.sort_key ? paper.sort_key(text) : text);
}

}  // namespace

NameIndex name_index(const family::FamilyFiles& family, const std::vector<IndexedPerson>& persons,
                     pdf::PageSize size, double margin, double foot, const ChartPaper& paper) {
  // The order: each line's key made once, into one buffer, and the lines'
  // numbers sorted by them; the keys are let go of once sorted.
  std::vector<std::uint32_t> order(persons.size());
  {
    std::string keys;
    std::vector<std::size_t> key_end(persons.size());
    for (std::size_t i = 0; i < persons.size(); ++i) {
      const int p = persons[i].person;
      // Those the NAME file holds by their names, the others after them.
      if (family.holds(p)) {
        const files::Person& r = *family.person[p];
        keys += '\x01';
        append_field_key(r.surname_text(), paper, &keys);
        keys += '\x01';
        append_field_key(r.given_names_text(), paper, &keys);
      } else {
        keys += '\x02';
      }
      key_end[i] = keys.size();
      order[i] = static_cast<std::uint32_t>(i);
    }
    const auto key = [&](std::uint32_t i) {
      const std::size_t from = i == 0 ? 0 : key_end[i - 1];
      return std::string_view(keys).substr(from, key_end[i] - from);
    };
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      const std::string_view ka = key(a), kb = key(b);
      return ka != kb ? ka < kb : persons[a].person < persons[b].person;
    });
  }

  NameIndex index;
  index.size = size;
  index.margin = margin;
  index.ends.reserve(persons.size());
  index.pages.reserve(persons.size());
  // The columns: as many as the page holds with every line at kLeastSize
  // at least, as wide as the widest line at full size where there is room;
  // a line wider than its column is set smaller.
  double text_width = 0, page_width = 0;
  for (const std::uint32_t i : order) {
    const IndexedPerson& p = persons[i];
    const std::size_t from = index.texts.size();
    const std::string years_text = years(family, p.person);
    index.texts += drawn_name(family, p.person);
    if (!years_text.empty()) index.texts += " (" + years_text + ")";
    index.ends.push_back(static_cast<std::uint32_t>(index.texts.size()));
    index.pages.push_back(p.page);
    text_width = std::max(text_width,
                          estimated_width(std::string_view(index.texts).substr(from), kEntrySize));
    page_width = std::max(page_width, estimated_width(number(p.page), kEntrySize));
  }
  index.texts.shrink_to_fit();
  const double across = size.width - 2 * margin;
  const double least = text_width * kLeastSize / kEntrySize + kPageGap + page_width;
  index.columns =
      std::max(1, static_cast<int>(std::floor((across + kColumnGap) / (least + kColumnGap))));
  index.column = std::min(text_width + kPageGap + page_width,
                          (across - (index.columns - 1) * kColumnGap) / index.columns);
  index.top = margin + kHeadingRoom;
  index.rows = std::max(
      1, static_cast<int>(std::floor((size.height - margin - foot - index.top) / kLeading)) + 1);
  return index;
}

std::size_t index_page_count(const NameIndex& index) {
  const std::size_t per_page = static_cast<std::size_t>(index.rows) * index.columns;
  return std::max<std::size_t>(1, (index.ends.size() + per_page - 1) / per_page);
}

void index_page(const NameIndex& index, std::size_t k, pdf::Page* page) {
  const std::size_t per_page = static_cast<std::size_t>(index.rows) * index.columns;
  const std::size_t first = k * per_page;
  const double margin = index.margin, across = index.size.width - 2 * margin;
  const std::size_t rows = static_cast<std::size_t>(index.rows);
  page->size = index.size;
  page->texts.push_back({margin, margin + kHeadingSize, kHeadingSize, pdf::Font::kSansBold,
                         first == 0 ? "Index of names" : "Index of names (continued)", across});
  for (std::size_t i = first; i < std::min(index.ends.size(), first + per_page); ++i) {
    const std::size_t at = i - first;
    const double x = margin + static_cast<double>(at / rows) * (index.column + kColumnGap);
    const double y = index.top + static_cast<double>(at % rows) * kLeading;
    const std::size_t from = i == 0 ? 0 : index.ends[i - 1];
    std::string text = index.texts.substr(from, index.ends[i] - from);
    std::string page_text = number(index.pages[i]);
    const double page_at = x + index.column - estimated_width(page_text, kEntrySize);
    // Set smaller only where it may not fit: the estimate is on the wide
    // side, and measuring every line would cost the PDF a pass of its own.
    const double room = page_at - kPageGap - x;
    const double width = estimated_width(text, kEntrySize);
    page->texts.push_back(
        {x, y, kEntrySize, pdf::Font::kSans, std::move(text), width > room ? room : 0});
    page->texts.push_back({page_at, y, kEntrySize, pdf::Font::kSans, std::move(page_text), 0});
  }
}

}  // namespace chart
