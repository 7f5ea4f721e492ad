// What the listing reads for one INDEX entry: the entry's person number, the
// person's NAME record, the marriage record the person's marriage number
// names, and the spouse's surname when the husband's-surname substitution
// takes place.
//
// Data the system's files should never hold is met without failing and
// without reading outside a file:
//   - an entry that names no person (0, negative, beyond the NAME record
//     count) or whose record cannot be read: `found` is false, and the
//     line shows "Entry <i>: no person <p>" in its name column;
//   - a marriage number whose record the MISC file does not hold: read as an
//     empty marriage record (a blank marriage date, no spouse);
//   - a spouse number that names no person: no substitution.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/file_system.h"

namespace listing {

struct ListedPerson {
  long entry = 0;
  std::int16_t number = 0;                     // the person number the entry holds
  bool entry_read = false;                     // the entry itself could be read
  bool found = false;                          // it names a person whose record was read
  files::Person person;                        // valid when found
  bool married = false;                        // the marriage number is 1 or more
  files::DatePair marriage;                    // its marriage date (blank without a record)
  std::optional<std::string> husband_surname;  // the substitution takes place
};

// The open files of one report. The report reads on from the files that
// the status refresh opened and judged.
struct ReportFiles {
  files::NameFile* name = nullptr;
  files::MiscFile* misc = nullptr;  // may be without a file: no marriages
  platform::RecordFile* entries = nullptr;
  files::IndexHeader index;
};

// Reads INDEX entry `i` and what its line needs.
ListedPerson read_listed_person(const ReportFiles& files, long i);

// The name column's text for an entry that names no person.
std::string no_person_text(const ListedPerson& listed);

}  // namespace listing
