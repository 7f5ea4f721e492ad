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
  std::string common;
  std::optional<std::string> name, misc, relative;
};

// The last part of a file name, for the export's header.
std::string base_name(std::string name) {
  name = platform::name_proper(name);
  const std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const auto file = [](std::string* out) {
    return [out](std::string_view v) { return !(*out = v).empty(); };
  };
  const auto data_file = [](std::optional<std::string>* out) {
    return [out](std::string_view v) {
      if (!v.empty()) *out = std::string(v);
      return !v.empty();
    };
  };
  const platform::CommandLine line{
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
        file(&o.output), "a FILE"},
       {"--common", "PATH",
        "the common block carrier (default: VORUZAZ_COMMON;\n"
        "without one, the usual file names)",
        [&o](std::string_view v) {
          o.common = v;
          return true;
        },
        "a PATH"},
       {"--name", "FILE", "", data_file(&o.name), "a FILE"},
       {"--misc", "FILE", "", data_file(&o.misc), "a FILE"},
       {"--relative-file", "FILE", "the data files (default: the common block's names)",
        data_file(&o.relative), "a FILE"}},
      "A RELATIVE file that is missing or cannot be used is a warning: the export\n"
      "is written without descent.\n"
      "\n"
      "Exit status: 0 written; 1 the output could not be written, or it is one of\n"
      "the files read; 2 a wrong command line, or a common block that is damaged\n"
      "or cannot be read; 3 the NAME or MISC file cannot be used; 4 written, with\n"
      "a warning on standard error for each thing the export could not carry.\n"};
  if (auto done = platform::parse_command_line(line, argc, argv)) return *done;

  // The --common of this command is taken even when empty (VORUZAZ_COMMON
  // then), and a carrier that is not there is refused.
  const tools::FamilyOptions files_named{
      o.common.empty() ? std::nullopt : std::optional<std::string>(o.common), o.name, o.misc,
      o.relative};
  tools::FamilyNames names;
  std::string carrier, refused;
  if (!tools::family_names(files_named, &names, &carrier, &refused,
                           tools::MissingCarrier::kRefused)) {
    platform::print_error(kCommand, refused);
    return platform::kExitUsage;
  }
  platform::PosixFileSystem fs;
  // Never over one of the files the export comes from, nor the carrier.
  if (!tools::output_clear_of_family(kCommand, fs, o.output, names, carrier)) return kExitOutput;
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

  platform::Status s;
  if (o.output.empty()) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      s = platform::Status::IoError("cannot write standard output");
  } else {
    s = tools::write_export(fs, o.output, text);
  }
  if (!s.ok()) {
    platform::print_error(kCommand, s.message());
    return kExitOutput;
  }
  return warnings.empty() ? kExitWritten : kExitWarnings;
}
