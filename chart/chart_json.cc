// The chart as JSON: every box, line and person of the drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/format.h"
#include "chart/chart_text.h"
#include "chart/descent_chart.h"
#include "family/family_dates.h"
#include "family/family_links.h"
#include "family/family_names.h"
#include "family/markup_text.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/cp437.h"

namespace chart {

namespace {

// A JSON string, or null for an empty text.
std::string json_text(const std::string& text) {
  return text.empty() ? "null" : "\"" + json_escaped(text) + "\"";
}

// The person's birth and death as ISO 8601 dates, as far as they are
// recorded, and their marks; null where nothing is recorded.
std::string json_dates(const family::FamilyFiles& family, int p) {
  if (!family.holds(p)) {
    return ", \"birth\": null, \"birth_mark\": null, \"death\": null, \"death_mark\": null";
  }
  const files::Person& r = *family.person[p];
  const auto mark = [](std::uint8_t m) {
    return m == ' ' || m == 0 ? std::string() : std::string(1, static_cast<char>(m));
  };
  return ", \"birth\": " + json_text(family::iso_date(r.birth)) +
         ", \"birth_mark\": " + json_text(mark(files::birth_mark(r))) +
         ", \"death\": " + json_text(family::iso_date(r.death)) +
         ", \"death_mark\": " + json_text(mark(files::death_mark(r)));
}

}  // namespace

std::string chart_json(const family::FamilyFiles& family, const DescentChart& chart,
                       const ChartLayout& layout) {
  std::string out = "{\n  \"tree\": " + number(chart.tree) +
                    ",\n  \"first_person\": " + number(chart.first_person) +
                    ",\n  \"generations\": " + number(chart.generations) +
                    ",\n  \"width\": " + fixed(layout.width) +
                    ",\n  \"height\": " + fixed(layout.height) + ",\n  \"boxes\": [";
  for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
    const ChartBox& b = layout.boxes[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"person\": " + number(b.person) +
           ", \"generation\": " + number(chart.generation[b.unit]) + ", \"parent\": " +
           number(b.spouse || chart.parent[b.unit] < 0
                      ? 0
                      : chart.units.units[chart.parent[b.unit]].person) +
           ", \"spouse\": " + (b.spouse ? "true" : "false") +
           ", \"reference\": " + (b.reference ? "true" : "false") + ", \"marriage\": " +
           number(b.spouse ? chart.marriages[b.unit][b.spouse_index] : chart.family[b.unit]) +
           ", \"undecided\": " + (!b.spouse && chart.undecided[b.unit] ? "true" : "false") +
           ", \"x\": " + fixed(b.x) + ", \"y\": " + fixed(b.y) + ", \"width\": " + fixed(b.width) +
           ", \"height\": " + fixed(b.height) + ", \"name\": \"" +
           json_escaped(box_texts(family, chart, b.unit, box_spouse(b)).name) + "\"" +
           json_dates(family, b.person) + "}";
  }
  out += "\n  ],\n  \"lines\": [";
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const ChartLine& l = layout.lines[i];
    out += i ? ",\n    " : "\n    ";
    out += "{\"x1\": " + fixed(l.x1) + ", \"y1\": " + fixed(l.y1) + ", \"x2\": " + fixed(l.x2) +
           ", \"y2\": " + fixed(l.y2) + "}";
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace chart
