// Pages of text lines in a monospaced font (DejaVu Sans Mono): the readable
// PDF of a report that was made for a line printer. Each page keeps its
// lines as they are, one text per line at its column, under a title line
// and above "Page n of m". The font size is the largest up to 10 points
// at which the longest line and the fullest page fit the paper.
#pragma once

#include <string>
#include <vector>

#include "pdf/pdf_document.h"

namespace pdf {

using TextPage = std::vector<std::string>;  // the lines, in UTF-8

// `closing`: lines shown once, after a blank line below the last page's
// lines (a note on what the report shows). Each page is made as it is
// drawn, from the lines the document keeps.
PagedDocument text_pages(std::vector<TextPage> pages, const std::string& title, PageSize paper,
                         const TextPage& closing = {});

// A report stream as pages: lines end in `line_end`, pages in `page_end`
// (a page end followed by a line end starts the next page); a last page
// that holds nothing is dropped.
std::vector<TextPage> split_pages(const std::string& stream, const std::string& line_end,
                                  const std::string& page_end);

}  // namespace pdf
