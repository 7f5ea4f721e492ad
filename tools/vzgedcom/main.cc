// vzgedcom: the persons, marriages and descent of the NAME, MISC and
// RELATIVE files as one GEDCOM 5.5.1 file (gedcom/gedcom_export.h), for
// any other genealogy program; and with --import the other way, the three
// files from a GEDCOM file any genealogy program wrote
// (gedcom/gedcom_import.h).
//
//   vzgedcom [--common PATH] [--name FILE] [--misc FILE]
//            [--relative-file FILE] [--private] [-o FILE]
//   vzgedcom --import FILE.ged [--force] [--carrier PATH] [--report FILE]
//            [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]
//
// Exit statuses of the export: 0 written; 1 the output could not be
// written, or it would be one of the files read; 2 bad usage, or a common
// block that cannot be used; 3 the NAME or MISC file cannot be used; 4
// written, with warnings for what the files hold and the export could not
// carry. Of the import: 0 everything carried; 1 a write failure or a
// refused replace; 2 usage; 3 the GEDCOM file cannot be used, nothing
// written; 4 written, with what the files cannot hold listed.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/common_block.h"
#include "base/common_block_text.h"
#include "cli/command_line.h"
#include "cli/family_options.h"
#include "collation/unicode_text.h"
#include "family/family_privacy.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "gedcom/gedcom_export.h"
#include "gedcom/gedcom_import.h"
#include "gedcom/gedcom_reader.h"
#include "platform/carrier_file.h"
#include "platform/clock.h"
#include "platform/posix_file_system.h"
#include "sample/sample_family.h"

namespace {

constexpr const char* kCommand = "vzgedcom";

struct Options {
  std::string output;  // empty: standard output
  cli::FamilyOptions files;
  std::string import;  // the GEDCOM file to import; empty: export
  std::string carrier;
  std::string report;
  bool force = false;
  bool private_export = false;
};

// The last part of a file name, for the export's header.
std::string base_name(std::string name) {
  name = platform::name_proper(name);
  const std::size_t cut = name.find_last_of("/\\:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The import's three files (and the report, when one is asked for), each
// written beside its name and synced, then renamed in place one after the
// other: until the first rename nothing has changed, and a failure before
// it leaves no file of its own behind.
bool write_outputs(platform::FileSystem& fs, const family::FamilyNames& names,
                   const gedcom::ImportResult& r, const std::string& report) {
  struct Out {
    const std::string* name;
    int length;
    const std::vector<std::uint8_t>* bytes;
  };
  const std::string csv = report.empty() ? std::string() : gedcom::import_report_csv(r);
  const std::vector<std::uint8_t> csv_bytes(csv.begin(), csv.end());
  std::vector<Out> outs = {{&names.name, files::name_layout::kRecordLength, &r.name},
                           {&names.misc, files::misc_layout::kRecordLength, &r.misc},
                           {&names.relative, files::relative_layout::kRecordLength, &r.relative}};
  if (!report.empty()) outs.push_back({&report, 1, &csv_bytes});
  std::vector<std::unique_ptr<platform::TempFile>> temps;
  for (const Out& o : outs) {
    platform::Status s;
    std::unique_ptr<platform::TempFile> t = fs.create_beside(*o.name, o.length, &s);
    if (t && !o.bytes->empty())
      s = t->write_records(1, o.bytes->data(), static_cast<long>(o.bytes->size()) / o.length);
    if (t && s.ok()) s = t->sync();
    if (!s.ok()) {
      cli::print_error(kCommand, family::file_message(*o.name, s));
      return false;
    }
    temps.push_back(std::move(t));
  }
  for (std::size_t i = 0; i < temps.size(); ++i) {
    const platform::Status s = temps[i]->replace(*outs[i].name);
    if (!s.ok()) {
      cli::print_error(kCommand, family::file_message(*outs[i].name, s));
      if (i > 0 && i < 3)
        cli::print_error(kCommand,
                         "the files written before it carry the new file stamp; "
                         "the others are as they were");
      return false;
    }
  }
  return true;
}

int import(const Options& o) {
  platform::PosixFileSystem fs;
  family::FamilyNames names;
  std::string carrier_read, error;
  if (!cli::family_names(kCommand, o.files, &names, &carrier_read, &error)) {
    cli::print_error(kCommand, error);
    return cli::kExitBadCarrier;
  }
  // No output over the GEDCOM file, the carrier read, or another output.
  struct Named {
    std::string_view what;
    const std::string* name;
  };
  const Named outputs[] = {{"the NAME file", &names.name},
                           {"the MISC file", &names.misc},
                           {"the RELATIVE file", &names.relative},
                           {"the carrier", &o.carrier},
                           {"the report", &o.report}};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    const std::string& out = *outputs[i].name;
    if (out.empty()) continue;
    const std::string shown = platform::name_proper(out);
    if (fs.same_file(out, o.import)) {
      cli::print_error(kCommand, shown + " is the GEDCOM file read");
      return cli::kExitNotWritten;
    }
    if (!carrier_read.empty() && fs.same_file(out, carrier_read)) {
      cli::print_error(kCommand, shown + " is the common block read");
      return cli::kExitNotWritten;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (!outputs[j].name->empty() && fs.same_file(out, *outputs[j].name)) {
        cli::print_error(kCommand, shown + " would be both " + std::string(outputs[j].what) +
                                       " and " + std::string(outputs[i].what));
        return cli::kExitUsage;
      }
    }
    if (!o.force && fs.exists(out)) {
      cli::print_error(kCommand, shown + " is there already (--force replaces it)");
      return cli::kExitNotWritten;
    }
  }
  base::CommonBlock block = base::default_common_block();
  if (!o.carrier.empty()) {
    const std::pair<int, const std::string*> entries[] = {
        {base::kNameFileEntry, &names.name},
        {base::kMiscFileEntry, &names.misc},
        {base::kRelativeFileEntry, &names.relative}};
    for (const auto& [entry, name] : entries) {
      base::store_file_name(&block, entry, *name);
      if (platform::name_proper(block.file_name(entry)) != platform::name_proper(*name)) {
        cli::print_error(kCommand, platform::name_proper(*name) +
                                       ": a common block holds a file name of at most " +
                                       std::to_string(block.file_name(entry).size()) +
                                       " characters");
        return cli::kExitUsage;
      }
    }
  }

  std::string bytes;
  platform::Status s = platform::read_text_file(o.import, &bytes);
  if (!s.ok()) {
    cli::print_error(kCommand, o.import + ": " + s.message());
    return cli::kExitData;
  }
  const collation::Folder folder;
  gedcom::ImportSettings settings;
  settings.cp437 = [&folder](std::string_view utf8, bool* changed) {
    return folder.cp437_text(utf8, changed);
  };
  const platform::LocalTime now = platform::SystemClock().now();
  settings.update = {static_cast<std::int16_t>(now.year),
                     static_cast<std::int16_t>(now.month * 100 + now.day)};
  settings.stamp = files::make_stamp(
      static_cast<std::uint16_t>(now.year), static_cast<std::uint16_t>(now.month * 100 + now.day),
      static_cast<std::uint16_t>((now.hour * 3600 + now.minute * 60 + now.second) / 2 + 1));
  gedcom::ImportResult result;
  std::string unreadable;
  s = gedcom::import_gedcom(std::move(bytes), settings, &result, &unreadable);
  if (!unreadable.empty()) {
    cli::print_error(kCommand, o.import + ": " + unreadable);
    return cli::kExitData;
  }
  if (!s.ok()) {
    cli::print_error(kCommand, o.import + ": " + s.message() + "; nothing written");
    return cli::kExitData;
  }
  if (!write_outputs(fs, names, result, o.report)) return cli::kExitNotWritten;
  if (!o.carrier.empty()) {
    s = platform::write_carrier(fs, o.carrier, base::serialize_common_block(block));
    if (!s.ok()) {
      cli::print_error(kCommand, o.carrier + ": " + s.message());
      return cli::kExitNotWritten;
    }
  }
  std::string summary = std::to_string(result.persons) + " persons, " +
                        std::to_string(result.marriages) + " marriages, " +
                        std::to_string(result.trees) + " trees";
  if (!result.kinds.empty()) {
    summary += "; not carried or changed:";
    bool first = true;
    for (const auto& [kind, count] : result.kinds) {
      summary += (first ? " " : ", ") + kind + " " + std::to_string(count);
      first = false;
    }
  }
  cli::print_error(kCommand, summary);
  return result.items.empty() ? cli::kExitWritten : cli::kExitWarnings;
}

}  // namespace

namespace {

int run(int argc, char** argv) {
  Options o;
  const auto file = [](std::string* out) {
    return [out](std::string_view v) { return !(*out = v).empty(); };
  };
  cli::CommandLine line{
      kCommand,
      "usage: vzgedcom [--common PATH] [--name FILE] [--misc FILE]\n"
      "                [--relative-file FILE] [--private] [-o FILE]\n"
      "       vzgedcom --import FILE.ged [--force] [--carrier PATH] [--report FILE]\n"
      "                [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]\n",
      "Writes the persons of the NAME file, the marriages of the MISC file and the\n"
      "descent of the RELATIVE file as one GEDCOM 5.5.1 file (lineage-linked,\n"
      "UTF-8, lines ending in CR LF), which other genealogy programs import; with\n"
      "--import, writes the three files from a GEDCOM file.\n",
      23,
      {{"-o, --output", "FILE",
        "write FILE (written beside it, then renamed over it)\n"
        "instead of standard output",
        file(&o.output), "a FILE"},
       {"--private", "",
        "hide the living as vzsite --private does: named\n"
        "\"Living\", without dates; links kept",
        [&o](std::string_view) { return o.private_export = true; }},
       {"--import", "FILE",
        "read the GEDCOM file FILE and write the NAME, MISC\n"
        "and RELATIVE files from it",
        file(&o.import), "a FILE"},
       {"--force", "", "with --import: replace files that are there already",
        [&o](std::string_view) { return o.force = true; }},
       {"--carrier", "PATH",
        "with --import: also write a common block carrier\n"
        "that names the three files",
        file(&o.carrier), "a PATH"},
       {"--report", "FILE",
        "with --import: one row for each thing not carried\n"
        "or changed, as CSV",
        file(&o.report), "a FILE"}},
      "A RELATIVE file that is missing or cannot be used is a warning: the export\n"
      "is written without descent.\n"
      "\n"
      "Exit status of the export: 0 written; 1 the output could not be written, or\n"
      "it is one of the files read; 2 a wrong command line, or a common block that\n"
      "is damaged or cannot be read; 3 the NAME or MISC file cannot be used, or\n"
      "standard output cannot be written; 4 written, with a warning on standard\n"
      "error for each thing the export could not carry.\n"
      "Of --import: 0 everything carried; 1 a file could not be written or would\n"
      "be replaced without --force; 2 a wrong command line; 3 the GEDCOM file\n"
      "cannot be used, nothing written; 4 written, with what the files cannot hold\n"
      "counted on standard error.\n"};
  for (cli::Option& row : cli::family_option_rows(&o.files)) line.options.push_back(row);
  if (auto done = cli::parse_command_line(line, argc, argv)) return *done;
  if (!o.import.empty() && !o.output.empty()) {
    cli::print_error(kCommand, "--import writes the three files; -o is for the export");
    return cli::kExitUsage;
  }
  if (!o.import.empty() && o.private_export) {
    cli::print_error(kCommand, "--private is for the export");
    return cli::kExitUsage;
  }
  if (o.import.empty() && (o.force || !o.carrier.empty() || !o.report.empty())) {
    cli::print_error(kCommand, "--force, --carrier and --report go with --import");
    return cli::kExitUsage;
  }
  if (!o.import.empty()) return import(o);

  // Never over one of the files the export comes from, nor the carrier.
  platform::PosixFileSystem fs;
  family::FamilyNames names;
  if (const int refused = cli::names_for_output(kCommand, fs, o.files, o.output, &names))
    return refused;
  family::FamilyFiles family;
  std::vector<std::string> warnings;
  std::string error;
  if (family::load_family(fs, names, &family, &warnings, &error) != family::FamilyLoad::kLoaded) {
    cli::print_error(kCommand, error);
    return cli::kExitData;
  }
  gedcom::GedcomHeader header;
  const std::string stem = base_name(names.name);
  header.file = o.output.empty() ? stem.substr(0, stem.rfind('.')) + ".ged" : base_name(o.output);
  header.date = platform::SystemClock().now();
  header.version = std::string(cli::project_version());
  std::vector<char> hidden;
  if (o.private_export)
    hidden = family::living_persons(family, family::privacy_reference(family.update, header.date));
  // The export goes out as it is made, never held whole.
  cli::OutputWriter out(kCommand, fs, o.output);
  gedcom::write_gedcom(
      family, header, &warnings, [&](std::string_view piece) { out.add(piece); }, hidden);
  for (const std::string& w : warnings) cli::print_error(kCommand, w);

  if (const int failed = out.finish()) return failed;
  return warnings.empty() ? cli::kExitWritten : cli::kExitWarnings;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
