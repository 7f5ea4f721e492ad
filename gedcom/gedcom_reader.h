// The GEDCOM reader: the text of a GEDCOM file, in whatever character set
// and line end another genealogy program wrote it, as a tree of lines in
// UTF-8, and a GEDCOM date value as the date the NAME and MISC files can
// hold. The import (gedcom_import.h) makes the family's files from it.
//
//   bytes      a byte order mark (UTF-8, UTF-16 LE or BE) is taken and
//              dropped; without one the bytes are read as the "1 CHAR" line
//              of the header declares them (UTF-8, UNICODE, ANSEL, ASCII,
//              ANSI as Windows-1252, IBMPC as code page 437; another name
//              as ANSI, or as UTF-8 when the bytes are that); bytes that
//              contradict the declaration are read as what they are (valid
//              UTF-8 as UTF-8, other 8-bit bytes as Windows-1252), and
//              `problems` says so. ANSEL's combining marks, written before
//              their letter, come after it and are composed with it where
//              Unicode has the precomposed letter. A UTF-16 file without
//              its mark is known by its zero bytes
//   lines      "LEVEL [@XREF@] TAG [VALUE]", ended by CR LF, LF or CR (or
//              LF CR, a blank line between), leading blanks allowed, levels
//              0 to 99; CONC and CONT are joined into the value of the line
//              above them (CONT as a line feed) and are not children. An
//              escaped "@" is undone: every "@@" of a 5.5 or 5.5.1 value,
//              the leading one of a 7.0 value (the version of the header's
//              GEDC VERS)
//   tree       records are the level-0 lines; each line's children are the
//              lines of the next level below it, up to the next line of its
//              own level or above. A level that jumps by more than one, or
//              a line that cannot be read, is a problem and is skipped with
//              what hangs below it; user-defined (_TAG) and unknown lines
//              are kept like any other. The TRLR record is the last: what
//              follows it is one problem; a file without it (cut short)
//              gives what was read and a problem
//
// Every problem names the line number of the file it was met at (0 for the
// character set); past 1000 of them one last problem gives how many more.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/record_bytes.h"
#include "platform/status.h"

namespace gedcom {

struct GedcomLine {
  int level = 0;
  std::string xref;   // "@I1@" as written, or empty
  std::string tag;    // "INDI", "_MARNM", ...
  std::string value;  // UTF-8, CONC and CONT joined; a pointer stays "@F2@"
  int line_number = 0;
  std::vector<GedcomLine> children;

  // The first child with `tag`, or null.
  const GedcomLine* child(std::string_view tag) const;
};

struct GedcomProblem {
  int line_number = 0;  // 0: the file as a whole
  std::string text;
};

struct GedcomDocument {
  std::vector<GedcomLine> records;  // the level-0 lines, HEAD and TRLR among them
  std::string declared_charset;     // as "1 CHAR" gives it; empty when absent
  std::string read_charset;         // what the bytes were read as: "UTF-8", "UTF-16LE", ...
  std::vector<GedcomProblem> problems;
};

// Reads the whole file text. Ok whenever a GEDCOM file could be made out
// (what could not be read is in `problems`); Damaged when it is none (no
// HEAD record first, or no line that can be read).
platform::Status read_gedcom(std::string_view bytes, GedcomDocument* out);

// The same, handing each record to `record` as soon as it is complete (the
// next level-0 line, TRLR or the end of the file) instead of keeping it in
// `out->records`, which stays empty: a caller that keeps only what it takes
// from each record holds one record's tree at a time. HEAD comes first.
using GedcomRecordSink = std::function<void(GedcomLine&&)>;
platform::Status read_gedcom_records(std::string_view bytes, GedcomDocument* out,
                                     const GedcomRecordSink& record);

// A GEDCOM date value as the files can hold it.
struct GedcomDate {
  files::DatePair date;  // not recorded() when nothing could be carried
  // Whether the date is not exact (ABT, EST, CAL, BEF, AFT, BET ... AND,
  // FROM ... TO, INT, a dual year): the import gives it the mark the
  // export writes a NOTE for. The export's own NOTEs of the "?" and "!"
  // marks belong to the event, not to the value: the import reads them.
  bool uncertain = false;
  // Empty when the value was carried exactly; otherwise what was done, for
  // the import's report ("ABT 1850 carried as 1850, marked uncertain", "date
  // phrase not carried", "French republican calendar not carried").
  std::string change;
};

// The exact forms ("12 MAR 1850", "MAR 1850", "1850", and the export's
// phrases of a date without a year or with a day past its month's end,
// "(12 MAR)", "(31 FEB 1850)") are carried as they are; the words are read
// in any case. ABT, EST, CAL, BEF, AFT, TO, FROM and INT give their date,
// marked uncertain; BET ... AND and FROM ... TO what the two dates have in
// common (the month, or the year), otherwise the earlier one; a dual year
// ("1750/51") the later year, marked uncertain. A Julian date is carried as
// written, with a change saying so. Not carried: any other calendar, a
// year before the common era or past 32767, a phrase, and what is not a
// date.
GedcomDate read_gedcom_date(std::string_view value);

}  // namespace gedcom
