// The lines of the indexed listing: a person's line built column by column
// into the 132-character print line, in the column order of the layout
// (report_layout.h has the columns and their contents).
#pragma once

#include <string>

#include "listing/report_data.h"
#include "listing/report_layout.h"

namespace listing {

// The print line of `listed`: `margin` blanks, then its columns; 132
// characters, blank-filled (nothing is written past them).
std::string person_line(const ReportLayout& layout, int margin, const ListedPerson& listed);

// Whether that line, cut to `line_width`, shows a mark after a date (a
// birth or death column with a mark that is not blank).
bool person_line_marked(const ReportLayout& layout, int margin, int line_width,
                        const ListedPerson& listed);

// `text` in the print line: cut or filled with blanks to 132 characters.
std::string print_line(std::string_view text);

}  // namespace listing
