// The building phase of a sorted index: sizes the key store to the free
// memory, asks the dialog for the drive of the SORT workfile when not all
// keys fit, and fills the key array.
//
//   F   the memory budget's free bytes, measured once at the start
//   M   N, or when X = F − (L + 4) × N is below 6000 (each key counted as
//       L + 4 bytes, 6000 held back), (F − 6000) / (L + 4) rounded to the
//       nearest whole number (a half rounds up)
//   slot j of the key array is taken from the budget (L bytes) as it is
//       filled; a take refused means memory ran out: the dialog is told,
//       with HiIndex = j − 1, and unless it gives up M becomes HiIndex − 50
//       with the work-file path taken anew
//
// A memory capacity of 0 or below (F too small, or HiIndex − 50) stops the
// creation with the same failure, giving the slots that could be filled.
#pragma once

#include "base/index_settings.h"
#include "indexgen/context.h"
#include "indexgen/sort_engine.h"
#include "platform/status.h"

namespace indexgen {

inline constexpr long kMemoryReserve = 6000;
inline constexpr int kBytesPerKeyBesidesKey = 4;
inline constexpr int kSlotsGivenUp = 50;

// M from the free memory F for N keys of L bytes (may be 0 or below).
long memory_capacity(long free_bytes, int n, int key_size);

// Runs the phase for N persons and keys of `key_size` bytes. kCompleted:
// M, Q and R are set, the index array holds 1 to N, the key array is filled
// with blank keys and the work file is open when M < N. kCancelled: the
// dialog gave up at the drive, at too little memory or while filling.
// kFailed: the memory capacity came out at 0 or below (told to the
// dialog).
platform::Outcome build_index_array(const Context& c, SortEngine& e, int n, int key_size);

}  // namespace indexgen
