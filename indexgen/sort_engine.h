// The sort engine: puts the index array, the person numbers 1 to N, into
// ascending order of the persons' sequence keys. It holds at most M keys in
// memory (the memory capacity); when M < N the others go to the SORT
// workfile, the keys are sorted in runs of at most M and the runs are
// merged. The engine owns the index array, the key array and the memory
// taken for it from the budget, and the work file; release() and the
// destructor give all of them back.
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
#include "platform/memory_budget.h"
#include "platform/status.h"

namespace indexgen {

class SortEngine {
 public:
  explicit SortEngine(platform::MemoryBudget& memory) : memory_(memory) {}
  ~SortEngine() { release(); }
  SortEngine(const SortEngine&) = delete;
  SortEngine& operator=(const SortEngine&) = delete;

  // Starts over for `persons` keys of `key_size` bytes: everything held
  // before is given back, and the index array holds 1 to N.
  void start(int persons, int key_size);

  // --- The key array and the memory for it ----------------------------------
  // Sets M (1 to N; Q and R with it) and allocates the key array of M slots,
  // none of them taken from the budget yet. False when the allocation itself
  // fails (the array is then empty).
  bool allocate(long capacity);
  // Takes the next slot's L bytes from the budget and blanks it; false when
  // the budget refuses them. The slots taken so far are hi_index().
  bool take_slot();
  // Gives back the memory taken, frees the key array and deletes the work
  // file; the index array stays.
  void release();

  // --- The SORT workfile ----------------------------------------------------
  // Creates the work file `name` for the N − M keys that stay out of memory
  // and reserves its space. IoError: it cannot be created; NoSpace: its
  // space cannot be had. No work file is left on failure.
  platform::Status create_work_file(platform::FileSystem& files, const std::string& name);
  void delete_work_file();
  const std::string& work_file_name() const { return work_name_; }
  bool uses_work_file() const { return capacity_ < persons_; }

  // --- The key store --------------------------------------------------------
  // Puts person p's key (L bytes) where the key location rule says; persons
  // come in increasing order from 1. The work-file writes are collected in
  // blocks; finish_store() writes what is left.
  platform::Status store_key(int p, const std::uint8_t* key);
  platform::Status finish_store();

  // The sorting phase: the run sorts, the exchanges and the merge, asking
  // the dialog after every step. kCompleted: the index array is in key
  // order. kCancelled: the dialog stopped it. kFailed: the work file could
  // not be read or written (told to the dialog). The work file is deleted
  // in every case.
  platform::Outcome sort(const Context& c);

  // Positions 1 to N (entry 0 unused).
  const std::vector<std::int16_t>& index() const { return index_; }
  int persons() const { return persons_; }                    // N
  int key_size() const { return key_size_; }                  // L
  int capacity() const { return capacity_; }                  // M
  int full_runs() const { return full_runs_; }                // Q = N div M
  int first_run_length() const { return first_run_length_; }  // R = N mod M
  // HiIndex: the key slots filled so far.
  int hi_index() const { return hi_index_; }
  // Slot j (1 to M) of the key array.
  const std::uint8_t* key_slot(int j) const {
    return keys_.data() + static_cast<std::size_t>(j - 1) * key_size_;
  }

 private:
  std::uint8_t* slot(int j) { return keys_.data() + static_cast<std::size_t>(j - 1) * key_size_; }
  // The end of run s: E(s + 1).
  int run_end(int s) const {
    return s == 0 ? first_run_length_ : first_run_length_ + s * capacity_;
  }
  // The base of run s: E(s).
  int run_base(int s) const { return s == 0 ? 0 : run_end(s - 1); }
  platform::Status flush_work_block();
  // Sorts positions base + 1 to base + ns by their keys when no two of them
  // are equal (the one order there is); false, and nothing moved, when two
  // are.
  bool sort_distinct(int base, int ns);
  platform::Outcome run_sort(const Context& c, int ss, int base, int ns);
  platform::Outcome exchange_run(const Context& c, int ss, int base, int ns);
  platform::Outcome merge_runs(const Context& c);
  platform::Outcome work_file_failed(const Context& c, const platform::Status& s);

  platform::MemoryBudget& memory_;
  int persons_ = 0;
  int key_size_ = 0;
  int capacity_ = 0;
  int full_runs_ = 0;
  int first_run_length_ = 0;
  std::vector<std::int16_t> index_;
  std::vector<std::uint8_t> keys_;  // M slots of L bytes
  long bytes_taken_ = 0;            // from the memory budget
  int hi_index_ = 0;

  std::unique_ptr<platform::TempFile> work_;
  std::string work_name_;
  long next_work_record_ = 1;  // where the key store puts its next key
  // Keys for the work file, written in blocks from record `work_block_first_`.
  std::vector<std::uint8_t> work_block_;
  long work_block_first_ = 1;
};

// The first gap of a run of `ns` keys: 2^k − 1 with k = floor(log2(ns + 1)).
int first_gap(int ns);

}  // namespace indexgen
