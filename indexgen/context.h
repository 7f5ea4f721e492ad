// What every phase of index creation works with: the dialog (questions,
// failures, progress), the files, the clock for the INDEX file's creation
// date and the memory budget for the sort keys. The F3 command builds one
// on the main form; vzindex builds one with a dialog of its own.
#pragma once

#include <memory>

#include "indexgen/create_dialog.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/memory_budget.h"

namespace forms {
class FormEngine;
}

namespace indexgen {

struct Context {
  Context(CreateDialog& dialog, platform::FileSystem& files, platform::Clock& clock,
          platform::MemoryBudget& memory)
      : dialog(dialog), files(files), clock(clock), memory(memory) {}
  // On the main form: the F3 dialog on `form` (form_dialog.h).
  Context(forms::FormEngine& form, platform::FileSystem& files, platform::Clock& clock,
          platform::MemoryBudget& memory);

 private:
  std::shared_ptr<CreateDialog> owned_;  // the F3 dialog a form's context made

 public:
  CreateDialog& dialog;
  platform::FileSystem& files;
  platform::Clock& clock;
  platform::MemoryBudget& memory;

  void report(Phase phase, long done, long total) const { dialog.progress(phase, done, total); }
};

}  // namespace indexgen
