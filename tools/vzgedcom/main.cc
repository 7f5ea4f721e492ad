// vzgedcom: the persons, marriages and descent of the NAME, MISC and
// RELATIVE files as one GEDCOM 5.5.1 file (tools/lib/gedcom_export.h), for
// any other genealogy program.
//
//   vzgedcom [--common PATH] [--name FILE] [--misc FILE]
//            [--relative-file FILE] [-o FILE]
//
// Exit statuses: 0 written; 1 the output could not be written, or it would
// be one of the files read; 2 bad usage, or a common block that cannot be
// used; 3 the NAME or MISC file cannot be used; 4 written, with warnings for
// what the files hold and the export could not carry.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/command_line.h"
#include "platform/posix_file_system.h"
#include "platform/standard_streams.h"
#include "tools/lib/family_options.h"
#include "tools/lib/gedcom_export.h"

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitOutput = 1;
constexpr int kExitData = 3;
constexpr int kExitWarnings = 4;

constexpr const char* kCommand = "vzgedcom";

struct Options {
  std::string output;  // empty: standard output
  tools::FamilyOptions files;
};

// The last part of a file name, for the export's header.
std::string base_name(std::string name) {
  name = platform::name_proper(name);
  const std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

}  // namespace

int main(int argc, char** argv) {
  platform::open_missing_standard_streams();
  Options o;
  const auto file = [](std::string* out) {
    return [out](std::string_view v) { return !(*out = v).empty(); };
  };
  platform::CommandLine line{
      kCommand,
      "usage: vzgedcom [--common PATH] [--name FILE] [--misc FILE]\n"
      "                [--relative-file FILE] [-o FILE]\n",
      "Writes the persons of the NAME file, the marriages of the MISC file and the\n"
      "descent of the RELATIVE file as one GEDCOM 5.5.1 file (lineage-linked,\n"
      "UTF-8, lines ending in CR LF), which other genealogy programs import.\n",
      23,
      {{"-o, --output", "FILE",
        "write FILE (written beside it, then renamed over it)\n"
        "instead of standard output",
        file(&o.output), "a FILE"}},
      "A RELATIVE file that is missing or cannot be used is a warning: the export\n"
      "is written without descent.\n"
      "\n"
      "Exit status: 0 written; 1 the output could not be written, or it is one of\n"
      "the files read; 2 a wrong command line, or a common block that is damaged\n"
      "or cannot be read; 3 the NAME or MISC file cannot be used; 4 written, with\n"
      "a warning on standard error for each thing the export could not carry.\n"};
  for (platform::Option& row :
       tools::family_option_rows(&o.files, tools::FileOptionRows::kForOutput))
    line.options.push_back(row);
  if (auto done = platform::parse_command_line(line, argc, argv)) return *done;

  // Never over one of the files the export comes from, nor the carrier.
  platform::PosixFileSystem fs;
  tools::FamilyNames names;
  if (const int refused =
          tools::names_for_output(kCommand, fs, o.files, o.output, kExitOutput, &names))
    return refused;
  tools::FamilyFiles family;
  std::vector<std::string> warnings;
  std::string error;
  if (tools::load_family(fs, names, &family, &warnings, &error) != tools::FamilyLoad::kLoaded) {
    platform::print_error(kCommand, error);
    return kExitData;
  }
  tools::GedcomHeader header;
  const std::string stem = base_name(names.name);
  header.file = o.output.empty() ? stem.substr(0, stem.rfind('.')) + ".ged" : base_name(o.output);
  header.date = platform::SystemClock().now();
  header.version = std::string(platform::project_version());
  const std::string text = tools::gedcom_text(family, header, &warnings);
  for (const std::string& w : warnings) platform::print_error(kCommand, w);

  if (!tools::write_output(kCommand, fs, o.output, text)) return kExitOutput;
  return warnings.empty() ? kExitWritten : kExitWarnings;
}
