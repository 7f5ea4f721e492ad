// The least a chart of one tree can cost, as a whole process: reads the
// NAME, MISC and RELATIVE files, takes the parent-child pairs of the trees
// (the family links need them), picks tree TREE and lays it out with the
// chart's own layout, then writes FORM with the chart's own writer in one
// write. FORM "layout" stops after the layout and writes nothing: the bare
// layout every form starts from. No common block, no checks of the names,
// no warnings, no file beside the old one.
//
//   bare_chart NAME MISC RELATIVE TREE (layout|txt|svg|json|pdf|png) OUT
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/descent_chart.h"
#include "family/family_descent.h"
#include "family/family_files.h"
#include "files/relative_file.h"
#include "pdf/pdf_document.h"
#include "platform/document_environment.h"
#include "platform/posix_file_system.h"

int main(int argc, char** argv) {
  if (argc != 7) return 2;
  const std::string form = argv[5];
  platform::PosixFileSystem fs;
  const family::FamilyNames names{argv[1], argv[2], argv[3]};
  family::FamilyFiles family;
  std::vector<std::string> warnings;
  std::string error;
  files::FileStamp stamp;
  if (family::load_people(fs, names, &family, &warnings, &error, &stamp) !=
      family::FamilyLoad::kLoaded)
    return 1;
  files::RelativeFile relative = files::open_relative_file(fs, names.relative, stamp);
  if (!relative.file) return 1;
  if (!family::descent_pairs(relative, &family.descent, &warnings).ok()) family.descent.clear();
  files::RelativeRecords records;
  if (!files::read_relative_records(*relative.file, &records).ok()) return 1;
  chart::ChartRequest request;
  request.tree = std::atoi(argv[4]);
  chart::DescentChart chart;
  if (chart::pick_descent(relative.header, records, family, request, &chart, &error) !=
      chart::ChartPick::kPicked)
    return 1;
  std::string bytes;
  if (form == "txt") {
    bytes = chart::descent_register(family, chart, false);
  } else {
    // The layout vzchart draws by default (--layout auto).
    const chart::ChartLayout layout = chart::descent_layout(chart, chart::ChartLayoutChoice::kAuto);
    if (form == "layout") return layout.boxes.empty() ? 1 : 0;
    platform::Status s;
    if (form == "svg") {
      bytes = chart::chart_svg(family, chart, layout);
    } else if (form == "json") {
      bytes = chart::chart_json(family, chart, layout);
    } else if (form == "png") {
      pdf::PagedDocument doc;
      chart::ChartPaper poster;
      poster.poster = poster.force = true;
      poster.layout = chart::ChartLayoutChoice::kAuto;
      poster.name_file = names.name;
      chart::chart_pages(family, chart, poster, &doc, &error);
      pdf::Page page;
      doc.page(0, &page);
      doc = {};
      s = pdf::render_png(page, chart::png_pixels_per_point(page.size), &bytes);
    } else if (form == "pdf") {
      pdf::PagedDocument doc;
      chart::ChartPaper sheet;
      sheet.sheet = pdf::default_paper();
      sheet.name_file = names.name;
      sheet.layout = chart::ChartLayoutChoice::kAuto;
      sheet.printed = platform::source_date_epoch();
      if (chart::chart_pages(family, chart, sheet, &doc, &error) != chart::ChartPaged::kDrawn)
        return 1;
      doc.created = platform::source_date_epoch();
      s = pdf::render_pdf(doc, &bytes);
    } else {
      return 2;
    }
    if (!s.ok()) return 1;
  }
  std::FILE* f = std::fopen(argv[6], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return 1;
  return std::fclose(f) == 0 ? 0 : 1;
}
