// What index creation asks of its caller and tells it: which kind of index,
// the substitution, the drive of the SORT workfile, the grouping of a
// relative index, each failure, the progress and the end. Index creation
// decides; the dialog only answers and shows. The F3 command answers on the
// main form with the keys (indexform/form_dialog.h), vzindex from its
// command line without any console.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/data_file.h"
#include "files/output_guard.h"
#include "platform/status.h"

namespace indexgen {

enum class IndexKind { kSorted, kRelative };

enum class RelativeOrder { kGenerations, kFamilies };

// The long steps of index creation, in the order they run. A relative
// index has only the ordering and the writing.
enum class Phase { kBuilding, kReading, kSorting, kMerging, kWriting, kOrdering };

// The counters of a running phase, made only when they are shown: a
// callable of the caller's frame, called at most once per call it is
// passed to.
class CountersText {
 public:
  template <class F>
  CountersText(const F& f)  // NOLINT(google-explicit-constructor): a lambda at the call
      : object_(&f), call_([](const void* o) { return (*static_cast<const F*>(o))(); }) {}
  std::string operator()() const { return call_(object_); }

 private:
  const void* object_;
  std::string (*call_)(const void*);
};

// Which file a failure is about.
enum class FailedFile { kName, kMisc, kRelative, kWorkFile, kIndex, kMemory };

// One failure of index creation. `status` names the file and says why, in
// words of no screen; the other fields say what kind of failure it is.
struct CreateFailure {
  enum class What {
    kNoRecords,     // the NAME file holds no record
    kOpen,          // the file could not be opened or read (`open`: why)
    kNoMemory,      // too little memory for the sort keys (`hi_index` filled)
    kWorkFile,      // the work file could not be made, read or written
    kIndexRefused,  // the INDEX file would land on `input`
    kIndexWrite,    // the INDEX file could not be written
  };
  What what = What::kOpen;
  FailedFile file = FailedFile::kName;
  platform::Status status;
  std::string file_name;  // the name as given (the work file: "X:$ORTWORK")
  files::OpenFailure open = files::OpenFailure::kUnreadable;
  int hi_index = 0;
  files::InputKind input = files::InputKind::kName;
};

class CreateDialog {
 public:
  virtual ~CreateDialog() = default;

  // The kind of index; nothing: the creation is given up (Esc).
  virtual std::optional<IndexKind> ask_kind() = 0;
  // Whether wives are filed under their husbands' surnames; nothing: Esc.
  virtual std::optional<bool> ask_substitution() = 0;
  // The grouping of a relative index; nothing: Esc.
  virtual std::optional<RelativeOrder> ask_grouping() = 0;

  // The drive of the SORT workfile of `bytes` bytes. `make(letter)` makes
  // the work file there and says how that went (a failure names the file);
  // the dialog asks until one is made (true) or gives up (false).
  class WorkFileMaker {
   public:
    virtual ~WorkFileMaker() = default;
    virtual std::optional<CreateFailure> make(char drive) = 0;
  };
  virtual bool choose_drive(long bytes, WorkFileMaker& make) = 0;

  // A failure. The answer matters only where the creation could go on (too
  // little memory: true tries again with fewer keys in memory; the INDEX
  // file not written: false keeps the status panel as it is): false means
  // the user gave up (Esc).
  virtual bool failed(const CreateFailure& failure) = 0;

  // `phase` begins; it ends with the next one, with ended() or with a
  // failure.
  virtual void phase_started(Phase phase) = 0;
  // The building phase is over (in every outcome).
  virtual void building_ended() {}
  // `done` of `total` steps of `phase`; called now and then, not per step.
  virtual void progress(Phase, long /*done*/, long /*total*/) {}
  // Asked after every step of a long phase: true stops the phase (Esc).
  // `counters` says where the phase is, for a dialog that shows it.
  virtual bool interrupted(Phase phase, CountersText counters) = 0;

  // The creation ran to the end of its phases: kCompleted (the INDEX file
  // was written), kCancelled or kFailed.
  virtual void ended(platform::Outcome outcome) = 0;
};

// Progress shown elsewhere than on the form (the batch command's bar).
class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  // `done` of `total` steps of `phase`; called now and then, not per step.
  virtual void progress(Phase phase, long done, long total) = 0;
};

// The long steps between two calls of progress().
inline constexpr long kObserverStride = 1024;

// A data file (NAME, MISC, RELATIVE) that could not be opened or read.
CreateFailure open_failure(FailedFile file, std::string_view name, files::OpenFailure why,
                           const platform::Status& s);

// The status of a failure on `file_name`: `status` as it came, with the
// file's name proper in front unless it starts with it already.
platform::Status naming_file(std::string_view file_name, const platform::Status& status);

}  // namespace indexgen
