/*
 * Gathers the state of the files first, then puts it on the form and settles whether the index may
 * be used. read_file_status fills both the values and the opened files, whose failures select the
 * messages. The values go to the form's next named items, so the restart and the order NAME, MISC,
 * INDEX have to match the item table. Only for a partial index does a key press decide the
 * verdict.
 */
#include "panel/status_panel.h"

#include <string_view>

#include "base/common_block.h"
#include "base/format.h"
#include "forms/form_table.h"
#include "forms/message_line.h"
#include "panel/open_report.h"
#include "platform/keys.h"

namespace panel {

namespace {

constexpr int kMismatchColumn = 24;
constexpr int kMismatchLastColumn = 77;
constexpr std::string_view kMismatchText = "Index does not match Name file...";
constexpr int kPartialColumn = 32;
constexpr int kPartialLastColumn = 78;
constexpr std::string_view kPartialText = "Partial Index...";

// Writes a file's update date and record count at the next two named items
// (a date item, then a count item) in their own colours.
void write_values(forms::FormEngine& form, files::DatePair date, std::int16_t count) {
  // Each call moves on to another item, so both are made for every file, even one that failed to
  // open; otherwise later values would land in the wrong places.
  if (!form.next_named_item().empty())
    form.screen().write(base::date_text(date.year, date.month_day));
  if (!form.next_named_item().empty()) form.screen().write(base::count_text(count));
}

}  // namespace

StatusRefresh status_refresh(forms::FormEngine& form, platform::FileSystem& fs, bool key_pressed,
                             files::StatusFiles* open_files) {
  const base::CommonBlock& common = form.common();
  files::StatusFiles opened;
  StatusRefresh r;
  // Fills only the inherited part of the result; index_usable is set further down.
  static_cast<files::FileStatus&>(r) = files::read_file_status(
      fs,
      {common.file_name(base::kNameFileEntry), common.file_name(base::kMiscFileEntry),
       common.file_name(base::kIndexFileEntry)},
      &opened);
  form.restart(forms::kStatusFirstItem, forms::kStatusItems);

  report_open_failure(form, DataFileKind::kName, opened.name.failure,
                      common.file_name(base::kNameFileEntry), key_pressed);
  write_values(form, r.name.update, r.name.record_count);
  report_open_failure(form, DataFileKind::kMisc, opened.misc.failure,
                      common.file_name(base::kMiscFileEntry), key_pressed);
  write_values(form, r.misc.update, r.misc.record_count);
  write_values(form, r.index.creation, r.index.record_count);

  form.set_slot(base::kSlotNormal);
  bool partial_accepted = false;
  if (r.judgement.fit == files::IndexFit::kOtherNameFile) {
    forms::show_message(form, kMismatchColumn, kMismatchText, kMismatchLastColumn);
    forms::wait_any_key(form);
  } else if (r.judgement.fit == files::IndexFit::kPartial) {
    forms::show_message(form, kPartialColumn, kPartialText, kPartialLastColumn);
    partial_accepted = !forms::wait_any_key(form).is_char(platform::chr::kEsc);
  }
  // With kNone nothing is cleared, so an earlier message about a file can remain.
  if (r.judgement.fit != files::IndexFit::kNone) forms::clear_message_line(form);
  r.index_usable = r.judgement.usable(partial_accepted);

  // Comes last because the failures reported above are read from `opened`.
  if (open_files) *open_files = std::move(opened);
  return r;
}

}  // namespace panel
