// The listing of F4 without the form, as vzlist writes it to one channel:
//
//   report   byte for byte what F4 sends to the listing device: printer
//            texts 1, 2 and 3, the heading, one line per INDEX entry with
//            its line end (printer text 3), page breaks (printer texts 4
//            and 3 and the heading again), printer text 4 at the end; the
//            names in UTF-8 instead of code page 437 when asked
//   CSV      csv_export.h's header and a row per person, in 64 KiB blocks
//
// Nobody answers: a failed write ends the output (the channel is abandoned:
// a print job is dropped), a failed read ends the listing after what was
// sent. Entries that name no person the NAME file
// holds are counted (the report shows "Entry <i>: no person <p>" in their
// place, the CSV leaves them out), so that the caller can say that the
// listing is not complete.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/file_status.h"
#include "listing/report_data.h"
#include "platform/output_channel.h"
#include "platform/status.h"

namespace listing {

struct BatchListing {
  bool csv = false;
  bool utf8_names = false;  // the report's names (the CSV is UTF-8 always)
  int page_width = 0;
  int page_length = 0;
  std::vector<std::string> printer_texts;  // of the common block, from text 0
};

struct BatchResult {
  platform::Status write_error;  // the output failed; nothing more was sent
  platform::Status read_error;   // a data file failed; the listing ended there
  long entries = 0;              // INDEX entries gone through
  long left_out = 0;             // of them, those that named no person
  std::string job;               // the print spooler's name for the job, if any
  bool marked = false;           // the report shows a mark after a date
};

// Lists `files` (its spouses are read for the CSV) into `channel`, then
// closes it (or abandons it after a failed write); `left_out` hears of each entry that names no
// person.
BatchResult write_batch_listing(ReportFiles files, platform::OutputChannel& channel,
                                const BatchListing& how,
                                const std::function<void(const ListedPerson&)>& left_out = {});

// Why the files that read_file_status judged cannot be listed, without
// --partial for a partial index: the NAME or MISC file (`data`), or the
// INDEX file, with the reason to tell: the first file that stands in the
// way, named, and what is wrong with it. The names are those of the common
// block as the user wrote them; `why` holds why each open failed (the
// statuses' reasons, without the file). Nothing when the index can be
// listed.
struct BatchRefusal {
  bool data = false;
  std::string text;
};
struct BatchNames {
  std::string name, misc, index;
};
std::optional<BatchRefusal> batch_refusal(const files::FileStatus& status, const BatchNames& names,
                                          const BatchNames& why, bool partial);

// The title line of the listing's PDF: the NAME file, its update date, the
// index kind and its keys, and wives filed under their husbands' surnames.
std::string batch_title(const std::string& name_file, const files::FileStatus& status);

}  // namespace listing
