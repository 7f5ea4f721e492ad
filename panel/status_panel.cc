/*
 * Refreshes the three file rows of the main form and decides whether the index may be used. One
 * pass opens the NAME, MISC and INDEX files in that order, because the MISC open needs the stamp
 * from the NAME header. The form's named items are walked in sequence, so the order of the writes
 * decides which row a value lands in. The verdict comes last and works on the headers alone.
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
  // Both items are asked for even when the first turns out empty, so each file takes two steps
  // through the form.
  if (!form.next_named_item().empty())
    form.screen().write(base::date_text(date.year, date.month_day));
  if (!form.next_named_item().empty()) form.screen().write(base::count_text(count));
}

}  // namespace

IndexJudgement judge_index(const files::NameHeader& name, const files::MiscHeader* misc,
                           const files::IndexHeader* index) {
  IndexJudgement j;
  j.misc_ok = misc != nullptr;
  // A NAME file that failed to open also ends here, since its header is left with year 0.
  if (index == nullptr || name.update.year == 0) {
    j.fit = IndexFit::kNone;
  } else if (!(index->stamp == name.stamp)) {
    // The stamp is compared before the count, because counts of unrelated files say nothing about
    // each other.
    j.fit = IndexFit::kOtherNameFile;
  } else if (index->record_count != name.record_count) {
    j.fit = IndexFit::kPartial;
  } else {
    j.fit = IndexFit::kFits;
  }
  return j;
}

StatusRefresh status_refresh(forms::FormEngine& form, platform::FileSystem& fs, bool key_pressed,
                             StatusFiles* open_files) {
  const base::CommonBlock& common = form.common();
  StatusRefresh r;
  StatusFiles opened;
  // Going back to the first status item lets a later refresh overwrite the same rows.
  form.restart(forms::kStatusFirstItem, forms::kStatusItems);

  const std::string& name_file = common.file_name(base::kNameFileEntry);
  opened.name = files::open_name_file(fs, name_file);
  report_open_failure(form, DataFileKind::kName, opened.name.failure, name_file, key_pressed);
  r.name_ok = opened.name.status.ok();
  r.name = opened.name.header;
  write_values(form, r.name.update, r.name.record_count);

  const std::string& misc_file = common.file_name(base::kMiscFileEntry);
  opened.misc = files::open_misc_file(fs, misc_file, r.name.stamp);
  report_open_failure(form, DataFileKind::kMisc, opened.misc.failure, misc_file, key_pressed);
  r.misc_ok = opened.misc.status.ok();
  r.misc = opened.misc.header;
  write_values(form, r.misc.update, r.misc.record_count);

  // No failure report follows this open: a missing or damaged index shows only as a blank date and
  // a zero count.
  opened.index = files::read_index_header(fs, common.file_name(base::kIndexFileEntry));
  r.index_read = opened.index.status.ok();
  r.index = opened.index.header;
  write_values(form, r.index.creation, r.index.record_count);

  form.set_slot(base::kSlotNormal);
  r.judgement =
      judge_index(r.name, r.misc_ok ? &r.misc : nullptr, r.index_read ? &r.index : nullptr);
  bool partial_accepted = false;
  if (r.judgement.fit == IndexFit::kOtherNameFile) {
    forms::show_message(form, kMismatchColumn, kMismatchText, kMismatchLastColumn);
    forms::wait_any_key(form);
  } else if (r.judgement.fit == IndexFit::kPartial) {
    forms::show_message(form, kPartialColumn, kPartialText, kPartialLastColumn);
    partial_accepted = !forms::wait_any_key(form).is_char(platform::chr::kEsc);
  }
  // A fitting index blanks the line too, although it gave no warning; only kNone leaves the line
  // as it was.
  if (r.judgement.fit != IndexFit::kNone) forms::clear_message_line(form);
  r.index_usable = r.judgement.usable(partial_accepted);

  // The headers were already copied into the result, so moving the files out does not disturb it.
  if (open_files) *open_files = std::move(opened);
  return r;
}

}  // namespace panel
