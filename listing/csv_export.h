// The indexed listing as comma-separated values, for spreadsheets and
// scripts: a header row, then one row per person in index order, in the
// convention of every command's CSV (base/csv_text.h: UTF-8, converted from
// code page 437; each row ended by CR LF).
//
// The columns are the same whatever the index's keys, so that a script or
// a spreadsheet reads any listing alike; only the order of the rows is the
// index's:
//
//   person             the person number (the GEDCOM export's @I<n>@)
//   id                 the ID number
//   surname, given_names, married_surname
//   sex
//   birth, birth_mark, death, death_mark
//   marriage           the marriage number (the GEDCOM export's @F<n>@)
//   marriage_date      its date
//   spouse             the other spouse's person number
//   spouse_surname, spouse_given_names
//
// Texts lose their trailing blanks; a date is ISO 8601 as far as it is
// recorded ("1990-12-05", "1990-12", "1990"), empty when no year is
// recorded; a mark is "?", "!" or "@", empty for none; the married surname
// is the husband's surname when the index was made with the substitution
// and it applies to her, empty otherwise; numbers are in digits. The
// marriage fields are empty for a person without a marriage number, the
// spouse's for a marriage that names no other spouse of the NAME file (the
// spouse's name needs ReportFiles::spouses). An INDEX entry that names no
// person has no row.
#pragma once

#include <string>
#include <string_view>

#include "listing/report_data.h"

namespace listing {

std::string csv_header();
// The row of `listed`, or "" for an entry that names no person.
std::string csv_row(const ListedPerson& listed);

}  // namespace listing
