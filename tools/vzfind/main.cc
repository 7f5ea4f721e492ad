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
#include <cstdlib>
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
constexpr const char* kUsage =
    "usage: vzfind [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]\n"
    "              [--exact | --sounds-like | --dm | --soundex] [--csv] NAME...\n"
    "       vzfind [file options] [--csv] --id N | --person P\n";
constexpr const char* kHelp =
    "usage: vzfind [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]\n"
    "              [--exact | --sounds-like | --dm | --soundex] [--csv] NAME...\n"
    "       vzfind [file options] [--csv] --id N | --person P\n"
    "       vzfind --help | --version\n"
    "\n"
    "Finds persons by name and shows each: person number, name, sex, the dates\n"
    "with their marks, each marriage with its date and spouse, the parents and\n"
    "children the trees give, and the trees the person is in.\n"
    "\n"
    "NAME is a surname, given names or both: \"Muller\", \"Muller, Anna\" (surname,\n"
    "given names) or \"anna muller\" (every word in any part of the name).\n"
    "\n"
    "  (default)            whole words, case and accents aside (Muller finds\n"
    "                       M\xC3\xBCller and MULLER)\n"
    "  --exact              whole words exactly as written\n"
    "  --sounds-like, --dm  by sound, Daitch-Mokotoff Soundex, made for Central\n"
    "                       and Eastern European names (Meyer finds Maier,\n"
    "                       Schwarz finds Szwarc)\n"
    "  --soundex            by sound, American Soundex\n"
    "  --id N               the person whose ID number is N\n"
    "  --person P           person number P\n"
    "  --csv                one spreadsheet row per person\n"
    "  --common PATH        the common block carrier (default: VORUZAZ_COMMON;\n"
    "                       without one, the usual file names)\n"
    "  --name FILE, --misc FILE, --relative-file FILE\n"
    "                       the data files (default: the common block's names)\n"
    "\n"
    "Exit status: 0 found; 1 nothing found; 2 a wrong command line, or a common\n"
    "block that is damaged or cannot be read; 3 the NAME or MISC file cannot be\n"
    "used.\n";

int usage(const std::string& what) {
  return platform::usage_error(kCommand, what, kUsage);
}

bool whole_number(std::string_view text, int* out) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("-0123456789") != text.npos)
    return false;
  *out = std::atoi(std::string(text).c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto answered = platform::answer_help_or_version(argc, argv, kCommand, kHelp))
    return *answered;
  tools::FamilyOptions files;
  tools::SearchQuery query;
  bool csv = false;
  int ways = 0;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const tools::OptionTaken taken = tools::take_family_option(argc, argv, &i, &files);
    if (taken == tools::OptionTaken::kTaken) continue;
    if (taken == tools::OptionTaken::kNeedsValue) return usage(std::string(arg) + " needs a value");
    if (arg == "--exact" || arg == "--sounds-like" || arg == "--dm" || arg == "--soundex") {
      ++ways;
      query.match = arg == "--exact"     ? tools::NameMatch::kExact
                    : arg == "--soundex" ? tools::NameMatch::kSoundex
                                         : tools::NameMatch::kDaitchMokotoff;
    } else if (arg == "--id" || arg == "--person") {
      int n = 0;
      if (i + 1 >= argc || !whole_number(argv[i + 1], &n)) {
        return usage(std::string(arg) + " needs a number");
      }
      ++i;
      (arg == "--id" ? query.id : query.person) = n;
    } else if (arg == "--csv") {
      csv = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown option " + std::string(arg));
    } else {
      words.emplace_back(arg);
    }
  }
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
  const tools::FamilyLinks links(family);
  std::string out = csv ? tools::person_csv_header() : std::string();
  for (const int p : found)
    out += csv ? tools::person_csv_row(family, links, p) : tools::person_text(family, links, p);
  if (!tools::write_standard_output(kCommand, out)) return tools::kExitFiles;
  return found.empty() ? kExitNone : kExitFound;
}
