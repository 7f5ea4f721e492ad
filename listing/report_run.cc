/*
 * Streams the whole listing: run_report sends the heading, then reads, formats and sends one entry
 * at a time, and closes with the final page text. Run decides the page breaks and groups the bytes
 * for its GroupSender, which may hold them until a block is full. Esc at a pause and an abandoned
 * write while sending a line set the same stop flag, tested after each entry. Run keeps references
 * to the setup and the hooks, so both must outlive it.
 */
#include "listing/report_run.h"

#include <algorithm>

#include "listing/group_sender.h"
#include "listing/report_line.h"
#include "platform/cp437.h"

namespace listing {

namespace {

constexpr char kScreenLineEnd = '\r';

class Run {
 public:
  Run(const ReportSetup& setup, platform::OutputChannel& channel, ReportHooks& hooks)
      : setup_(setup),
        hooks_(hooks),
        sender_(channel, setup.block_bytes,
                [&hooks](const platform::Status& s) { return hooks.retry_write(s); }),
        heading_(heading_text(setup.layout, setup.margin)) {}

  // Line output: sends one line with the new-page group before it when the
  // line starts a page, then its line end, then looks at the keyboard. A
  // write given up sets the report key to Esc: the rest of the line's
  // output is skipped.
  void line_output(std::string line) {
    // Counted before the test, so the limit includes the current line. With a page length of 66
    // the limit is 59.4: the first page takes the heading and 58 entries, and the 59th entry
    // starts a new page.
    ++counter_;
    if (starts_new_page(counter_, setup_.page_length)) {
      counter_ = 1;
      if (setup_.mode == OutputMode::kDevice) {
        sender_.add(setup_.page_text);
        sender_.add(setup_.line_end);
        sender_.add(text(cut(heading_)));
        sender_.add(setup_.line_end);
      } else {
        sender_.add(text(cut(heading_)));
        sender_.add(std::string(1, kScreenLineEnd));
      }
      if (!sender_.end_group()) return abandon();
    }
    // Cut to the line width, or filled out to it with blanks, in place.
    line.resize(setup_.line_width, ' ');
    // Converted after the cut, because a character above ASCII takes several bytes in UTF-8 and
    // the line width counts characters.
    if (setup_.utf8_names) {
      sender_.add(platform::cp437_to_utf8(line));
    } else {
      sender_.add(line);
    }
    // The line and its line end are separate groups, so a write that fails in the line end does
    // not send the line again.
    if (!sender_.end_group()) return abandon();
    sender_.add(setup_.line_end);
    if (!sender_.end_group()) return abandon();
    if (hooks_.key_pressed()) {
      // The output so far reaches the device before the report waits.
      if (!sender_.flush()) return abandon();
      if (hooks_.pause()) stop_ = true;
    }
  }

  void end_of_report() {
    if (setup_.mode == OutputMode::kDevice && counter_ > 0 && !sender_.abandoned()) {
      sender_.add(setup_.page_text);
      sender_.end_group();
    }
    // Sends the last, partly filled block; the sender does not write it by itself when it is
    // destroyed.
    sender_.flush();
  }

  const std::string& heading() const { return heading_; }
  bool stop() const { return stop_; }
  int counter() const { return counter_; }
  const GroupSender& sender() const { return sender_; }

 private:
  void abandon() { stop_ = true; }

  std::string cut(const std::string& s) const {
    return s.substr(0, std::min<std::size_t>(s.size(), std::max(setup_.line_width, 0)));
  }
  std::string text(const std::string& s) const {
    return setup_.utf8_names ? platform::cp437_to_utf8(s) : s;
  }

  const ReportSetup& setup_;
  ReportHooks& hooks_;
  GroupSender sender_;
  std::string heading_;
  int counter_ = 0;
  bool stop_ = false;
};

}  // namespace

ReportSetup make_report_setup(OutputMode mode, const base::KeyList& key_list, int page_width,
                              int page_length, const std::string& line_end_text,
                              const std::string& page_text) {
  ReportSetup setup;
  setup.mode = mode;
  setup.layout = make_layout(key_list);
  setup.margin = left_margin(mode, page_width);
  setup.line_width = line_width(mode, setup.margin);
  setup.page_length = page_length;
  if (mode == OutputMode::kScreen) {
    setup.line_end = std::string(1, kScreenLineEnd);
    setup.block_bytes = 0;
  } else {
    setup.line_end = line_end_text;
    setup.page_text = page_text;
  }
  return setup;
}

ReportResult run_report(const ReportFiles& files, platform::OutputChannel& channel,
                        const ReportSetup& setup, ReportHooks& hooks) {
  Run run(setup, channel, hooks);
  ReportResult result;
  hooks.before_heading();
  run.line_output(print_line(run.heading()));
  hooks.line_done();
  hooks.after_heading();
  const long count = files.index.record_count;
  for (long i = 1; i <= count; ++i) {
    const ListedPerson listed = read_listed_person(
        files, i,
        [&hooks](ReportFile file, const platform::Status& s) { return hooks.retry_read(file, s); });
    hooks.listed(listed);
    run.line_output(person_line(setup.layout, setup.margin, listed));
    hooks.line_done();
    ++result.entries;
    // The entry's line has already been handed to the sender and counted by now, so the report
    // ends after it, not before.
    if (!listed.read_error.ok()) {
      result.read_error = listed.read_error;
      break;
    }
    if (run.stop()) break;
  }
  // Must precede the copying below: the final flush can add write calls and can still abandon the
  // output.
  run.end_of_report();
  result.line_counter = run.counter();
  result.stopped = run.stop();
  result.abandoned = run.sender().abandoned();
  result.writes = run.sender().writes();
  return result;
}

}  // namespace listing
