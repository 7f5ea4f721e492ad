// The dialog of index creation on the main form (F3): each question on the
// message line, answered with one key; each failure as its message, waiting
// for one key; the progress report on rows 19 to 23, with the keyboard
// polled after every step of a long phase; and the closing line. The texts
// and their columns: create_messages.h.
#pragma once

#include "forms/form_engine.h"
#include "indexgen/create_dialog.h"
#include "platform/clock.h"

namespace indexgen {

class FormDialog final : public CreateDialog {
 public:
  FormDialog(forms::FormEngine& form, platform::Clock& clock) : form_(form), clock_(clock) {}

  std::optional<IndexKind> ask_kind() override;
  std::optional<bool> ask_substitution() override;
  std::optional<RelativeOrder> ask_grouping() override;
  bool choose_drive(long bytes, WorkFileMaker& make) override;
  bool failed(const CreateFailure& failure) override;
  void phase_started(Phase phase) override;
  void building_ended() override;
  bool interrupted(Phase phase, CountersText counters) override;
  void ended(platform::Outcome outcome) override;

 private:
  forms::FormEngine& form_;
  platform::Clock& clock_;
  IndexKind kind_ = IndexKind::kSorted;
};

}  // namespace indexgen
