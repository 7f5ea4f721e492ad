/*
 * Sizes the key store to the free memory and fills it slot by slot, starting over with a smaller
 * capacity when the budget refuses a slot. The phases share the SortEngine: start() gives it N and
 * the key length, allocate() the capacity, and the drive question and the failure report read
 * their figures back from it. A completed run leaves the engine filled for the reading phase.
 */
#include "indexgen/build_index_array.h"

#include <string>

#include "base/work_texts.h"
#include "indexgen/phase_counters.h"
#include "indexgen/work_file.h"

namespace indexgen {

using platform::Outcome;

namespace {

// Makes the work file on the drive the dialog names.
class Maker final : public CreateDialog::WorkFileMaker {
 public:
  Maker(const Context& c, SortEngine& e) : c_(c), e_(e) {}
  std::optional<CreateFailure> make(char drive) override { return create_work_file(c_, e_, drive); }

 private:
  const Context& c_;
  SortEngine& e_;
};

// The drive, until a work file was made (true) or the dialog gave up.
bool ask_drive(const Context& c, SortEngine& e) {
  // Bytes for the keys that stay outside memory: 150 persons, a capacity of 100 and 31-byte keys
  // ask for 50 × 31 = 1550.
  Maker maker(c, e);
  return c.dialog.choose_drive(static_cast<long>(e.persons() - e.capacity()) * e.key_size(), maker);
}

// Too little memory; false when the dialog gives up.
bool report_no_memory(const Context& c, const SortEngine& e) {
  CreateFailure f;
  f.what = CreateFailure::What::kNoMemory;
  f.file = FailedFile::kMemory;
  f.hi_index = e.hi_index();
  f.status = platform::Status::NoSpace("sort memory: room for " + std::to_string(e.hi_index()) +
                                       " of " + std::to_string(e.persons()) + " keys of " +
                                       std::to_string(e.key_size()) + " bytes");
  return c.dialog.failed(f);
}

enum class Fill { kFilled, kNoMemory, kCancelled };

Fill fill_keys(const Context& c, SortEngine& e) {
  for (int j = 1; j <= e.capacity(); ++j) {
    if (!e.take_slot()) return Fill::kNoMemory;
    if (j % kObserverStride == 0) c.report(Phase::kBuilding, j, e.capacity());
    if (c.dialog.interrupted(Phase::kBuilding,
                             [&] { return building_counters(j, c.memory.free_bytes()); })) {
      return Fill::kCancelled;
    }
  }
  return Fill::kFilled;
}

}  // namespace

// With 31-byte keys each counts as 35: 10000 free bytes leave a room of 4000, which gives 114 of
// 150 keys. A room one byte short of n keys still rounds up to n.
long memory_capacity(long free_bytes, int n, int key_size) {
  const long per_key = key_size + kBytesPerKeyBesidesKey;
  if (free_bytes - per_key * n >= kMemoryReserve) return n;
  const long room = free_bytes - kMemoryReserve;
  // Integer division truncates toward zero, so the rounding below would not suit a negative room;
  // the caller treats any result of 0 or below as failure.
  if (room <= 0) return room / per_key;  // 0 or below
  return (2 * room + per_key) / (2 * per_key);
}

Outcome build_index_array(const Context& c, SortEngine& e, int n, int key_size) {
  c.dialog.phase_started(Phase::kBuilding);

  e.start(n, key_size);
  const long free_bytes = c.memory.free_bytes();

  long m = memory_capacity(free_bytes, n, key_size);
  Outcome outcome = Outcome::kCompleted;
  bool reported = false;  // the memory message was shown for this capacity
  for (;;) {
    if (m <= 0) {
      if (!reported) report_no_memory(c, e);
      outcome = Outcome::kFailed;
      break;
    }
    if (!e.allocate(m)) {
      // The top of the loop turns this into kFailed, and reports it unless a message was already
      // shown.
      m = -1;  // not even the array itself: nothing more to try
      continue;
    }
    if (e.uses_work_file() && !ask_drive(c, e)) {
      outcome = Outcome::kCancelled;
      break;
    }
    const Fill fill = fill_keys(c, e);
    if (fill == Fill::kFilled) break;
    if (fill == Fill::kCancelled) {
      outcome = Outcome::kCancelled;
      break;
    }
    const int filled = e.hi_index();
    e.release();
    if (!report_no_memory(c, e)) {
      outcome = Outcome::kCancelled;
      break;
    }
    reported = true;
    // 120 filled slots give a retry with 70; 50 or fewer give 0 or below, which ends the loop
    // without a second message.
    m = static_cast<long>(filled) - kSlotsGivenUp;
  }
  c.dialog.building_ended();
  // After a refused slot this can be the second release() in a row.
  if (outcome != Outcome::kCompleted) e.release();
  return outcome;
}

}  // namespace indexgen
