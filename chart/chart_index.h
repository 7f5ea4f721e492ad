// The index of names that ends a chart of several pages: every person drawn,
// one line each, with the page of the person's full box:
//
//   heading      "Index of names" ("(continued)" on the pages after the
//                first), bold, at the top of each page
//   order        by surname, then by the given names, each field through
//                the paper's sort key (ChartPaper::sort_key), then by person
//                number; a person the NAME file does not hold comes last
//   a line       the name as the box shows it, its years in brackets where
//                it has any ("Nuñez, Ingrid (1822–)"), and the page at the
//                right edge of its column
//   columns      as many as the widest line leaves room for at 6.5 points,
//                filled top to bottom, then page by page; the text at the
//                size of a box's third line (8 points), a line set smaller
//                only where it is wider than its column
//
// Inside the chart only: chart_pages calls it and gives each page its foot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chart/descent_chart.h"
#include "family/family_files.h"
#include "pdf/pdf_document.h"

namespace chart {

struct IndexedPerson {
  int person = 0;
  int page = 0;  // of the person's full box
};

// The index's lines in their order, held compactly, and where they stand.
struct NameIndex {
  std::string texts;                // every line's name and years, one after another
  std::vector<std::uint32_t> ends;  // where each line's text ends in `texts`
  std::vector<int> pages;           // each line's page
  pdf::PageSize size;
  double margin = 0, top = 0, column = 0;
  int rows = 1, columns = 1;  // of lines on a page
};

// The index on pages of `size`, inside `margin` on each side and above a
// foot of `foot` points.
NameIndex name_index(const family::FamilyFiles& family, const std::vector<IndexedPerson>& persons,
                     pdf::PageSize size, double margin, double foot, const ChartPaper& paper);
// The number of its pages: at least one.
std::size_t index_page_count(const NameIndex& index);
// Its page k (from 0), without the foot.
void index_page(const NameIndex& index, std::size_t k, pdf::Page* page);

}  // namespace chart
