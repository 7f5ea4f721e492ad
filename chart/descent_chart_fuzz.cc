// Fuzz target: the descendant chart (vzchart) on any NAME, MISC and RELATIVE
// files. The input is split by fuzz/fuzz_input.h into the options byte and
// the three files. Options:
//   bit 0     the MISC and RELATIVE files keep their own type letters and
//             stamps (otherwise they are made those of files of this NAME
//             file, so that the chart gets past the opens)
//   bit 1     --person (the tree bits name the person) instead of --tree
//   bits 2-4  the tree number (or the person number)
//   bits 5-7  --generations (0: all)
//
// What holds: a tree is drawn or refused with a reason; a drawing has no two
// boxes overlapping, no line through a box and every person of its units in
// full once; its texts and pages stay in proportion to the files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "chart/descent_chart.h"
#include "doubles/memory_file_system.h"
#include "family/family_descent.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Parts in = fuzz::split_input(data, size, 3);
  platform::MemoryFileSystem fs;
  fuzz::put_family_files(in, fs);

  family::FamilyFiles family;
  std::vector<std::string> warnings;
  std::string why;
  files::FileStamp stamp;
  if (family::load_people(fs, {"NAME.DAT", "MISC.DAT", "RELATIVE.DAT"}, &family, &warnings, &why,
                          &stamp) != family::FamilyLoad::kLoaded) {
    fuzz::check(!why.empty(), "a refusal without a reason");
    return 0;
  }
  files::RelativeFile file = files::open_relative_file(fs, "RELATIVE.DAT", stamp);
  if (!file.file) return 0;
  // The trees' parent-child pairs for the family links, as vzchart takes them.
  std::vector<std::string> unused;
  if (!family::descent_pairs(file, &family.descent, &unused).ok()) family.descent.clear();
  files::RelativeRecords records;
  if (!files::read_relative_records(*file.file, &records).ok()) return 0;
  chart::ChartRequest request;
  const int number = (in.options >> 2) & 7;
  if (in.options & 2)
    request.person = number + 1;
  else
    request.tree = number;
  request.generations = in.options >> 5;
  chart::DescentChart chart;
  why.clear();
  if (chart::pick_descent(file.header, records, family, request, &chart, &why) !=
      chart::ChartPick::kPicked) {
    fuzz::check(!why.empty(), "a tree refused without a reason");
    return 0;
  }
  // Every layout keeps the same guarantees.
  for (const chart::ChartLayoutChoice choice :
       {chart::ChartLayoutChoice::kColumns, chart::ChartLayoutChoice::kRows,
        chart::ChartLayoutChoice::kWrapped}) {
    const chart::ChartLayout layout = chart::descent_layout(chart, choice);
    std::map<int, int> full;
    for (const chart::ChartBox& b : layout.boxes)
      if (!b.reference) ++full[b.person];
    for (const auto& [person, count] : full)
      fuzz::check(count == 1, "a person in full twice", person);
    for (const chart::ChartBox& b : layout.boxes) {
      if (!b.reference) continue;
      fuzz::check(full.count(b.person) == 1, "a reference to no box", b.person);
    }
    if (layout.boxes.size() <= 400) {
      for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const chart::ChartBox& a = layout.boxes[i];
        for (std::size_t j = i + 1; j < layout.boxes.size(); ++j) {
          const chart::ChartBox& b = layout.boxes[j];
          fuzz::check(!(a.x < b.x + b.width - 1e-6 && b.x < a.x + a.width - 1e-6 &&
                        a.y < b.y + b.height - 1e-6 && b.y < a.y + a.height - 1e-6),
                      "two boxes overlap", a.person, b.person);
        }
        for (const chart::ChartLine& l : layout.lines)
          fuzz::check(
              !(std::min(l.x1, l.x2) < a.x + a.width - 1e-6 && std::max(l.x1, l.x2) > a.x + 1e-6 &&
                std::min(l.y1, l.y2) < a.y + a.height - 1e-6 && std::max(l.y1, l.y2) > a.y + 1e-6),
              "a line through a box", a.person);
      }
    }
  }
  const chart::ChartLayout layout = chart::descent_layout(chart);
  const long boxes = static_cast<long>(layout.boxes.size());
  const std::string svg = chart::chart_svg(family, chart, layout);
  const std::string json = chart::chart_json(family, chart, layout);
  const std::string text = chart::descent_register(family, chart, in.options & 1);
  for (const std::string* s : {&svg, &json, &text})
    fuzz::check(static_cast<long>(s->size()) <= 2048 + 2048 * boxes, "a form out of proportion",
                static_cast<long>(s->size()), boxes);
  pdf::Document doc;
  chart::ChartPaper paper;
  paper.layout = chart::ChartLayoutChoice::kAuto;  // each way laid out on pages
  chart::chart_pages(family, chart, paper, &doc, &why);
  std::size_t drawn = 0;
  for (const pdf::Page& p : doc.pages) drawn += p.boxes.size();
  fuzz::check(drawn == layout.boxes.size() + chart::kLegendBoxes, "a box on no page or on two");
  fuzz::check(static_cast<long>(doc.pages.size()) <= std::max(1L, boxes), "pages out of proportion",
              static_cast<long>(doc.pages.size()), boxes);
  return 0;
}
