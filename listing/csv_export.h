// The indexed listing as comma-separated values (RFC 4180), for
// spreadsheets and scripts: a header row, then one row per person in index
// order, in UTF-8 (converted from code page 437), each row ended by CR LF.
//
// The columns are the same whatever the index's keys, so that a script or
// a spreadsheet reads any listing alike; only the order of the rows is the
// index's:
//
//   Person             the person number (the GEDCOM export's @I<n>@)
//   RID                the ID number
//   Surname, Given names, Married surname
//   Sex
//   Born, Born mark, Died, Died mark
//   Marriage           the marriage number (the GEDCOM export's @F<n>@)
//   Married            its date
//   Spouse             the other spouse's person number
//   Spouse surname, Spouse given names
//
// Texts lose their trailing blanks; a date is its date text without the
// blanks around it ("5 Dec 1990", "??? 1990"), empty when not recorded; a
// mark is "?", "!" or "@", empty for none; the married surname is the
// husband's surname when the index was made with the substitution and it
// applies to her, empty otherwise; numbers are in digits. The marriage
// fields are empty for a person without a marriage number, the spouse's for
// a marriage that names no other spouse of the NAME file (the spouse's name
// needs ReportFiles::spouses). A field is quoted when it holds a comma, a
// double quote, CR or LF, with its double quotes doubled. An INDEX entry
// that names no person has no row.
#pragma once

#include <string>
#include <string_view>

#include "listing/report_data.h"

namespace listing {

inline constexpr std::string_view kCsvRowEnd = "\r\n";

std::string csv_header();
// The row of `listed`, or "" for an entry that names no person.
std::string csv_row(const ListedPerson& listed);
// One field as RFC 4180 writes it.
std::string csv_field(std::string_view text);

}  // namespace listing
