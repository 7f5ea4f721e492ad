#include "indexgen/build_index_array.h"

#include <new>
#include <string>

#include "base/format.h"
#include "base/work_texts.h"
#include "forms/message_line.h"
#include "indexgen/progress_report.h"
#include "indexgen/prompts.h"
#include "indexgen/work_file.h"

namespace indexgen {

using base::decimal_text;
using platform::Outcome;

namespace {

constexpr int kDrivePromptColumn = 10;
constexpr std::string_view kDrivePromptUnit = "bytes";

constexpr int kNoMemoryColumn = 7;
constexpr std::string_view kNoMemory = "Insufficient program space to read sequence data (HiIndex=";

// The key array of `slots` slots, allocated but not yet taken from the
// budget. False when the allocation itself fails.
bool allocate_keys(SortEngine& e, int slots) {
  try {
    e.keys.assign(static_cast<std::size_t>(slots) * e.key_size, 0);
  } catch (const std::bad_alloc&) {
    e.keys.clear();
    return false;
  }
  return true;
}

void give_back_keys(const Context& c, SortEngine& e) {
  if (e.taken > 0) c.memory.give_back(e.taken);
  e.taken = 0;
  e.keys.clear();
}

// The drive prompt, until a work file was made (true) or Esc (false).
bool ask_drive(const Context& c, SortEngine& e) {
  const long bytes = static_cast<long>(e.n - e.m) * e.key_size;
  const std::string prompt = std::string(kDrivePrompt) + decimal_text(static_cast<int>(bytes)) +
                             " " + std::string(kDrivePromptUnit);
  for (;;) {
    forms::show_message(c.form, kDrivePromptColumn, prompt);
    const platform::Key key = forms::wait_any_key(c.form);
    if (key.is_char(platform::chr::kEsc)) return false;
    const int folded = key.is_char() ? base::fold_key(key.code) : 0;
    if (folded < 'A' || folded > 'Z') {
      c.form.error_beep();
      continue;
    }
    if (create_work_file(c, e, static_cast<char>(folded))) return true;
  }
}

// The memory message; false for Esc.
bool report_no_memory(const Context& c, int hi_index) {
  forms::show_message(c.form, kNoMemoryColumn,
                      std::string(kNoMemory) + decimal_text(hi_index) + ")...");
  return !forms::wait_any_key(c.form).is_char(platform::chr::kEsc);
}

enum class Fill { kFilled, kNoMemory, kCancelled };

Fill fill_keys(const Context& c, SortEngine& e) {
  e.hi_index = 0;
  for (int j = 1; j <= e.m; ++j) {
    if (!c.memory.take(e.key_size)) return Fill::kNoMemory;
    e.taken += e.key_size;
    std::fill(e.slot(j), e.slot(j) + e.key_size, 0);  // the blank key
    e.hi_index = j;
    if (j % kObserverStride == 0) c.report(Phase::kBuilding, j, e.m);
    if (poll_cancelled(c, kBuildingDetail, [&] {
          return " IX=" + decimal_text(j) + ", Mem=" +
                 decimal_text(static_cast<int>(std::min<long>(c.memory.free_bytes(), 2147483647L)));
        })) {
      return Fill::kCancelled;
    }
  }
  return Fill::kFilled;
}

}  // namespace

long memory_capacity(long free_bytes, int n, int key_size) {
  const long per_key = key_size + kBytesPerKeyBesidesKey;
  if (free_bytes - per_key * n >= kMemoryReserve) return n;
  const long room = free_bytes - kMemoryReserve;
  if (room <= 0) return room / per_key;  // 0 or below
  return (2 * room + per_key) / (2 * per_key);
}

Outcome build_index_array(const Context& c, SortEngine& e, int n, int key_size) {
  show_report_heading(c);
  show_phase_line(c, kBuildingLine);

  release(c, e);
  e.n = n;
  e.key_size = key_size;
  e.index.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int p = 1; p <= n; ++p) e.index[p] = static_cast<std::int16_t>(p);
  const long free_bytes = c.memory.free_bytes();

  long m = memory_capacity(free_bytes, n, key_size);
  Outcome outcome = Outcome::kCompleted;
  bool reported = false;  // the memory message was shown for this capacity
  for (;;) {
    if (m <= 0) {
      if (!reported) report_no_memory(c, e.hi_index);
      outcome = Outcome::kFailed;
      break;
    }
    e.m = static_cast<int>(std::min<long>(m, n));
    if (!allocate_keys(e, e.m)) {
      m = -1;  // not even the array itself: nothing more to try
      continue;
    }
    if (e.m < n) {
      if (!ask_drive(c, e)) {
        outcome = Outcome::kCancelled;
        break;
      }
      forms::clear_message_line(c.form);
    }
    const Fill fill = fill_keys(c, e);
    if (fill == Fill::kFilled) break;
    if (fill == Fill::kCancelled) {
      outcome = Outcome::kCancelled;
      break;
    }
    give_back_keys(c, e);
    if (!report_no_memory(c, e.hi_index)) {
      outcome = Outcome::kCancelled;
      break;
    }
    reported = true;
    m = static_cast<long>(e.hi_index) - kSlotsGivenUp;
  }
  forms::clear_message_line(c.form);
  if (outcome != Outcome::kCompleted) {
    release(c, e);
    return outcome;
  }
  set_capacity(e, e.m);
  return Outcome::kCompleted;
}

}  // namespace indexgen
