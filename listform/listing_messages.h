// The indexed listing's texts on the message line (row 25), each with the
// columns it is written in (blanks before it from column 1, blanks after it
// up to the last column), and the waits that go with them.
//
//   text                                   from  blank to  shown
//   "Index File has not been Created..."   23    —         no index known
//   "ENTER  (1)SCREEN  (2)PRINTER"         26    71        the output prompt
//   "Opening file <device>"                31    78        while opening
//   "Unable to open file <device>..."      26    71        the open failed
//   "Unable to open file <file>..."        26    71        a read of the
//                                                          INDEX, NAME or
//                                                          MISC file failed
//   "Printing INDEXED Listing"             28    —         while listing
//   "WAITING..."                           35    71        the pause
//   "Error writing to <device>..."         28    78        a write failed
//   "END of REPORT..."                     32    78        the end
//   "Print job <job>"                      51    78        beside it, after
//                                                          a report that
//                                                          the print spooler
//                                                          took as a job
//   "Print job cancelled"                  51    78        beside it, after
//                                                          a report to the
//                                                          print spooler
//                                                          ended with Esc
//
// "—": the text alone is written, over a message line that is blank.
#pragma once

#include <functional>
#include <string_view>

#include "files/output_guard.h"
#include "forms/form_engine.h"
#include "platform/keys.h"

namespace listing {

inline constexpr std::string_view kNoIndexText = "Index File has not been Created...";
inline constexpr std::string_view kOutputPrompt = "ENTER  (1)SCREEN  (2)PRINTER";
inline constexpr std::string_view kPrintingText = "Printing INDEXED Listing";
inline constexpr std::string_view kWaitingText = "WAITING...";
inline constexpr std::string_view kEndOfReportText = "END of REPORT...";
// In the place of the job's name when the user ended a report to the print
// spooler: its job was cancelled.
inline constexpr std::string_view kJobCancelled = "cancelled";

// "No index": the text, one key, then columns 23–78 blanked.
void show_no_index(forms::FormEngine& form);

void show_output_prompt(forms::FormEngine& form);
void blank_output_prompt(forms::FormEngine& form);  // columns 26–71
void show_opening(forms::FormEngine& form, std::string_view device);
// The error beep, "Unable to open file <device>...", one key.
void report_unable_to_open(forms::FormEngine& form, std::string_view device);
// The error beep, "Cannot write <device>: it is the NAME File..." (the
// text of files/output_guard.h), one key.
void report_refusal(forms::FormEngine& form, std::string_view device, files::InputKind input);

void show_printing(forms::FormEngine& form);
void show_waiting(forms::FormEngine& form);
void blank_waiting(forms::FormEngine& form);  // columns 35–44

// "Error writing to <device>...", one key, the message line blanked; the key
// is returned.
platform::Key report_write_error(forms::FormEngine& form, std::string_view device);

// The error beep, "Unable to open file <file>..." for a data file whose
// read failed during the report, one key, the message line blanked; the
// key is returned.
platform::Key report_read_error(forms::FormEngine& form, std::string_view file);

// "END of REPORT...", one key, then columns 32–49 blanked. Keys that
// `taken` takes (the scroll keys of a report on the screen) are not that
// key: the message waits on. With a `job` (the spooler's name for the print
// job, or kJobCancelled) "Print job <job>" stands beside it for as long, cut
// to column 78, and is blanked with it.
void show_end_of_report(forms::FormEngine& form,
                        const std::function<bool(const platform::Key&)>& taken = {},
                        std::string_view job = {});

}  // namespace listing
