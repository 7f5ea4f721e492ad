// The GEDCOM import: a family read from a GEDCOM file (gedcom_reader.h) as
// the bytes of the NAME, MISC and RELATIVE files, the inverse of the export
// (gedcom_export.h): export then import gives the same files back, apart
// from the file stamp and the dates of writing.
//
//   persons     one NAME record per INDI. The numbers of the export's
//               "@I<n>@" are kept when every INDI has one (each once);
//               otherwise persons are numbered in file order. Name: the
//               first NAME that is not of TYPE married; the surname between
//               its slashes (else SURN), the given names from GIVN (else
//               the rest of NAME), in code page 437: a letter the code page
//               lacks is transliterated, a name too long for its field cut,
//               both reported. "_SUBST N" sets the substitution block bit;
//               in a file another program wrote, a woman's own surname is
//               kept by it unless a NAME of TYPE married is what the
//               substitution gives her. SEX M, F, U; the export's NOTE
//               "Sex given as ..." gives its letter back. Birth from BIRT,
//               else CHR or BAPM; death from DEAT, else BURI or CREM (both
//               reported); the export's NOTEs give back the "?" and "!"
//               marks and a date whose month the export could not write;
//               a date that is not exact gets the "?" mark. REFN of TYPE
//               "ID number" is the ID number, otherwise the person number.
//   marriages   one MISC record per FAM with MARR or with two spouses, in
//               file order, or by the numbers of the export's "@F<m>@"; the
//               spouse written first (HUSB or WIFE) in the first spouse
//               field. A person's marriage number names the marriage whose
//               spouse's surname is the person's married NAME, otherwise
//               the person's last marriage.
//   descent     the parents of a child are the spouses of the families
//               whose CHIL (or the child's FAMC) names it; a person's
//               children are those of the families he or she is a spouse
//               of, family by family in file order, each in the order of the
//               family's CHIL lines. A link that would make someone his or
//               her own ancestor is left out and reported. A progenitor is
//               the first spouse (the husband before the wife) of a family
//               with children whose spouses have no parents in the file: a
//               tree for each, in the order of their person numbers, level
//               by level; a person met again in a tree gets a second entry
//               whose children are not followed.
//   limits      more than 32767 persons or marriages, more than 255
//               children of one person, or trees that need more than 32767
//               RELATIVE records are refused (Damaged, with what is over);
//               nothing is written then.
//
// What is not carried (places, sources, notes, other events and facts,
// further names, other records) and what is changed (transliterated or cut
// names, dates carried to the nearest the files hold, birth from a
// christening) is one ImportItem each, counted by kind for the summary.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "files/record_bytes.h"
#include "gedcom/gedcom_reader.h"
#include "platform/status.h"

namespace gedcom {

// UTF-8 text as code page 437, and whether that changed it (not all its
// characters kept as they stood). The command gives ICU's transliteration
// (collation::Folder::cp437_text).
using Cp437Text = std::function<std::string(std::string_view utf8, bool* changed)>;

struct ImportSettings {
  Cp437Text cp437;
  files::FileStamp stamp;  // the stamp of the three files
  files::DatePair update;  // the update date of the NAME and MISC headers
};

// One item that was not carried or was changed.
struct ImportItem {
  std::string record;  // "@I12@", "@F3@", "HEAD", or the record's tag
  std::string tag;     // "BIRT.PLAC", "NAME", "CHIL", ...
  std::string what;    // "not carried", "transliterated", "cut", "carried as ...
  std::string why;
  std::string kind;  // for the summary: "places", "sources", "notes", ...
};

struct ImportResult {
  std::vector<std::uint8_t> name, misc, relative;  // whole records
  int persons = 0;
  int marriages = 0;
  int trees = 0;
  std::vector<ImportItem> items;
  std::map<std::string, int> kinds;  // items counted by kind
};

// Builds the three files from `doc`. Damaged, with the reason, when the
// family is beyond what the files can hold, or the document holds no
// person; `out` is then of no use.
platform::Status import_family(const GedcomDocument& doc, const ImportSettings& settings,
                               ImportResult* out);

// The same straight from the bytes of a GEDCOM file, each record taken as
// the reader completes it (read_gedcom_records), so that no tree of the
// whole file is held. A file that is no GEDCOM file is the reader's
// Damaged status, with its reason also in `unreadable`.
platform::Status import_gedcom(std::string_view bytes, const ImportSettings& settings,
                               ImportResult* out, std::string* unreadable);
// The same, the bytes taken over: they are let go once read, before the
// three files are made, so that the file and the files are not held at once.
platform::Status import_gedcom(std::string&& bytes, const ImportSettings& settings,
                               ImportResult* out, std::string* unreadable);

// The report: a header row and one row per item, "record,tag,what,why".
std::string import_report_csv(const ImportResult& result);

}  // namespace gedcom
