// vzfind: finds persons of the NAME file by name, and shows each with the
// marriages of the MISC file and the parents, children and trees the
// RELATIVE file gives.
//
//   vzfind [--common PATH] [--name FILE] [--misc FILE] [--relative-file FILE]
//          [--exact | --sounds-like | --dm | --soundex] [--csv] NAME...
//   vzfind [file options] [--csv] --id N | --person P
//
// Exit statuses: 0 found; 1 nothing found (said on standard error); 2 bad
// usage (an empty NAME too), or a common block that cannot be used; 3 the
// NAME or MISC file cannot be used.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/family_options.h"
#include "collation/unicode_text.h"
#include "family/family_dates.h"
#include "search/family_check.h"
#include "search/person_search.h"

namespace {

// Turns one command line into one search and prints its result. run collects the options into a
// SearchQuery through callbacks, checks that they ask for exactly one thing, and only then reads
// the family files. The person numbers found drive everything after that: the links are worked out
// for them, and their text or rows are gathered in one string and written at once. When there are
// none, nobody words the reason from the same query.
constexpr int kExitFound = 0;
constexpr int kExitNone = 1;

constexpr const char* kCommand = "vzfind";

// Why nothing was found, as the user asked.
std::string nobody(const search::SearchQuery& query, int persons) {
  // The tests run from person to ID to name, with 0 meaning not asked for; run lets only one of
  // the three through. With 120 persons, 500 and -3 both get the range "1 to 120", while 57 gets
  // the other message.
  if (query.person != 0) {
    const std::string p = std::to_string(query.person);
    return query.person < 1 || query.person > persons
               ? "no person " + p + ": the NAME file holds persons 1 to " + std::to_string(persons)
               : "no person " + p + ": the NAME file announces it but does not hold it";
  }
  if (query.id != 0) return "no person has the ID number " + std::to_string(query.id);
  const std::string name = "\"" + query.name + "\"";
  switch (query.match) {
    case search::NameMatch::kExact:
      return "no person's name matches " + name + " exactly";
    case search::NameMatch::kSoundex:
      return "no person's name sounds like " + name + " by American Soundex";
    case search::NameMatch::kDaitchMokotoff:
      return "no person's name sounds like " + name + " by Daitch-Mokotoff Soundex";
    // Leaves the switch for the plain wording at the end, which needs no mention of a way of
    // matching.
    case search::NameMatch::kFolded:
      break;
  }
  return "no person's name matches " + name;
}

}  // namespace

namespace {

int run(int argc, char** argv) {
  cli::FamilyOptions files;
  search::SearchQuery query;
  bool csv = false;
  // Counts options given, not different ways: --sounds-like with --dm makes 2 and is refused
  // below, though both set the same match.
  int ways = 0;
  std::vector<std::string> words;
  const auto match = [&](search::NameMatch way) {
    // way is copied because the parameter is gone once match returns; ways and query are locals of
    // run and outlive the parsing.
    return [&, way](std::string_view) {
      ++ways;
      query.match = way;
      return true;
    };
  };
  const auto number = [](int* out) {
    return [out](std::string_view v) {
      // The target is written only when the number parses. A 0 is accepted here but reads as not
      // given below, so --id 0 alone ends in the "is needed" message.
      const std::optional<int> n = cli::parse_number(v, -99999, 999999);
      if (n) *out = *n;
      return n.has_value();
    };
  };
  cli::CommandLine line{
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
       {"--exact", "", "whole words exactly as written", match(search::NameMatch::kExact)},
       {"--sounds-like", "", "", match(search::NameMatch::kDaitchMokotoff)},
       {"--dm", "",
        "by sound, Daitch-Mokotoff Soundex, made for Central\n"
        "and Eastern European names (Meyer finds Maier,\n"
        "Schwarz finds Szwarc)",
        match(search::NameMatch::kDaitchMokotoff)},
       {"--soundex", "", "by sound, American Soundex", match(search::NameMatch::kSoundex)},
       {"--id", "N", "the person whose ID number is N", number(&query.id), "a number"},
       {"--person", "P", "person number P", number(&query.person), "a number"},
       {"--csv", "", "one spreadsheet row per person",
        [&csv](std::string_view) { return csv = true; }}},
      "Each person is named by person number, name and ID number. A mark after a\n"
      "date (? ! @) is explained at the foot of the text.\n"
      "\n"
      "Exit status: 0 found; 1 nothing found (said on standard error); 2 a wrong\n"
      "command line, an empty NAME, or a common block that is damaged or cannot\n"
      "be read; 3 the NAME or MISC file cannot be used, or standard output cannot\n"
      "be written.\n",
      [&words](std::string_view word) {
        // Operands are only gathered here, and the empty string reports no objection; whether a
        // NAME is allowed depends on the other options, so that waits until all are parsed.
        words.emplace_back(word);
        return std::string();
      }};
  // The file options must join the table before it is parsed; their values land in files, which
  // read_family takes later.
  for (cli::Option& o : cli::family_option_rows(&files)) line.options.push_back(o);
  if (auto done = cli::parse_command_line(line, argc, argv)) return *done;
  const auto usage = [&line](const std::string& what) { return cli::usage_error(line, what); };
  if (ways > 1) return usage("choose one of --exact, --sounds-like (--dm), --soundex");
  // All the words together count as one request: "anna muller" gives 1, and adding --id 5 gives 2,
  // which is refused.
  const int asked = (words.empty() ? 0 : 1) + (query.id ? 1 : 0) + (query.person ? 1 : 0);
  if (asked == 0) return usage("a NAME, --id N or --person P is needed");
  if (asked > 1) return usage("a NAME, --id N and --person P go one at a time");
  if (ways > 0 && words.empty()) {
    return usage("--exact, --sounds-like (--dm) and --soundex are for a NAME");
  }
  std::string joined;
  // Joining with single spaces makes Muller, Anna typed without quotes the same query as "Muller,
  // Anna" in quotes.
  for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
  query.name = joined;
  // The first test spares --id and --person searches, whose name is rightly empty.
  if (!words.empty() && !search::name_has_words(query.name)) {
    return usage("the NAME is empty: give a surname, given names or both");
  }

  family::FamilyFiles family;
  if (const int failed = cli::read_family(kCommand, files, &family)) return failed;

  // The coder's functions hold a reference to folder, so it must live as long as coder is used.
  const collation::Folder folder;
  search::NameCoder coder;
  // Each operation comes in two forms because the files' names are in code page 437 and the typed
  // NAME is in UTF-8.
  coder.fold = [&](std::string_view cp437) { return folder.fold(cp437); };
  coder.fold_typed = [&](std::string_view utf8) { return folder.fold_utf8(utf8); };
  coder.letters = [&](std::string_view cp437) { return folder.letters(cp437); };
  coder.letters_typed = [&](std::string_view utf8) { return folder.letters_utf8(utf8); };
  const std::vector<int> found = search::find_persons(family, query, coder);
  const search::PersonLinks links(family, found);  // of those shown alone
  // With --csv the header row is written even when nobody is found.
  std::string out = csv ? search::person_csv_header() : std::string();
  bool marked = false;
  for (const int p : found) {
    out += csv ? search::person_csv_row(family, links, p) : search::person_text(family, links, p);
    marked = marked || search::person_text_marked(family, p);
  }
  if (!csv && marked) out += family::date_marks_note();
  // Written before the nothing-found message, so a failed write decides the exit status even when
  // the search found nobody.
  if (!cli::write_standard_output(kCommand, out)) return cli::kExitFiles;
  if (found.empty()) cli::print_error(kCommand, nobody(query, family.persons()));
  return found.empty() ? kExitNone : kExitFound;
}

}  // namespace

int main(int argc, char** argv) {
  return cli::run_command(kCommand, argc, argv, run);
}
