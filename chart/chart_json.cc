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

// Builds the whole text in one string, in the order of the layout's boxes and then its lines. A
// box gives its place and size, while its unit number looks up the generation, parent and marriage
// in the chart's own arrays. The layout must therefore be one made from this same chart, or the
// unit numbers would point at other people.
std::string chart_json(const family::FamilyFiles& family, const DescentChart& chart,
                       const ChartLayout& layout) {
  std::string out = "{\n  \"tree\": " + number(chart.tree) +
                    ",\n  \"first_person\": " + number(chart.first_person) +
                    ",\n  \"generations\": " + number(chart.generations) +
                    ",\n  \"width\": " + fixed(layout.width) +
                    ",\n  \"height\": " + fixed(layout.height) + ",\n  \"boxes\": [";
  for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
    const ChartBox& b = layout.boxes[i];
    // The comma goes before each box but the first, since JSON allows none after the last; with no
    // boxes the list is still valid.
    out += i ? ",\n    " : "\n    ";
    // The chart holds a parent as a unit index, negative for none, so it is turned into that
    // unit's person number. A spouse's box shares the unit of the person married: its parent is
    // written as 0 and undecided as false, and its marriage is picked by spouse_index, which is
    // read for spouses only.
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
           json_escaped(box_texts(family, chart, b.unit, box_spouse(b)).name) + "\"}";
  }
  out += "\n  ],\n  \"lines\": [";
  // Lines carry only their end points; descent is to be read from the boxes' parent numbers.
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
