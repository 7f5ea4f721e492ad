// vzfind: finds persons of the NAME file by name, and shows each with the
// marriages of the MISC file and the parents, children and trees the
// RELATIVE file gives.
//
//   vzfind [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]
//          [--exact | --sounds-like | --dm | --soundex] [--csv] NAME...
//   vzfind [file options] [--csv] --id N | --person P
//
// Exit statuses: 0 found; 1 nothing found; 2 bad usage, or a common block
// that cannot be used; 3 the NAME or MISC file cannot be used.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collation/unicode_text.h"
#include "platform/command_line.h"
#include "tools/lib/family_options.h"
#include "tools/lib/person_search.h"

namespace {

constexpr int kExitFound = 0;
constexpr int kExitNone = 1;

constexpr const char* kCommand = "vzfind";

}  // namespace

int main(int argc, char** argv) {
  tools::FamilyOptions files;
  tools::SearchQuery query;
  bool csv = false;
  int ways = 0;
  std::vector<std::string> words;
  const auto match = [&](tools::NameMatch way) {
    return [&, way](std::string_view) {
      ++ways;
      query.match = way;
      return true;
    };
  };
  const auto number = [](int* out) {
    return [out](std::string_view v) {
      const std::optional<int> n = platform::parse_number(v, -99999, 999999);
      if (n) *out = *n;
      return n.has_value();
    };
  };
  platform::CommandLine line{
      kCommand,
      "usage: vzfind [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]\n"
      "              [--exact | --sounds-like | --dm | --soundex] [--csv] NAME...\n"
      "       vzfind [file options] [--csv] --id N | --person P\n",
      "Finds persons by name and shows each: person number, name, sex, the dates\n"
      "with their marks, each marriage with its date and spouse, the parents and\n"
      "children the trees give, and the trees the person is in.\n"
      "\n"
      "NAME is a surname, given names or both: \"Muller\", \"Muller, Anna\" (surname,\n"
      "given names) or \"anna muller\" (every word in any part of the name).\n",
      23,
      {{"(default)", "",
        "whole words, case and accents aside (Muller finds\n"
        "M\xC3\xBCller and MULLER)",
        nullptr},
       {"--exact", "", "whole words exactly as written", match(tools::NameMatch::kExact)},
       {"--sounds-like", "", "", match(tools::NameMatch::kDaitchMokotoff)},
       {"--dm", "",
        "by sound, Daitch-Mokotoff Soundex, made for Central\n"
        "and Eastern European names (Meyer finds Maier,\n"
        "Schwarz finds Szwarc)",
        match(tools::NameMatch::kDaitchMokotoff)},
       {"--soundex", "", "by sound, American Soundex", match(tools::NameMatch::kSoundex)},
       {"--id", "N", "the person whose ID number is N", number(&query.id), "a number"},
       {"--person", "P", "person number P", number(&query.person), "a number"},
       {"--csv", "", "one spreadsheet row per person",
        [&csv](std::string_view) { return csv = true; }}},
      "Exit status: 0 found; 1 nothing found; 2 a wrong command line, or a common\n"
      "block that is damaged or cannot be read; 3 the NAME or MISC file cannot be\n"
      "used.\n",
      [&words](std::string_view word) {
        words.emplace_back(word);
        return std::string();
      }};
  for (platform::Option& o : tools::family_option_rows(&files)) line.options.push_back(o);
  if (auto done = platform::parse_command_line(line, argc, argv)) return *done;
  const auto usage = [&](const std::string& what) {
    return platform::usage_error(kCommand, what, line.usage);
  };
  if (ways > 1) return usage("choose one of --exact, --sounds-like (--dm), --soundex");
  const int asked = (words.empty() ? 0 : 1) + (query.id ? 1 : 0) + (query.person ? 1 : 0);
  if (asked == 0) return usage("a NAME, --id N or --person P is needed");
  if (asked > 1) return usage("a NAME, --id N and --person P go one at a time");
  if (ways > 0 && words.empty()) {
    return usage("--exact, --sounds-like (--dm) and --soundex are for a NAME");
  }
  std::string joined;
  for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
  query.name = joined;

  tools::FamilyFiles family;
  if (const int failed = tools::read_family(kCommand, files, &family)) return failed;

  const collation::Folder folder;
  tools::NameCoder coder;
  coder.fold = [&](std::string_view cp437) { return folder.fold(cp437); };
  coder.fold_typed = [&](std::string_view utf8) { return folder.fold_utf8(utf8); };
  coder.letters = [&](std::string_view cp437) { return folder.letters(cp437); };
  coder.letters_typed = [&](std::string_view utf8) { return folder.letters_utf8(utf8); };
  const std::vector<int> found = tools::find_persons(family, query, coder);
  const tools::PersonLinks links(family);
  std::string out = csv ? tools::person_csv_header() : std::string();
  for (const int p : found)
    out += csv ? tools::person_csv_row(family, links, p) : tools::person_text(family, links, p);
  if (!tools::write_standard_output(kCommand, out)) return tools::kExitFiles;
  return found.empty() ? kExitNone : kExitFound;
}
