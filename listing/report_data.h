// What the listing reads for one INDEX entry: the entry's person number, the
// person's NAME record, the marriage record the person's marriage number
// names, and the spouse's surname when the husband's-surname substitution
// takes place.
//
// Data the system's files should never hold is met without failing and
// without reading outside a file:
//   - an entry that names no person (0, negative, beyond the NAME record
//     count) or whose record cannot be read: `found` is false, and the
//     line shows "Entry <i>: no person <p>" in its name column; an entry
//     the INDEX file does not hold shows "Entry <i>: missing" (and one
//     whose read was given up "Entry <i>: unreadable");
//   - a marriage number whose record the MISC file does not hold: read as an
//     empty marriage record (a blank marriage date, no spouse);
//   - a spouse number that names no person: no substitution.
//
// The headers' record counts are taken as stored, so an entry, a person or
// a marriage within its count may still be missing from its file (the file
// ends before it): it is met the same way, as data that names nothing.
//
// A read that fails for another reason (an error of the disk) is offered
// to `retry`, which may read it again (true) or give up (false). A read
// given up leaves the entry as far as it was read, with `read_error` set.
#pragma once

#include <cstdint>
#include <functional>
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
  // The other spouse of the marriage the person's record names (0: none);
  // the spouse's record when it was read (ReportFiles::spouses, or the
  // substitution) and names a person.
  std::int16_t spouse = 0;
  std::optional<files::Person> spouse_person;
  platform::Status read_error;  // a failed read that was given up
};

// The three files of a report, for what a failed read names.
enum class ReportFile { kIndex, kName, kMisc };

// Whether a failed read of `file` is to be repeated.
using ReadRetry = std::function<bool(ReportFile file, const platform::Status& status)>;

// The open files of one report. The report reads on from the files that
// the status refresh opened and judged.
struct ReportFiles {
  files::NameFile* name = nullptr;
  files::MiscFile* misc = nullptr;  // may be without a file: no marriages
  platform::RecordFile* entries = nullptr;
  files::IndexHeader index;
  // Read each person's spouse too (the CSV shows the spouse's name).
  bool spouses = false;
};

// Reads INDEX entry `i` and what its line needs. Without `retry` a failed
// read is given up at once.
ListedPerson read_listed_person(const ReportFiles& files, long i, const ReadRetry& retry = {});

// The name column's text for an entry that names no person.
std::string no_person_text(const ListedPerson& listed);

}  // namespace listing
