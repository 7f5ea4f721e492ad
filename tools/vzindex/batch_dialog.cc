/*
 * Turns the parsed Answers into replies for index creation, with failure_ as the only state these
 * methods change and the progress calls passed on to a bar if one is attached.
 */
#include "tools/vzindex/batch_dialog.h"

namespace vzindex {

using indexgen::CreateFailure;

std::optional<indexgen::IndexKind> BatchDialog::ask_kind() {
  return answers_.relative ? indexgen::IndexKind::kRelative : indexgen::IndexKind::kSorted;
}

std::optional<indexgen::RelativeOrder> BatchDialog::ask_grouping() {
  return answers_.families ? indexgen::RelativeOrder::kFamilies
                           : indexgen::RelativeOrder::kGenerations;
}

// One drive only: the one the command line names.
bool BatchDialog::choose_drive(long /*bytes*/, WorkFileMaker& make) {
  const std::optional<CreateFailure> failure = make.make(answers_.drive);
  // Recorded through failed(), so an earlier failure stays the reported one.
  if (failure) failed(*failure);
  return !failure;
}

bool BatchDialog::failed(const CreateFailure& failure) {
  if (!failure_) failure_ = failure;
  return false;
}

namespace {

std::string_view phase_name(indexgen::Phase phase) {
  // Indexed by the numeric value of Phase, so the order must match the enum and values must stay
  // within 0 to 4.
  static constexpr std::string_view kNames[] = {"building", "reading", "sorting", "merging",
                                                "writing"};
  return kNames[static_cast<int>(phase)];
}

}  // namespace

void BatchDialog::progress(indexgen::Phase phase, long done, long total) {
  // bar_ stays null until follow_with() is called, as with --quiet.
  if (bar_) bar_->progress(phase_name(phase), done, total);
}

}  // namespace vzindex
