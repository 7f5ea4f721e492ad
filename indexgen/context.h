// What every phase of index creation works with: the main form (prompts,
// messages, the progress report), the files, the clock for the time stamps
// and the memory budget for the sort keys. The F3 command builds one from
// the program's state; the batch command builds one of its own.
#pragma once

#include <string_view>

#include "forms/form_engine.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/memory_budget.h"

namespace indexgen {

// The long steps of index creation, for an observer that shows progress
// elsewhere than on the form (the batch command's bar).
enum class Phase { kBuilding, kReading, kSorting, kMerging, kWriting };

class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  // `done` of `total` steps of `phase`; called now and then, not per step.
  virtual void progress(Phase phase, long done, long total) = 0;
};

struct Context {
  forms::FormEngine& form;
  platform::FileSystem& files;
  platform::Clock& clock;
  platform::MemoryBudget& memory;
  ProgressObserver* observer = nullptr;

  void report(Phase phase, long done, long total) const {
    if (observer) observer->progress(phase, done, total);
  }
};

// Steps between two calls of the observer.
inline constexpr long kObserverStride = 1024;

// "Insufficient Space in <file>...": a drive too full for the SORT workfile
// or for the new INDEX file.
inline constexpr int kNoSpaceColumn = 23;
inline constexpr std::string_view kNoSpace = "Insufficient Space in ";

}  // namespace indexgen
