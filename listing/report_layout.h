// The layout of the indexed listing: which columns a line has, in which
// order, how wide, under which heading piece, and how lines fall into pages.
//
// Columns (every line has all six; the two name fields share one column, and
// so do the two birth fields):
//
//   field               column    width  contents (positions in the column)
//   1 Surname           name      36     1–35 name text, 36 blank
//   2 Given Name          "
//   3 Birth (YMD)       birth     13     1–11 date text, 12 date mark, 13 blank
//   4 Birth (MDY)         "
//   5 Marr. Date        marriage  12     1–11 date text of the marriage
//                                        record, 12 blank; all blank without
//                                        a marriage number
//   6 Death Date        death     13     1–11 date text, 12 date mark, 13 blank
//   7 Sex               sex       4      2 the sex character
//   8 ID Number         ID        6      1–5 ID text, 6 blank
//
// Heading pieces, in the same order as the columns:
//
//   name      36 blanks with "Name" at positions 10–13
//   birth     "    BORN     "
//   marriage  "   MARRIED  "
//   death     "    DIED     "
//   sex       "SEX "
//   ID        "  RID "
//
// Column order: the columns of the key list entries in key list order, then
// those of the fields that are not keys in field order (1–8 for the person
// lines, 1–7 for the heading), each column once. An index without a key
// list (a relative index) therefore ends its lines with the ID column and
// its heading with "SEX ".
//
// A line is the 132-character print line: margin blanks, then the columns.
// It is sent cut to the line width: 79 characters on the screen, margin + 85
// on the listing device. The margin is 0 on the screen and on a page of at
// most 79 columns, otherwise (page width − 79) × 0.55 rounded to the nearest
// whole number, half-way up (80 gives 1, 96 gives 9, 132 gives 29).
//
// Pages: a line counter counts the lines sent since the page began; when,
// counting the current line, it exceeds 0.9 × the page length, the line
// starts a new page (with a page length of 66, the 60th line does).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/index_settings.h"

namespace listing {

enum class Column { kName, kBirth, kMarriage, kDeath, kSex, kId };

inline constexpr int kNameColumnWidth = 36;
inline constexpr int kBirthColumnWidth = 13;
inline constexpr int kMarriageColumnWidth = 12;
inline constexpr int kDeathColumnWidth = 13;
inline constexpr int kSexColumnWidth = 4;
inline constexpr int kIdColumnWidth = 6;
// Position of the date mark in the birth and death columns, and of the sex
// character in the sex column.
inline constexpr int kDateMarkPosition = 12;
inline constexpr int kSexPosition = 2;

inline constexpr int kScreenLineWidth = 79;
inline constexpr int kDeviceLineExtra = 85;  // device line width: margin + 85
inline constexpr int kNarrowPageWidth = 79;  // no margin on a page this wide or narrower

// The column that index field `field` (1–8) maps to.
Column column_of_field(int field);
int column_width(Column column);
std::string heading_piece(Column column);

struct ReportLayout {
  // key_position[f]: the number j of the first key list entry naming field
  // f (1–8), 0 when no entry names it; [0] unused.
  std::array<int, base::kIndexFields + 1> key_position{};
  base::NameOrder name_order = base::NameOrder::kSurnameFirst;
  std::vector<Column> line_columns;
  std::vector<Column> heading_columns;
};

// The layout an index with `key_list` is listed in. Key list entries for a
// field outside 1–8 are passed over.
ReportLayout make_layout(const base::KeyList& key_list);

// The heading line: `margin` blanks, then the heading pieces in order.
std::string heading_text(const ReportLayout& layout, int margin);

enum class OutputMode { kCancelled = 0, kScreen = 1, kDevice = 2 };

int left_margin(OutputMode mode, int page_width);
int line_width(OutputMode mode, int margin);
// Whether the line that brings the counter to `line_counter` starts a new
// page: line_counter > 0.9 × page_length.
bool starts_new_page(int line_counter, int page_length);

}  // namespace listing
