// The indexed listing's report stream: the heading, one line per INDEX entry
// and the page breaks, sent through an output channel. The same run serves
// the F4 command, which watches the keyboard and the message line through
// its hooks, and the vzlist command, which has neither.
//
// What goes out, in this order (layout and widths: report_layout.h):
//
//   the first heading   the heading in the print line, cut to the line width
//                       (with its trailing blanks), then the line end
//   per INDEX entry     the person's print line cut to the line width, then
//                       the line end
//   a new page          before the line that starts it: on the device
//                       printer texts 4 and 3, the heading cut to the line
//                       width at its own length, printer text 3; on the
//                       screen the heading cut to 79 characters and CR
//   the end             on the device, printer text 4, once any line was
//                       counted and unless the output was abandoned
//
// The line end is printer text 3 on the device and CR (code 13) on the
// screen. Printer texts are sent unchanged; with `utf8_names` the heading
// and the lines (not the printer texts) are sent as UTF-8 instead of code
// page 437.
#pragma once

#include <cstddef>
#include <string>

#include "listing/report_data.h"
#include "listing/report_layout.h"
#include "platform/output_channel.h"
#include "platform/status.h"

namespace listing {

// Large blocks for a device or file; the screen takes every group at once.
inline constexpr std::size_t kDeviceBlockBytes = 64 * 1024;

struct ReportSetup {
  OutputMode mode = OutputMode::kDevice;
  ReportLayout layout;
  int margin = 0;
  int line_width = 0;
  int page_length = 0;
  std::string line_end;   // printer text 3, or CR on the screen
  std::string page_text;  // printer text 4 (the device only)
  std::size_t block_bytes = kDeviceBlockBytes;
  bool utf8_names = false;
};

// The setup for `mode` from the page settings and the printer texts.
ReportSetup make_report_setup(OutputMode mode, const base::KeyList& key_list, int page_width,
                              int page_length, const std::string& line_end_text,
                              const std::string& page_text);

// What the run asks of its caller. The defaults are those of a run without
// a keyboard: no key is ever pressed and a failed write abandons the output.
class ReportHooks {
 public:
  virtual ~ReportHooks() = default;
  virtual void before_heading() {}
  virtual void after_heading() {}
  // After each line's output: whether a key was pressed (it is taken).
  virtual bool key_pressed() { return false; }
  // The pause after a key: true when the report is to end (Esc).
  virtual bool pause() { return false; }
  // After each line, sent or not.
  virtual void line_done() {}
  // A write failed: true sends the failed group again, false abandons.
  virtual bool retry_write(const platform::Status&) { return false; }
  // A read of `file` failed (not for want of data, report_data.h): true
  // reads it again, false ends the report after this entry.
  virtual bool retry_read(ReportFile, const platform::Status&) { return false; }
  // Each listed entry, for a caller that wants to know about it.
  virtual void listed(const ListedPerson&) {}
};

struct ReportResult {
  long entries = 0;      // INDEX entries listed
  int line_counter = 0;  // lines counted on the last page
  bool stopped = false;  // the report key became Esc
  bool abandoned = false;
  long writes = 0;  // write calls to the channel
  // A failed read that was given up; the report ended after its entry.
  platform::Status read_error;
};

ReportResult run_report(const ReportFiles& files, platform::OutputChannel& channel,
                        const ReportSetup& setup, ReportHooks& hooks);

}  // namespace listing
