// The F4 command: lists the NAME file in the order of the INDEX file, on
// the screen or on the listing device, one line per person.
//
//   1. No index known to the last status refresh (its creation year is 0):
//      "Index File has not been Created...", no report.
//   2. The status refresh runs again. An INDEX header it cannot read (the
//      file has gone or become unreadable since) ends the command with
//      "Index File has not been Created..."; an index it finds unusable
//      ends it after the refresh's own warnings.
//   3. The output is chosen and opened (output_choice.h).
//   4. The report runs (report_run.h): "Printing INDEXED Listing" on the
//      message line; any key pauses it ("WAITING..."), a key goes on, Esc
//      ends it after the current person; a failed write shows "Error
//      writing to <device>...", where Esc abandons the output and any other
//      key sends the failed group again. A read of the INDEX, NAME or MISC
//      file that fails (not one that finds no record: report_data.h) shows
//      "Unable to open file <file>...", where Esc ends the report after
//      this entry and any other key reads it again.
//   5. The output is closed; a close that fails (a spooler command that
//      ended badly, data a device never took) shows "Error writing to
//      <device>..." and waits for a key. Then "END of REPORT...", where
//      after a report on the screen the scroll keys read the report back
//      (report_scrollback.h) until another key is pressed.
//   6. After a report on the screen the screen is cleared, and the caller
//      draws the whole main form again.
//
// The command sees the program through this context only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/form_engine.h"
#include "listing/report_run.h"
#include "panel/status_panel.h"
#include "platform/file_system.h"
#include "platform/output_channel.h"
#include "platform/status.h"

namespace listing {

struct ListingContext {
  forms::FormEngine& form;  // the console and the common block
  platform::FileSystem& files;
  platform::OutputOpener& output;
  int page_width = 0;
  int page_length = 0;
  bool key_pressed = false;  // a key was pressed at the main menu
  // The INDEX creation year that the last status refresh found.
  std::int16_t index_creation_year = 0;
  // The block size for a device or file.
  std::size_t block_bytes = kDeviceBlockBytes;
  // The common block's carrier, which the listing is never written over
  // (nor over the data files); empty: none.
  std::string_view carrier = {};
};

struct ListingResult {
  platform::Outcome outcome = platform::Outcome::kFailed;
  // The command ran a status refresh; `status` is what it found.
  bool refreshed = false;
  panel::StatusRefresh status;
  // The report went to the screen, which is now cleared: the main form is
  // to be drawn again.
  bool screen_report = false;
  ReportResult report;
};

ListingResult list_in_index_order(const ListingContext& context);

}  // namespace listing
