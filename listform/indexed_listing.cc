#include "listform/indexed_listing.h"

#include <array>
#include <string>

#include "base/common_block.h"
#include "forms/message_line.h"
#include "listform/listing_messages.h"
#include "listform/output_choice.h"
#include "listform/report_scrollback.h"
#include "panel/open_report.h"

namespace listing {

namespace {

// The entries could not be had again after the refresh read the header.
constexpr int kEntriesMessageColumn = 25;

// The F4 command's side of the report: the keyboard, the message line and
// the screen cursor.
class CommandHooks final : public ReportHooks {
 public:
  CommandHooks(forms::FormEngine& form, const OpenedOutput& out) : form_(form), out_(out) {}

  void before_heading() override {
    // A device that is slow to take the report shows what the program is
    // doing meanwhile, not the prompt answered before.
    if (out_.mode == OutputMode::kDevice) {
      show_printing(form_);
      form_.console().present();
    }
    form_.screen().locate(1, 1);
    form_.screen().show_cursor(false);
  }

  void after_heading() override {
    show_printing(form_);
    form_.screen().locate(2, 1);
    form_.screen().show_cursor(false);
  }

  bool key_pressed() override { return !form_.console().poll_key().none(); }

  bool pause() override {
    const int row = form_.screen().row();
    const int col = form_.screen().col();
    show_waiting(form_);
    const platform::Key key = forms::wait_any_key(form_);
    const bool esc = key.is_char(platform::chr::kEsc);
    if (esc) {
      blank_waiting(form_);
    } else {
      show_printing(form_);
    }
    restore(row, col);
    return esc;
  }

  void line_done() override {
    if (out_.mode == OutputMode::kScreen) restore(form_.screen().row(), 1);
  }

  bool retry_read(ReportFile file, const platform::Status&) override {
    const int row = form_.screen().row();
    const int col = form_.screen().col();
    const base::CommonBlock& common = form_.common();
    const int entry = file == ReportFile::kIndex  ? base::kIndexFileEntry
                      : file == ReportFile::kName ? base::kNameFileEntry
                                                  : base::kMiscFileEntry;
    const platform::Key key = report_read_error(form_, common.file_name(entry));
    const bool esc = key.is_char(platform::chr::kEsc);
    if (!esc) show_printing(form_);
    restore(row, col);
    return !esc;
  }

  bool retry_write(const platform::Status&) override {
    const int row = form_.screen().row();
    const int col = form_.screen().col();
    const platform::Key key = report_write_error(form_, out_.device);
    const bool esc = key.is_char(platform::chr::kEsc);
    if (!esc) show_printing(form_);
    restore(row, col);
    return !esc;
  }

 private:
  void restore(int row, int col) {
    form_.screen().locate(row, col);
    form_.screen().show_cursor(false);
  }

  forms::FormEngine& form_;
  const OpenedOutput& out_;
};

std::string printer_text(const base::CommonBlock& common, int k) {
  return k < static_cast<int>(common.printer_texts.size()) ? common.printer_texts[k]
                                                           : std::string();
}

}  // namespace

ListingResult list_in_index_order(const ListingContext& c) {
  forms::FormEngine& form = c.form;
  const base::CommonBlock& common = form.common();
  ListingResult result;
  form.set_slot(base::kSlotNormal);

  if (c.index_creation_year == 0) {
    show_no_index(form);
    return result;
  }

  files::StatusFiles open;
  result.status = panel::status_refresh(form, c.files, c.key_pressed, &open);
  result.refreshed = true;
  // The INDEX file has gone or become unreadable since the last refresh: it
  // is as if none had been created.
  if (!result.status.index_read) {
    show_no_index(form);
    return result;
  }
  if (!result.status.index_usable) return result;

  // The entries are read with 2-byte records from the file whose header
  // the refresh judged, whatever has since come under its name.
  const std::string& index_name = common.file_name(base::kIndexFileEntry);
  platform::Status entries_status;
  std::unique_ptr<platform::RecordFile> entries =
      files::open_index_entries(open.index, &entries_status);
  open.index.file.reset();
  if (!entries) {
    forms::show_message(form, kEntriesMessageColumn, panel::unable_to_open_text(index_name));
    forms::wait_any_key(form);
    forms::clear_message_line(form);
    return result;
  }

  const auto inputs = files::listing_inputs(common, c.carrier);
  OpenedOutput out = choose_and_open_output(form, c.output, c.files, inputs);
  if (out.mode == OutputMode::kCancelled) {
    result.outcome = platform::Outcome::kCancelled;
    return result;
  }

  ReportSetup setup =
      make_report_setup(out.mode, result.status.index.key_list, c.page_width, c.page_length,
                        printer_text(common, 3), printer_text(common, 4));
  if (out.mode == OutputMode::kDevice) setup.block_bytes = c.block_bytes;
  ReportFiles files{&open.name, &open.misc, entries.get(), result.status.index};
  CommandHooks hooks(form, out);
  // What scrolls off the screen is kept, to be read back at the end.
  if (out.on_screen) form.screen().keep_scrolled_rows(true);
  result.report = run_report(files, *out.channel, setup, hooks);

  // An abandoned output is dropped (a print job is cancelled, a file keeps
  // its old contents) rather than closed, so that half a report is not
  // printed. So is a report that the user ended with Esc or that a read
  // error cut short; on a device what was sent stays.
  const bool job_cancelled =
      result.report.stopped && !result.report.abandoned && out.channel->print_job();
  platform::Status closed;
  if (result.report.abandoned || result.report.stopped || !result.report.read_error.ok()) {
    out.channel->abandon();
  } else {
    closed = out.channel->close();
  }
  if (!closed.ok()) {
    report_write_error(form, out.device);
    result.report.abandoned = true;
  }
  if (out.on_screen) {
    ReportScrollBack back(form.screen());
    show_end_of_report(form, [&back](const platform::Key& key) { return back.take(key); });
    form.screen().keep_scrolled_rows(false);
  } else {
    const std::string job = job_cancelled ? std::string(kJobCancelled)
                            : closed.ok() ? out.channel->job()
                                          : std::string();
    show_end_of_report(form, {}, job);
  }

  if (result.report.abandoned || !result.report.read_error.ok()) {
    result.outcome = platform::Outcome::kFailed;
  } else if (result.report.stopped) {
    result.outcome = platform::Outcome::kCancelled;
  } else {
    result.outcome = platform::Outcome::kCompleted;
  }
  if (out.on_screen) {
    form.set_slot(base::kSlotNormal);
    form.screen().clear();
    result.screen_report = true;
  }
  return result;
}

}  // namespace listing
