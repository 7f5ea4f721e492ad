// The indexed listing as comma-separated values (RFC 4180), for
// spreadsheets and scripts: a header row, then one row per person in index
// order, in UTF-8 (converted from code page 437), each row ended by CR LF.
//
// The columns follow the report's column order (report_layout.h), with the
// name split into its parts and the date marks apart:
//
//   report column  CSV columns
//   name           "Surname", "Given names", "Married surname"
//   birth          "Born", "Born mark"
//   marriage       "Married"
//   death          "Died", "Died mark"
//   sex            "Sex"
//   ID             "RID"
//
// Texts lose their trailing blanks; a date is its date text without the
// blanks around it ("5 Dec 1990", "??? 1990"), empty when not recorded; a
// mark is "?", "!" or "@", empty for none; the married surname is the
// husband's surname when the index was made with the substitution and it
// applies to her, empty otherwise; the RID is the ID number in digits. A
// field is quoted when it holds a comma, a double quote, CR or LF, with its
// double quotes doubled. An INDEX entry that names no person has no row.
#pragma once

#include <string>
#include <string_view>

#include "listing/report_data.h"
#include "listing/report_layout.h"

namespace listing {

inline constexpr std::string_view kCsvRowEnd = "\r\n";

std::string csv_header(const ReportLayout& layout);
// The row of `listed`, or "" for an entry that names no person.
std::string csv_row(const ReportLayout& layout, const ListedPerson& listed);
// One field as RFC 4180 writes it.
std::string csv_field(std::string_view text);

}  // namespace listing
