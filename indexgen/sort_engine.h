// The sort engine: puts the index array, the person numbers 1 to N, into
// ascending order of the persons' sequence keys. It holds at most M keys in
// memory (the memory capacity); when M < N the others go to the SORT
// workfile (work_file.h), the keys are sorted in runs of at most M and the
// runs are merged.
//
//   Q = N div M, R = N mod M
//   runs      run 0 is positions 1 to R (empty when R = 0); run s (1 to Q)
//             is positions E(s) + 1 to E(s + 1), with E(0) = 0, E(1) = R,
//             E(s + 1) = E(s) + M; the last run, run Q, ends at N
//   key array M slots of L bytes; slot j holds the key of the person
//             b + j while the run with base b is sorted
//   key store person p's key goes to slot p when p ≤ R, to slot p − R when
//             2R < p ≤ R + M, and otherwise to the next work-file record
//             (persons R + 1 to 2R in records 1 to R, persons R + M + 1 to N
//             in records R + 1 to N − M)
//
// Each run is Shell sorted (gaps 2^k − 1 down to 1, chain by chain, with a
// walk back); only the 2-byte person numbers move, never the keys. A sorted
// run is then exchanged with the work file: slot j goes to record b + j (the
// record of its person) and the record's key, the next run's, into slot j.
// The last run stays in memory. The (Q + 1)-way merge keeps the runs in a
// list ordered by their head keys; the run just taken from moves behind
// every run whose head is strictly smaller and stays ahead of equal heads,
// so that equal keys leave in the order the rest of the system gives them.
// An exhausted run sorts behind every live run, also behind one whose real
// head is L bytes 0xFF, so that every position is taken exactly once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "indexgen/context.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace indexgen {

struct SortEngine {
  int n = 0;                        // persons
  int key_size = 0;                 // L
  int m = 0;                        // memory capacity
  int q = 0;                        // N div M
  int r = 0;                        // N mod M
  std::vector<std::int16_t> index;  // positions 1 to N (entry 0 unused)
  std::vector<std::uint8_t> keys;   // M slots of L bytes
  long taken = 0;                   // bytes taken from the memory budget
  int hi_index = 0;                 // the highest slot filled

  std::unique_ptr<platform::TempFile> work;  // the SORT workfile when M < N
  std::string work_name;
  long next_record = 1;  // the key store's work-file record counter
  // Keys for the work file, written in blocks from record `pending_first`.
  std::vector<std::uint8_t> pending;
  long pending_first = 1;

  std::uint8_t* slot(int j) { return keys.data() + static_cast<std::size_t>(j - 1) * key_size; }
  // The end of run s: E(s + 1).
  int run_end(int s) const { return s == 0 ? r : r + s * m; }
  // The base of run s: E(s).
  int run_base(int s) const { return s == 0 ? 0 : run_end(s - 1); }
  bool uses_work_file() const { return m < n; }
};

// Sets M (1 to N) and the run figures Q and R from it.
void set_capacity(SortEngine& e, int m);

// The key store: puts person p's key (L bytes) where the key location rule
// says; persons come in increasing order from 1. The work-file writes are
// collected in blocks; finish_store() writes what is left.
platform::Status store_key(SortEngine& e, int p, const std::uint8_t* key);
platform::Status finish_store(SortEngine& e);

// The first gap of a run of `ns` keys: 2^k − 1 with k = floor(log2(ns + 1)).
int first_gap(int ns);

// The sorting phase: the phase line, the run sorts, the exchanges and the
// merge. kCompleted: the index array is in key order. kCancelled: Esc.
// kFailed: the work file could not be read or written (the message has been
// shown). The work file is deleted in every case.
platform::Outcome sort_sequence_data(const Context& c, SortEngine& e);

// The pieces of the sorting phase, for tests. Each polls the keyboard after
// every step and ends at once on Esc.
platform::Outcome run_sort(const Context& c, SortEngine& e, int ss, int base, int ns);
platform::Outcome exchange_run(const Context& c, SortEngine& e, int ss, int base, int ns);
platform::Outcome merge_runs(const Context& c, SortEngine& e);

// Gives the key slots back to the memory budget, releases the arrays and
// deletes the work file.
void release(const Context& c, SortEngine& e);

}  // namespace indexgen
