// vzchart: the descendant chart of one tree of the RELATIVE file, with the
// persons of the NAME file and the marriages of the MISC file, as SVG, PDF,
// a PNG picture, its layout in JSON, or the descendant register in text
// (chart/descent_chart.h).
//
//   vzchart [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]
//           (--tree N | --person P) [--generations G] [--layout L] [--paper SIZE]
//           [--fit N] [--portrait|--landscape] [--force] [--poster] [--cp437] [-o FILE]
//
// Exit statuses: 0 written; 1 the output could not be written, or it would
// be one of the files read; 2 bad usage (a tree or person that does not
// exist included), or a common block that cannot be used; 3 the NAME, MISC
// or RELATIVE file cannot be used, or the tree breaks the layout; 4 written,
// with warnings for records the files announce and do not hold.
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/descent_chart.h"
#include "cli/command_line.h"
#include "cli/family_options.h"
#include "collation/unicode_text.h"
#include "family/family_descent.h"
#include "family/family_files.h"
#include "files/relative_file.h"
#include "pdf/pdf_document.h"
#include "platform/document_environment.h"
#include "platform/posix_file_system.h"

namespace {

constexpr const char* kCommand = "vzchart";
// The language of the order of the index of names, as vzsite's default.
constexpr const char* kIndexLanguage = "en";

enum class Form { kRegister, kSvg, kPdf, kPng, kJson };

// The forms by the ending of the output's name (in any case); a name
// without an ending is the register too.
struct FormName {
  std::string_view ending;
  Form form;
};
constexpr FormName kForms[] = {{"txt", Form::kRegister},
                               {"svg", Form::kSvg},
                               {"pdf", Form::kPdf},
                               {"png", Form::kPng},
                               {"json", Form::kJson}};
constexpr const char* kFormList = ".txt (the register), .svg, .pdf, .png or .json (the layout)";

// The ending of the last part of `output` after its last dot, or nothing
// (a leading dot, as in ".chart", starts no ending).
std::optional<std::string> ending_of(std::string_view output) {
  const std::size_t slash = output.rfind('/');
  const std::string_view base = slash == output.npos ? output : output.substr(slash + 1);
  const std::size_t dot = base.rfind('.');
  if (dot == base.npos || dot == 0) return std::nullopt;
  std::string ending;
  for (char c : base.substr(dot + 1))
    ending += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return ending;
}

// The form an output name asks for; nothing for an ending it does not know.
std::optional<Form> form_of(std::string_view output) {
  const std::optional<std::string> ending = ending_of(output);
  if (!ending) return Form::kRegister;
  for (const FormName& f : kForms)
    if (f.ending == *ending) return f.form;
  return std::nullopt;
}

struct Options {
  std::string output;  // empty: standard output
  cli::FamilyOptions files;
  chart::ChartRequest request;
  std::optional<pdf::PageSize> paper;
  chart::ChartPaper sheet;
  bool turned = false;  // --portrait or --landscape given
  bool cp437 = false;
  chart::ChartLayoutChoice layout = chart::ChartLayoutChoice::kAuto;
  bool layout_given = false;
};

constexpr std::pair<std::string_view, chart::ChartLayoutChoice> kLayouts[] = {
    {"auto", chart::ChartLayoutChoice::kAuto},
    {"rows", chart::ChartLayoutChoice::kRows},
    {"columns", chart::ChartLayoutChoice::kColumns},
    {"wrapped", chart::ChartLayoutChoice::kWrapped}};

}  // namespace

namespace {

int run(int argc, char** argv) {
  Options o;
  const auto file = [](std::string* out) {
    return [out](std::string_view v) { return !(*out = v).empty(); };
  };
  const auto number = [](auto* out, int low) {
    return [out, low](std::string_view v) {
      const std::optional<int> n = cli::parse_number(v, low, 32767);
      if (n) *out = *n;
      return n.has_value();
    };
  };
  const auto set = [](bool* flag) { return [flag](std::string_view) { return *flag = true; }; };
  cli::CommandLine line{
      kCommand,
      "usage: vzchart [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]\n"
      "               (--tree N | --person P) [--generations G] [--layout L] [--paper SIZE]\n"
      "               [--fit N] [--portrait|--landscape] [--force] [--poster] [--cp437] [-o "
      "FILE]\n",
      "Draws the descendants of one tree of the RELATIVE file: each generation on\n"
      "a row or in a column, each person in a box with the name and the years of\n"
      "birth and death, the spouse of each marriage beside in the order of the\n"
      "dates, lines from each couple to its own children. A person met again is\n"
      "drawn as a reference to the first box.\n",
      23,
      {{"--tree", "N", "tree N of the RELATIVE file, from its progenitor",
        number(&o.request.tree, 0), "a tree number from 0 to 32767"},
       {"--person", "P", "the first tree that holds person P, from P down",
        number(&o.request.person, 1), "a person number from 1 to 32767"},
       {"--generations", "G", "G generations deep, 1 to 32767 (default: all)",
        number(&o.request.generations, 1), "a number from 1 to 32767"},
       {"--layout", "L",
        "the drawing's generations: rows (each a row, down the\n"
        "page), columns (each a column, read left to right),\n"
        "wrapped (columns, a family's children in sub-columns,\n"
        "on one sheet) or auto, the one that suits the paper\n"
        "(the default)",
        [&o](std::string_view v) {
          for (const auto& [name, choice] : kLayouts)
            if (v == name) return o.layout = choice, o.layout_given = true;
          return false;
        },
        "auto, rows, columns or wrapped"},
       {"-o, --output", "FILE",
        "write FILE (written beside it, then renamed over it);\n"
        "its ending gives the form: .txt or none the register\n"
        "in text, .svg, .pdf, .png (a picture), .json (the\n"
        "layout); another ending is refused. Without -o the\n"
        "register goes to standard output",
        file(&o.output), "a FILE"},
       {"--paper", "SIZE",
        "the PDF's pages: A4, A3, A2, A1, A0, Letter, Legal\n"
        "or Tabloid (default: the locale's paper (LC_PAPER),\n"
        "else A4)",
        [&o](std::string_view v) { return (o.paper = pdf::sheet_named(v)).has_value(); },
        "A4, A3, A2, A1, A0, Letter, Legal or Tabloid"},
       {"--landscape", "", "the pages lying (the default)",
        [&o](std::string_view) { return o.turned = true; }},
       {"--portrait", "", "the pages upright",
        [&o](std::string_view) { return o.turned = o.sheet.portrait = true; }},
       {"--fit", "N",
        "the PDF on at most N pages, as large as they allow;\n"
        "refused where the text would be under 5 pt",
        number(&o.sheet.fit, 1), "a number of pages from 1 to 32767"},
       {"--force", "", "draw text smaller than 5 pt where it must be", set(&o.sheet.force)},
       {"--poster", "", "the PDF on one page the size of the chart", set(&o.sheet.poster)},
       {"--cp437", "", "the register in code page 437 instead of UTF-8", set(&o.cp437)}},
      "SOURCE_DATE_EPOCH, when set, is the PDF's creation date, so that the same\n"
      "files give the same bytes.\n"
      "\n"
      "Exit status: 0 written; 1 the output could not be written, or it is one of\n"
      "the files read; 2 a wrong command line (a tree or person that does not\n"
      "exist included, and a PDF whose text would fall below 5 pt without\n"
      "--force), or a common block that is damaged or cannot be read; 3\n"
      "the NAME, MISC or RELATIVE file cannot be used, or the tree breaks the\n"
      "layout, or standard output cannot be written; 4 written, with a warning\n"
      "on standard error for each run of records that a file announces and does\n"
      "not hold.\n"};
  for (cli::Option& row : cli::family_option_rows(&o.files)) line.options.push_back(row);
  if (auto done = cli::parse_command_line(line, argc, argv)) return *done;
  const auto usage = [&line](const std::string& what) { return cli::usage_error(line, what); };
  if (o.request.tree.has_value() == o.request.person.has_value())
    return usage("name one tree: --tree N or --person P");
  // Never over one of the files the chart comes from, nor the carrier.
  platform::PosixFileSystem fs;
  family::FamilyNames names;
  if (const int refused = cli::names_for_output(kCommand, fs, o.files, o.output, &names))
    return refused;

  const std::optional<Form> asked = o.output.empty() ? Form::kRegister : form_of(o.output);
  if (!asked)
    return usage(o.output + ": the chart is not written as ." + *ending_of(o.output) +
                 "; the forms are " + kFormList);
  const Form form = *asked;
  const char* pdf_only = o.sheet.poster  ? "--poster"
                         : o.paper       ? "--paper"
                         : o.turned      ? (o.sheet.portrait ? "--portrait" : "--landscape")
                         : o.sheet.fit   ? "--fit"
                         : o.sheet.force ? "--force"
                                         : nullptr;
  if (pdf_only != nullptr && form != Form::kPdf)
    return usage(std::string(pdf_only) + " goes with a .pdf output");
  if (o.sheet.poster && (o.sheet.fit || o.turned))
    return usage(std::string(o.sheet.fit ? "--fit" : "--portrait and --landscape") +
                 " go with pages, not with --poster");
  if (o.cp437 && form != Form::kRegister) return usage("--cp437 goes with the register in text");
  if (o.layout_given && form == Form::kRegister)
    return usage("--layout goes with a drawing: .svg, .pdf, .png or .json");

  family::FamilyFiles family;
  std::vector<std::string> warnings;
  std::string error;
  files::FileStamp stamp;
  if (family::load_people(fs, names, &family, &warnings, &error, &stamp) !=
      family::FamilyLoad::kLoaded) {
    cli::print_error(kCommand, error);
    return cli::kExitData;
  }
  files::RelativeFile relative = files::open_relative_file(fs, names.relative, stamp);
  if (!relative.file) {
    cli::print_error(kCommand, family::file_message(names.relative, relative.status));
    return cli::kExitData;
  }
  // The parent-child pairs of every tree, for the family links (a child's
  // other parent in the trees tells its marriage); a tree the walk refuses
  // gives none, as in the export.
  std::vector<std::string> unused;
  platform::Status s = family::descent_pairs(relative, &family.descent, &unused);
  if (!s.ok()) family.descent.clear();
  files::RelativeRecords records;
  s = files::read_relative_records(*relative.file, &records);
  if (!s.ok()) {
    cli::print_error(kCommand, family::file_message(names.relative, s));
    return cli::kExitData;
  }
  chart::DescentChart chart;
  switch (chart::pick_descent(relative.header, records, family, o.request, &chart, &error)) {
    case chart::ChartPick::kPicked:
      break;
    case chart::ChartPick::kUsage:
      return usage(error);
    case chart::ChartPick::kBroken:
      cli::print_error(kCommand,
                       family::file_message(names.relative, platform::Status::Damaged(error)) +
                           "; it cannot be drawn");
      return cli::kExitData;
  }
  for (const std::string& w : warnings) cli::print_error(kCommand, w);
  // Which tree --person drew, where it could be another.
  if (o.request.person) {
    const int p = chart.first_person;  // the spouse, for one who married in
    if (chart.married_in)
      cli::print_error(kCommand, "person " + std::to_string(*o.request.person) +
                                     " is in no tree; drawn with the spouse, person " +
                                     std::to_string(p) + ", in tree " + std::to_string(chart.tree));
    if (!chart.other_trees.empty()) {
      std::string trees = std::to_string(chart.tree);
      for (std::size_t i = 0; i < chart.other_trees.size(); ++i)
        trees += (i + 1 == chart.other_trees.size() ? " and " : ", ") +
                 std::to_string(chart.other_trees[i]);
      cli::print_error(kCommand, "person " + std::to_string(p) + " is in trees " + trees +
                                     "; tree " + std::to_string(chart.tree) +
                                     " is drawn (--tree N draws another)");
    }
  }

  std::string bytes;
  // A PDF or a picture is written on as it is drawn, not held whole, from
  // its first piece (a failure before it touches nothing): a failure
  // leaves the old file (the writer not finished).
  std::optional<cli::OutputWriter> pdf_out;
  const pdf::PdfWriter write_piece = [&](std::string_view piece) {
    if (!pdf_out) pdf_out.emplace(kCommand, fs, o.output);
    pdf_out->add(piece);
  };
  if (form == Form::kRegister) {
    bytes = chart::descent_register(family, chart, o.cp437);
  } else {
    if (form == Form::kSvg) {
      bytes = chart::chart_svg(family, chart, chart::descent_layout(chart, o.layout));
    } else if (form == Form::kJson) {
      bytes = chart::chart_json(family, chart, chart::descent_layout(chart, o.layout));
    } else if (form == Form::kPng) {
      // A picture of any size: its pixels are bounded, not its text.
      pdf::PagedDocument doc;
      chart::ChartPaper poster;
      poster.poster = poster.force = true;
      poster.layout = o.layout;
      poster.name_file = names.name;
      chart::chart_pages(family, chart, poster, &doc, &error);
      pdf::Page page;
      doc.page(0, &page);
      doc = {};  // the layout let go of: the picture takes the room
      s = pdf::render_png(page, chart::png_pixels_per_point(page.size), write_piece);
    } else {
      o.sheet.sheet = o.paper ? *o.paper : pdf::default_paper();
      o.sheet.name_file = names.name;
      o.sheet.layout = o.layout;
      o.sheet.printed = platform::source_date_epoch();
      if (!o.sheet.printed) o.sheet.printed = static_cast<long long>(std::time(nullptr));
      // The index of names of a chart of several pages in the alphabetical
      // order the other commands use by default (ICU's for English), ICU
      // loaded at the first name sorted: a chart of one page does without.
      // The bytes' order where ICU has no English; no PDF where ICU cannot
      // be loaded, as without cairo.
      std::unique_ptr<collation::Collation> order;
      std::optional<platform::Status> icu;
      o.sheet.sort_key = [&order, &icu](std::string_view t) {
        if (!icu) {
          icu = collation::Collation::load();
          std::string refused;
          if (icu->ok()) order = collation::Collation::open(kIndexLanguage, &refused);
        }
        return order ? order->sort_key(t) : std::string(t);
      };
      pdf::PagedDocument doc;
      if (chart::chart_pages(family, chart, o.sheet, &doc, &error) == chart::ChartPaged::kTooSmall)
        return usage(error);
      doc.created = platform::source_date_epoch();
      if (icu && !icu->ok()) {
        s = platform::Status::IoError("PDF: " + icu->message());
      } else {
        s = pdf::render_pdf(doc, write_piece);
      }
    }
    if (!s.ok()) {
      cli::print_error(kCommand, s.message());
      return cli::kExitNotWritten;
    }
  }
  if (const int failed =
          pdf_out ? pdf_out->finish() : cli::write_output(kCommand, fs, o.output, bytes))
    return failed;
  return warnings.empty() ? cli::kExitWritten : cli::kExitWarnings;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
