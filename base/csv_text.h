// The comma-separated values every command writes (vzlist --csv, vzfind
// --csv, vzcheck --csv, the import report): RFC 4180 in UTF-8, a header row
// always, column names in lower_snake_case, each row ended by CR LF, a
// field quoted when it holds a comma, a quote or a line break, its quotes
// doubled; a value that is not there is an empty field. Dates are
// iso_date's (base/date_forms.h), their marks in columns of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base {

inline constexpr std::string_view kCsvRowEnd = "\r\n";

inline std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The fields (UTF-8 texts) as one row, quoted where needed, with its end.
inline std::string csv_row(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += csv_field(fields[i]);
  }
  return out + std::string(kCsvRowEnd);
}

}  // namespace base
