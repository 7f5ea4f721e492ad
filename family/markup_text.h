// Text set into a page of markup (the site's HTML, the chart's SVG): the
// characters markup reads as its own, "&", "<", ">" and '"', written as
// their entities, so that a name like "<script>" stays a name.
#pragma once

#include <string>
#include <string_view>

namespace family {

inline std::string markup_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace family
