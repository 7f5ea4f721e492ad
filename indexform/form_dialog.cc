/*
 * Turns index creation's questions, failures and progress into screen text and single key presses.
 * Each question shows its prompt, waits for a key and maps it to an answer, Esc becoming an empty
 * optional or false; in interrupted Esc gives true instead. The kind picked in ask_kind stays in
 * kind_, sorted by default, and phase_started reads it later to place the writing text, so the
 * question has to come before that phase.
 */
#include "indexform/form_dialog.h"

#include <string>

#include "base/common_block.h"
#include "base/format.h"
#include "base/work_texts.h"
#include "forms/message_line.h"
#include "indexform/create_messages.h"
#include "indexform/progress_report.h"
#include "panel/open_report.h"
#include "platform/keys.h"

namespace indexgen {

using platform::Key;

namespace {

bool is_esc(const Key& k) {
  return k.is_char(platform::chr::kEsc);
}

Key ask(forms::FormEngine& form, const Message& m) {
  forms::show_message(form, m.column, m.text);
  return forms::wait_any_key(form);
}

// A message followed by the file's name and "...", then one key.
Key show_named(forms::FormEngine& form, const Message& m, std::string_view name) {
  forms::show_message(form, m.column, std::string(m.text) + std::string(name) + "...");
  return forms::wait_any_key(form);
}

panel::DataFileKind data_file_kind(FailedFile file) {
  switch (file) {
    case FailedFile::kMisc:
      return panel::DataFileKind::kMisc;
    case FailedFile::kRelative:
      return panel::DataFileKind::kRelative;
    default:
      return panel::DataFileKind::kName;
  }
}

}  // namespace

// Only '2' means relative; any other key but Esc, Enter included, means sorted. Esc returns before
// kind_ is assigned, so the earlier kind stands.
std::optional<IndexKind> FormDialog::ask_kind() {
  form_.set_slot(base::kSlotNormal);
  const Key kind = ask(form_, kSelectPrompt);
  if (is_esc(kind)) {
    forms::clear_message_line(form_);
    return std::nullopt;
  }
  // The substitution question takes the line over from the Select prompt.
  kind_ = kind.is_char('2') ? IndexKind::kRelative : IndexKind::kSorted;
  if (kind_ == IndexKind::kRelative) forms::clear_message_line(form_);
  return kind_;
}

// Esc abandons the question, a character that folds to Y is yes, and everything else, keys that
// are no characters included, is no.
std::optional<bool> FormDialog::ask_substitution() {
  const Key answer = ask(form_, kSubstitutePrompt);
  forms::clear_message_line(form_);
  if (is_esc(answer)) return std::nullopt;
  return answer.is_char() && base::fold_key(answer.code) == 'Y';
}

// Any key except Esc and '1' means families, and the prompt is still on the line on return.
std::optional<RelativeOrder> FormDialog::ask_grouping() {
  const Key key = ask(form_, kGroupByPrompt);
  if (is_esc(key)) return std::nullopt;
  return key.is_char(kGenerationsKey) ? RelativeOrder::kGenerations : RelativeOrder::kFamilies;
}

// Asks until make succeeds or Esc is pressed. The prompt is drawn again on every pass because a
// failure message may have replaced it.
bool FormDialog::choose_drive(long bytes, WorkFileMaker& make) {
  const std::string prompt = std::string(kDrivePrompt.text) +
                             base::decimal_text(static_cast<int>(bytes)) + " " +
                             std::string(kDrivePromptUnit);
  for (;;) {
    forms::show_message(form_, kDrivePrompt.column, prompt);
    const Key key = forms::wait_any_key(form_);
    if (is_esc(key)) return false;
    // A key that is no character becomes 0, which falls outside A to Z and so gets the beep.
    const int folded = key.is_char() ? base::fold_key(key.code) : 0;
    if (folded < 'A' || folded > 'Z') {
      form_.error_beep();
      continue;
    }
    // An empty result means success. What failed returns is not used here, so after a failure
    // message even Esc leads back to the drive question, where another Esc gives up.
    if (const auto failure = make.make(static_cast<char>(folded))) {
      failed(*failure);  // then the drive is asked again
      continue;
    }
    forms::clear_message_line(form_);
    return true;
  }
}

// Returns false only when Esc answered the message; an open or work file failure gives true
// whatever the key.
bool FormDialog::failed(const CreateFailure& f) {
  using What = CreateFailure::What;
  const bool no_space = f.status.code() == platform::Status::Code::kNoSpace;
  switch (f.what) {
    case What::kNoRecords:
      form_.set_slot(base::kSlotNormal);
      return !is_esc(ask(form_, kNoRecords));
    case What::kOpen:
      panel::report_open_failure(form_, data_file_kind(f.file), f.open, f.file_name, true);
      return true;
    case What::kNoMemory:
      // The bracket opened in kNoMemory is closed here: a hi_index of 1200 ends the line with
      // (HiIndex=1200)...
      return !is_esc(show_named(form_, kNoMemory, base::decimal_text(f.hi_index) + ")"));
    case What::kWorkFile:
      show_named(form_, no_space ? kNoSpace : kWorkFileError, f.file_name);
      return true;
    case What::kIndexRefused: {
      form_.error_beep();
      forms::show_message(form_, files::kRefusalColumn,
                          files::refusal_message(f.file_name, f.input));
      const Key key = forms::wait_any_key(form_);
      forms::clear_message_line(form_);
      return !is_esc(key);
    }
    case What::kIndexWrite: {
      form_.error_beep();
      Key key;
      if (no_space) {
        key = show_named(form_, kNoSpace, platform::name_proper(f.file_name));
        forms::clear_message_line(form_);
      } else {
        forms::show_message(form_, kUnableColumn, panel::unable_to_open_text(f.file_name), 0,
                            kUnableColumn);
        key = forms::wait_any_key(form_);
        forms::blank_message_columns(form_, kUnableColumn, kUnableLastColumn);
      }
      return !is_esc(key);
    }
  }
  return true;
}

void FormDialog::phase_started(Phase phase) {
  switch (phase) {
    case Phase::kBuilding:
      show_report_heading(form_);
      show_phase_line(form_, clock_, kBuildingLine);
      break;
    case Phase::kReading:
      show_phase_line(form_, clock_, kReadingLine);
      break;
    case Phase::kSorting:
      show_phase_line(form_, clock_, kSortingLine);
      break;
    case Phase::kMerging:
      break;  // part of the sorting line
    case Phase::kWriting:
      // A sorted index has its phase line on row 23; for a relative one the same text goes on the
      // message line from column 30.
      if (kind_ == IndexKind::kSorted) {
        show_phase_line(form_, clock_, kWritingLine);
      } else {
        forms::show_message(form_, kRelativeWritingColumn, kWritingLine.text,
                            kRelativeWritingLastColumn);
      }
      break;
    case Phase::kOrdering:
      forms::show_message(form_, kProcessingRelative.column, kProcessingRelative.text);
      break;
  }
}

void FormDialog::building_ended() {
  forms::clear_message_line(form_);
}

// Returns false at once when no key is waiting, so counters is called only after a press and an
// undisturbed phase builds no text. In the writing and ordering phases a key shows nothing, but
// Esc still gives true.
bool FormDialog::interrupted(Phase phase, CountersText counters) {
  const Key key = form_.console().poll_key();
  if (key.none()) return false;
  // Other keys are swallowed; the relative ordering shows no counters.
  if (phase == Phase::kBuilding) {
    show_detail_line(form_, clock_, kBuildingDetail, counters());
  } else if (phase == Phase::kReading) {
    show_detail_line(form_, clock_, kReadingDetail, counters());
  } else if (phase == Phase::kSorting || phase == Phase::kMerging) {
    show_detail_line(form_, clock_, kSortingDetail, counters());
  }
  return is_esc(key);
}

void FormDialog::ended(platform::Outcome outcome) {
  // Taken before the wait, so the closing line tells when the work ended and not when the key was
  // pressed. The report stays readable until that key.
  const std::string stamp = stamp_now(clock_);
  form_.set_slot(base::kSlotNormal);
  // Every outcome but kCompleted, a failure too, reads as interrupted.
  const Message& m = outcome == platform::Outcome::kCompleted ? kCompleteText : kInterruptedText;
  forms::show_message(form_, m.column, std::string(m.text) + stamp + "...");
  forms::wait_any_key(form_);
  forms::blank_message_columns(form_, 1, kFinalBlankLastColumn);
  clear_report(form_);
}

}  // namespace indexgen
