// What every phase of index creation works with: the dialog (questions,
// failures, progress), the files, the clock for the INDEX file's creation
// date and the memory budget for the sort keys. The F3 command builds one
// with its dialog on the main form (indexform/form_context.h); vzindex builds
// one with a dialog of its own.
#pragma once

#include "indexgen/create_dialog.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/memory_budget.h"

namespace indexgen {

struct Context {
  Context(CreateDialog& dialog, platform::FileSystem& files, platform::Clock& clock,
          platform::MemoryBudget& memory)
      : dialog(dialog), files(files), clock(clock), memory(memory) {}
  CreateDialog& dialog;
  platform::FileSystem& files;
  platform::Clock& clock;
  platform::MemoryBudget& memory;

  void report(Phase phase, long done, long total) const { dialog.progress(phase, done, total); }
};

}  // namespace indexgen
