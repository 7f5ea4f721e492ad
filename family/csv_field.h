// A field of a spreadsheet row (RFC 4180): quoted when it holds a comma, a
// quote or a line break, its quotes doubled.
#pragma once

#include <string>
#include <string_view>

namespace family {

inline std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace family
