// The chart as one SVG drawing.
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

// What a drawing handed out in pieces gathers before it hands one out.
constexpr std::size_t kPieceBytes = 64 * 1024;

// The drawing, whole (`piece` null) or handed to `piece` as it is made;
// what is left to hand out is returned.
std::string svg_text(const family::FamilyFiles& family, const DescentChart& chart,
                     const ChartLayout& layout,
                     const std::function<std::string(int person)>& box_link,
                     const std::function<void(std::string_view)>* piece) {
  // Below the drawing, where the chart shows the mark of a child whose
  // marriage the dates cannot tell, a line that says what it means.
  const bool legend = shows_undecided(chart);
  const ChartMetrics m = chart_metrics();
  constexpr double kLegendSize = 8, kLegendLine = 14;
  const double width =
      legend
          ? std::max(layout.width, estimated_width(undecided_legend(), kLegendSize) + 2 * m.margin)
          : layout.width;
  const std::string w = fixed(width), h = fixed(layout.height + (legend ? kLegendLine : 0));
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\" font-family=\"DejaVu Sans, Verdana, sans-serif\">\n";
  // Whole: about what the lines and boxes take, so that the drawing is not
  // moved as it grows (a large tree's is megabytes); else a piece's room.
  if (piece)
    out.reserve(kPieceBytes + 4096);
  else
    out.reserve(out.size() + 96 * layout.lines.size() + 560 * layout.boxes.size() + 1024);
  const auto hand_out = [&] {
    if (piece && out.size() >= kPieceBytes) {
      (*piece)(out);
      out.clear();
    }
  };
  out += "<title>Descendants of " + family::markup_escaped(drawn_name(family, chart.first_person)) +
         " (tree " + number(chart.tree) + ")</title>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += "<g stroke=\"#333\" stroke-width=\"0.8\" fill=\"none\">\n";
  for (const ChartLine& l : layout.lines) {
    out += "<line x1=\"" + fixed(l.x1) + "\" y1=\"" + fixed(l.y1) + "\" x2=\"" + fixed(l.x2) +
           "\" y2=\"" + fixed(l.y2) + "\"/>\n";
    hand_out();
  }
  out += "</g>\n";
  for (const ChartBox& b : layout.boxes) {
    const BoxTexts t = box_texts(family, chart, b.unit, box_spouse(b));
    const std::string id = "p" + number(b.person);
    // A box is a link to its person's page where the caller gives one;
    // otherwise a reference is a link to the full box of its person.
    const bool linked = box_link || b.reference;
    if (box_link)
      out += "<a href=\"" + family::markup_escaped(box_link(b.person)) + "\">\n";
    else if (b.reference)
      out += "<a href=\"#" + id + "\">\n";
    out += "<g class=\"" + std::string(b.spouse ? "spouse" : "person") +
           (b.reference ? " reference" : "") + "\"" +
           (!b.reference && chart.shown_again[person_slot(b.person)] ? " id=\"" + id + "\"" : "") +
           ">\n<title>" + family::markup_escaped(t.title) + "</title>\n";
    out += "<rect x=\"" + fixed(b.x) + "\" y=\"" + fixed(b.y) + "\" width=\"" + fixed(b.width) +
           "\" height=\"" + fixed(b.height) + "\" fill=\"" + (b.spouse ? "#eeeeee" : "white") +
           "\" stroke=\"#333\" stroke-width=\"0.8\"" +
           (b.reference ? " stroke-dasharray=\"3 2\"" : "") + "/>\n";
    const double x = b.x + 6;
    auto text = [&](const std::string& s, double dy, double size, bool bold) {
      if (s.empty()) return;
      out += "<text x=\"" + fixed(x) + "\" y=\"" + fixed(b.y + dy) + "\" font-size=\"" +
             fixed(size) + (bold ? "\" font-weight=\"bold" : "") + "\">" +
             family::markup_escaped(s) + "</text>\n";
    };
    text(t.name, 14, kNameSize, true);
    text(t.years, 27, kYearsSize, false);
    text(t.note, 39, kNoteSize, false);
    out += "</g>\n";
    if (linked) out += "</a>\n";
    hand_out();
  }
  if (legend)
    out += "<text class=\"legend\" x=\"" + fixed(m.margin) + "\" y=\"" +
           fixed(layout.height + kLegendLine - 4) + "\" font-size=\"" + fixed(kLegendSize) + "\">" +
           family::markup_escaped(undecided_legend()) + "</text>\n";
  out += "</svg>\n";
  return out;
}

}  // namespace

std::string chart_svg(const family::FamilyFiles& family, const DescentChart& chart,
                      const ChartLayout& layout,
                      const std::function<std::string(int person)>& box_link) {
  return svg_text(family, chart, layout, box_link, nullptr);
}

void chart_svg(const family::FamilyFiles& family, const DescentChart& chart,
               const ChartLayout& layout, const std::function<std::string(int person)>& box_link,
               const std::function<void(std::string_view)>& piece) {
  const std::string rest = svg_text(family, chart, layout, box_link, &piece);
  if (!rest.empty()) piece(rest);
}

}  // namespace chart
