// The dialog of the batch command: every question is answered from the
// command line, nothing is shown and nothing is waited for. The first
// failure is kept as the reason the index was not made, and the creation
// is given up there; a progress bar may follow the phases.
#pragma once

#include <optional>
#include <string>

#include "cli/progress_bar.h"
#include "indexgen/create_dialog.h"

namespace vzindex {

struct Answers {
  bool relative = false;
  bool substitution = false;
  bool families = false;
  char drive = 'C';
};

class BatchDialog final : public indexgen::CreateDialog {
 public:
  explicit BatchDialog(const Answers& answers) : answers_(answers) {}
  void follow_with(cli::ProgressBar* bar) { bar_ = bar; }

  // The first failure, if any.
  const std::optional<indexgen::CreateFailure>& failure() const { return failure_; }

  std::optional<indexgen::IndexKind> ask_kind() override;
  std::optional<bool> ask_substitution() override { return answers_.substitution; }
  std::optional<indexgen::RelativeOrder> ask_grouping() override;
  bool choose_drive(long bytes, WorkFileMaker& make) override;
  bool failed(const indexgen::CreateFailure& failure) override;
  void phase_started(indexgen::Phase) override {}
  void progress(indexgen::Phase phase, long done, long total) override;
  bool interrupted(indexgen::Phase, indexgen::CountersText) override { return false; }
  void ended(platform::Outcome) override {}

 private:
  Answers answers_;
  cli::ProgressBar* bar_ = nullptr;
  std::optional<indexgen::CreateFailure> failure_;
};

}  // namespace vzindex
