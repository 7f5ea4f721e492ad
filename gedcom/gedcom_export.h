// The GEDCOM export: the persons of the NAME file, the marriages of the MISC
// file and the parent-child pairs of the RELATIVE trees as one GEDCOM 5.5.1
// file, lineage-linked, in UTF-8, for the genealogy programs of today.
//
// The files are read once into a FamilyFiles (read_persons, read_marriages,
// and the descent pairs from the RELATIVE walk), and write_gedcom() then
// writes the whole export from it in one linear pass, so that a read error
// never leaves half an export behind; it hands the text on in pieces, so
// that the export is never held whole.
//
//   persons     one INDI per person the NAME file holds, "@I<person>@"; the
//               name as every companion takes it (family/family_names.h),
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
//               to (family/family_links.h), otherwise "@L<parent>@", a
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
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "family/family_files.h"
#include "family/family_names.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/record_bytes.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace gedcom {

inline constexpr std::string_view kGedcomLineEnd = "\r\n";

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
std::string gedcom_text(const family::FamilyFiles& files, const GedcomHeader& header,
                        std::vector<std::string>* warnings, const std::vector<char>& hidden = {});

// The same export handed to `sink` in pieces of some 64 KiB, each ending
// at the end of a line, in order, so that it need not be held whole.
using GedcomSink = std::function<void(std::string_view)>;
void write_gedcom(const family::FamilyFiles& files, const GedcomHeader& header,
                  std::vector<std::string>* warnings, const GedcomSink& sink,
                  const std::vector<char>& hidden = {});

}  // namespace gedcom
