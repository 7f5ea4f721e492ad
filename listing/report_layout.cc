/*
 * Turns an index's key list into the order of the report's columns, and works out the heading,
 * margin, line width and page breaks that go with it. make_layout places the key fields first, in
 * key order, and then the remaining fields by number; heading_text later joins the heading pieces
 * in that order. The functions hold no shared state, and the margin from left_margin is handed on
 * by the caller to heading_text and line_width.
 */
#include "listing/report_layout.h"

#include <algorithm>

namespace listing {

namespace {

constexpr int kHeadingNamePosition = 10;  // "Name" at positions 10–13
constexpr std::string_view kHeadingName = "Name";
// The blanks inside these pieces are the only spacing between headings, as heading_text joins them
// with no separator.
constexpr std::string_view kHeadingBirth = "    BORN     ";
constexpr std::string_view kHeadingMarriage = "   MARRIED  ";
constexpr std::string_view kHeadingDeath = "    DIED     ";
constexpr std::string_view kHeadingSex = "SEX ";
constexpr std::string_view kHeadingId = "  RID ";

// The heading runs the non-key fields only up to this one, so that an index
// without a key list has no "  RID " piece.
constexpr int kLastHeadingField = base::kFieldSex;

// Margin = (page width − 79) × 55 / 100, rounded half-way up.
constexpr int kMarginPercent = 55;

// Appends the column of each field in `fields` that is not placed yet.
void place(std::vector<Column>* columns, int field) {
  const Column c = column_of_field(field);
  // Several fields share a column, so the first one placed fixes its position: surname and given
  // name yield a single name column.
  if (std::find(columns->begin(), columns->end(), c) == columns->end()) columns->push_back(c);
}

}  // namespace

Column column_of_field(int field) {
  switch (field) {
    case base::kFieldSurname:
    case base::kFieldGivenName:
      return Column::kName;
    case base::kFieldBirthYmd:
    case base::kFieldBirthMdy:
      return Column::kBirth;
    case base::kFieldMarriageDate:
      return Column::kMarriage;
    case base::kFieldDeathDate:
      return Column::kDeath;
    case base::kFieldSex:
      return Column::kSex;
    default:
      return Column::kId;
  }
}

int column_width(Column column) {
  switch (column) {
    case Column::kName:
      return kNameColumnWidth;
    case Column::kBirth:
      return kBirthColumnWidth;
    case Column::kMarriage:
      return kMarriageColumnWidth;
    case Column::kDeath:
      return kDeathColumnWidth;
    case Column::kSex:
      return kSexColumnWidth;
    case Column::kId:
      return kIdColumnWidth;
  }
  return 0;
}

std::string heading_piece(Column column) {
  switch (column) {
    case Column::kName: {
      std::string piece(kNameColumnWidth, ' ');
      // Replaces as many blanks as it inserts, so the piece keeps the full column width.
      piece.replace(kHeadingNamePosition - 1, kHeadingName.size(), kHeadingName);
      return piece;
    }
    case Column::kBirth:
      return std::string(kHeadingBirth);
    case Column::kMarriage:
      return std::string(kHeadingMarriage);
    case Column::kDeath:
      return std::string(kHeadingDeath);
    case Column::kSex:
      return std::string(kHeadingSex);
    case Column::kId:
      return std::string(kHeadingId);
  }
  return {};
}

ReportLayout make_layout(const base::KeyList& key_list) {
  ReportLayout layout;
  // Keeps a negative or oversized stored count from running the loop outside the entries.
  const int n = std::clamp(key_list.count, 0, base::kMaxKeyEntries);
  for (int j = 1; j <= n; ++j) {
    const int field = base::KeyList::field(key_list.entries[j - 1]);
    // Must come before the field is used as an index into key_position. A skipped entry still uses
    // up its number, so a surname after it gets position 2.
    if (field < 1 || field > base::kIndexFields) continue;
    // Zero means "not a key", and a field listed twice keeps its earlier position.
    if (layout.key_position[field] == 0) layout.key_position[field] = j;
    place(&layout.line_columns, field);
    place(&layout.heading_columns, field);
  }
  for (int field = 1; field <= base::kIndexFields; ++field) {
    if (layout.key_position[field] != 0) continue;
    place(&layout.line_columns, field);
    if (field <= kLastHeadingField) place(&layout.heading_columns, field);
  }
  const int surname = layout.key_position[base::kFieldSurname];
  const int given = layout.key_position[base::kFieldGivenName];
  // Keys given name, surname (positions 1 and 2) or given name alone put the given name first;
  // without a given name key the default order stays.
  if (given > 0 && (surname == 0 || surname > given))
    layout.name_order = base::NameOrder::kGivenNameFirst;
  return layout;
}

std::string heading_text(const ReportLayout& layout, int margin) {
  // A negative margin converted to a string length would become enormous, so it counts as zero.
  std::string text(std::max(margin, 0), ' ');
  for (Column c : layout.heading_columns) text += heading_piece(c);
  return text;
}

int left_margin(OutputMode mode, int page_width) {
  if (mode != OutputMode::kDevice || page_width <= kNarrowPageWidth) return 0;
  // Adding 50 before the division does the rounding: width 89 gives (550 + 50) / 100 = 6, and
  // width 132 gives 2965 / 100 = 29.
  return ((page_width - kNarrowPageWidth) * kMarginPercent + 50) / 100;
}

int line_width(OutputMode mode, int margin) {
  return mode == OutputMode::kScreen ? kScreenLineWidth : margin + kDeviceLineExtra;
}

bool starts_new_page(int line_counter, int page_length) {
  return 10L * line_counter > 9L * page_length;
}

}  // namespace listing
