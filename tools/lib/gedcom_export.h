// The GEDCOM export: the persons of the NAME file, the marriages of the MISC
// file and the parent-child pairs of the RELATIVE trees as one GEDCOM 5.5.1
// file, lineage-linked, in UTF-8, for the genealogy programs of today.
//
// The files are read once into a FamilyFiles (read_persons, read_marriages,
// and the descent pairs from the RELATIVE walk), and gedcom_text() then
// writes the whole export from it in one linear pass, so that a read error
// never leaves half an export behind.
//
//   persons     one INDI per person the NAME file holds, "@I<person>@"; the
//               name as every companion takes it (tools/lib/family_names.h),
//               and for a wife whom the listing's substitution gives her
//               husband's surname a second NAME of TYPE married with it;
//               "_SUBST N" when the substitution block bit is set; SEX M, F
//               or U (any other letter: U, and a NOTE keeps the letter),
//               BIRT and DEAT with their DATE, the ID number as REFN with
//               TYPE
//   dates       "12 MAR 1850", "MAR 1850", "1850"; a month outside 1 to 12
//               is not recorded, and neither is the day that goes with it:
//               the year is kept, a NOTE of the event keeps the date as the
//               file records it, and a warning says so; a year of 0 or less
//               is not recorded. A date without a year,
//               or with a day past the end of its month, is a date phrase
//               "(12 MAR)". The marks "?" and "!" of the NAME file become a
//               NOTE of the event: the files say only that the date carries
//               the mark, not what it means, and a qualifier (ABT, EST)
//               would change the date itself for every program that reads it
//   marriages   one FAM per MISC record that names at least one person the
//               NAME file holds, "@F<marriage>@": the woman ("F") is WIFE and
//               the other HUSB; with both or neither "F" the first spouse
//               field is HUSB and the other WIFE. A spouse number that names
//               nobody is left out (with a warning). MARR with its DATE, or
//               "MARR Y" when the date is not recorded
//   descent     every pair (parent, child) of persons the NAME file holds:
//               the family of the parent's marriage that the child belongs
//               to (tools/lib/family_links.h), otherwise "@L<parent>@", a
//               family of that parent alone; where the dates could not
//               decide, a NOTE of the child says so. A child has one family:
//               of its parents' pairs the first whose marriage the dates
//               decided, else the first; a parent who is no spouse of that
//               family loses the link (with a warning). A pair of a person
//               with itself, a child that is a spouse of that family, and a
//               link that would close a loop of descent (someone his own
//               ancestor) are left out, with a warning; of a loop only the
//               link that closes it, in the trees' order
//
// Every pointer names a record of the export, and every link is written on
// both sides (FAMS with HUSB/WIFE, FAMC with CHIL). Lines end in CR LF and
// are far below the 255 characters the standard allows. Two exports of the
// same files differ only in the header's DATE and TIME (and its FILE when
// the output has another name).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/record_bytes.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "tools/lib/family_names.h"

namespace tools {

inline constexpr std::string_view kGedcomLineEnd = "\r\n";

// One parent-child pair of a descent tree, as person numbers.
struct ParentChild {
  int parent = 0;
  int child = 0;
  bool operator==(const ParentChild&) const = default;
};

// What the files hold, read once. Index 0 of both vectors is not used.
struct FamilyFiles {
  // person[p] for p = 1 to the NAME record count; empty where the file does
  // not hold the record.
  std::vector<std::optional<files::Person>> person;
  // marriage[m] for m = 1 to the MISC record count; empty where not held.
  std::vector<std::optional<files::Marriage>> marriage;
  // The parent-child pairs of all trees, in tree order (repeats allowed).
  std::vector<ParentChild> descent;
  // Every entry of the trees walked whole: {tree, person as stored}, in
  // tree order (repeats allowed), and whether the RELATIVE file was read.
  std::vector<std::pair<int, int>> tree_members;
  bool trees_read = false;
  // The NAME file's update date.
  files::DatePair update;

  int persons() const { return person.empty() ? 0 : static_cast<int>(person.size()) - 1; }
  bool holds(int p) const {
    return p >= 1 && p < static_cast<int>(person.size()) && person[p].has_value();
  }
};

// Reads every person record the NAME file announces into `out->person`. A
// record the file does not hold is skipped with one warning for each run of
// them; any other read failure is returned.
platform::Status read_persons(files::NameFile& name, FamilyFiles* out,
                              std::vector<std::string>* warnings);
// The same for the marriage records of the MISC file.
platform::Status read_marriages(files::MiscFile& misc, FamilyFiles* out,
                                std::vector<std::string>* warnings);

// The names of the three files, as the common block gives them.
struct FamilyNames {
  std::string name;
  std::string misc;
  std::string relative;
};

enum class FamilyLoad {
  kLoaded,    // all three files read (what they lack is in the warnings)
  kUnusable,  // the NAME or MISC file cannot be used, or a read failed: `error`
};

// Opens and reads the NAME and MISC files; `stamp` is the NAME file's.
FamilyLoad load_people(platform::FileSystem& fs, const FamilyNames& names, FamilyFiles* out,
                       std::vector<std::string>* warnings, std::string* error,
                       files::FileStamp* stamp);

// "FILE: reason", the file named once (by its name proper).
std::string file_message(const std::string& name, const platform::Status& s);

// Opens and reads the NAME and MISC files (load_people) and the descent pairs of the
// RELATIVE file. A RELATIVE file that is missing or unusable adds a warning
// and leaves the descent empty; a tree that breaks the layout is left out
// with a warning. `error` is "FILE: reason" for kUnusable.
FamilyLoad load_family(platform::FileSystem& fs, const FamilyNames& names, FamilyFiles* out,
                       std::vector<std::string>* warnings, std::string* error);

struct GedcomHeader {
  std::string file;  // HEAD FILE: the export's file name (printable ASCII is kept)
  platform::LocalTime date;
  std::string version;  // HEAD SOUR VERS
};

// The whole export. What cannot be exported as the files give it (a spouse
// or a tree person who names nobody, a link left out) adds one line to
// `warnings`.
//
// `hidden` (per person number, as living_persons gives it; empty: nobody)
// names the persons written as living are shown to others: named "Living",
// without given names, dates, date marks or a married name, and the
// marriages of a hidden spouse without their dates (hide_living). A wife
// whose husband is hidden has no married name either: it would be his
// surname. Links, sexes and ID numbers are written as without it, the
// families decided from the dates the files record.
std::string gedcom_text(const FamilyFiles& files, const GedcomHeader& header,
                        std::vector<std::string>* warnings, const std::vector<char>& hidden = {});

// Writes `text` as the file `target`: beside it under a temporary name, then
// renamed over it, so that a failure leaves the old file as it was. `target`
// is a name given on a command line: the file is created or replaced under
// exactly that name, never under a namesake in another case.
platform::Status write_export(platform::FileSystem& fs, std::string_view target,
                              std::string_view text);

// The surname the listing's substitution gives a wife: her husband's, the
// spouse of the marriage her own record names. Empty when it does not apply.
std::string married_surname(const FamilyFiles& files, int p);

// A date pair as a GEDCOM date value: "12 MAR 1850", "MAR 1850", "1850", a
// date phrase "(12 MAR)"; empty when nothing usable is recorded.
std::string gedcom_date(files::DatePair date);

}  // namespace tools
