#include "indexgen/sort_engine.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "indexgen/phase_counters.h"
#include "indexgen/work_file.h"

namespace indexgen {

using platform::Outcome;
using platform::Status;

namespace {

// Work-file keys written at a time by the key store and the exchange.
constexpr long kBlockRecords = 4096;

int compare(const std::uint8_t* a, const std::uint8_t* b, int length) {
  return std::memcmp(a, b, static_cast<std::size_t>(length));
}

}  // namespace

void SortEngine::start(int persons, int key_size) {
  release();
  persons_ = persons;
  key_size_ = key_size;
  capacity_ = full_runs_ = first_run_length_ = hi_index_ = 0;
  index_.assign(static_cast<std::size_t>(std::max(persons, 0)) + 1, 0);
  for (int p = 1; p <= persons; ++p) index_[p] = static_cast<std::int16_t>(p);
}

bool SortEngine::allocate(long capacity) {
  capacity_ = static_cast<int>(std::clamp<long>(capacity, 1, std::max(persons_, 1)));
  full_runs_ = persons_ / capacity_;
  first_run_length_ = persons_ % capacity_;
  hi_index_ = 0;
  try {
    keys_.assign(static_cast<std::size_t>(capacity_) * key_size_, 0);
  } catch (const std::bad_alloc&) {
    keys_.clear();
    return false;
  }
  return true;
}

bool SortEngine::take_slot() {
  if (!memory_.take(key_size_)) return false;
  bytes_taken_ += key_size_;
  ++hi_index_;
  std::fill(slot(hi_index_), slot(hi_index_) + key_size_, 0);  // the blank key
  return true;
}

void SortEngine::release() {
  if (bytes_taken_ > 0) memory_.give_back(bytes_taken_);
  bytes_taken_ = 0;
  keys_.clear();
  keys_.shrink_to_fit();
  delete_work_file();
}

platform::Status SortEngine::create_work_file(platform::FileSystem& files,
                                              const std::string& name) {
  delete_work_file();
  Status status;
  std::unique_ptr<platform::TempFile> file = files.create_temp(name, key_size_, &status);
  if (!file) {
    // Whatever the reason, the file could not be made (not a full disk).
    return Status::IoError(status.ok() ? "cannot be created" : status.message());
  }
  status = file->reserve(static_cast<long>(persons_ - capacity_) * key_size_);
  if (!status.ok()) {
    return status.code() == Status::Code::kNoSpace ? status : Status::NoSpace(status.message());
  }
  work_ = std::move(file);
  work_name_ = name;
  next_work_record_ = 1;
  work_block_first_ = 1;
  return Status::Ok();
}

void SortEngine::delete_work_file() {
  work_.reset();
  work_block_.clear();
}

Status SortEngine::flush_work_block() {
  if (work_block_.empty()) return Status::Ok();
  const long count = static_cast<long>(work_block_.size()) / key_size_;
  Status s = work_ ? work_->write_records(work_block_first_, work_block_.data(), count)
                   : Status::IoError("no work file");
  work_block_first_ += count;
  work_block_.clear();
  return s;
}

Status SortEngine::store_key(int p, const std::uint8_t* key) {
  const std::size_t length = static_cast<std::size_t>(key_size_);
  const int r = first_run_length_;
  if (p <= r) {
    std::memcpy(slot(p), key, length);
  } else if (2 * r < p && p <= r + capacity_) {
    std::memcpy(slot(p - r), key, length);
  } else {
    if (work_block_.empty()) work_block_first_ = next_work_record_;
    work_block_.insert(work_block_.end(), key, key + length);
    ++next_work_record_;
    if (static_cast<long>(work_block_.size()) >= kBlockRecords * key_size_) {
      return flush_work_block();
    }
  }
  return Status::Ok();
}

Status SortEngine::finish_store() {
  return flush_work_block();
}

Outcome SortEngine::work_file_failed(const Context& c, const Status& s) {
  c.dialog.failed(work_file_failure(*this, s));
  return Outcome::kFailed;
}

int first_gap(int ns) {
  int gap = 1;
  while (2 * gap + 1 <= ns) gap = 2 * gap + 1;  // 2^k − 1 ≤ ns < 2^(k+1) − 1
  return gap;
}

bool SortEngine::sort_distinct(int base, int ns) {
  const int length = key_size_;
  auto key = [&](int person) { return slot(person - base); };
  std::int16_t* a = index_.data() + base + 1;  // a[0] to a[ns - 1]
  std::vector<std::int16_t> sorted(a, a + ns);
  std::sort(sorted.begin(), sorted.end(),
            [&](std::int16_t u, std::int16_t v) { return compare(key(u), key(v), length) < 0; });
  for (int j = 1; j < ns; ++j) {
    if (compare(key(sorted[j - 1]), key(sorted[j]), length) == 0) return false;
  }
  std::copy(sorted.begin(), sorted.end(), a);
  return true;
}

Outcome SortEngine::run_sort(const Context& c, int ss, int base, int ns) {
  const int length = key_size_;
  auto key = [&](int person) { return slot(person - base); };
  std::int16_t* a = index_.data() + base;  // a[1] to a[ns]
  // Keys that all differ have one order only, whichever way it is found:
  // then the run is sorted at once, and the steps below, whose own order of
  // equal keys is the one the index must have, run only where keys are
  // equal.
  if (ns > 1 && c.dialog.interrupted(Phase::kSorting, [&] {
        return run_sort_counters(ss, ns, first_gap(ns), 1, 1, 0);
      }))
    return Outcome::kCancelled;
  if (ns > 1 && sort_distinct(base, ns)) return Outcome::kCompleted;
  for (int d = first_gap(ns); d > 0; d /= 2) {
    for (int i = 1; i <= d; ++i) {
      for (int j = i; j <= ns - d; j += d) {
        auto counters = [&](int k) { return run_sort_counters(ss, ns, d, i, j, k); };
        if (c.dialog.interrupted(Phase::kSorting, [&] { return counters(0); })) {
          return Outcome::kCancelled;
        }
        const std::int16_t u = a[j];
        const std::int16_t v = a[j + d];
        if (compare(key(u), key(v), length) <= 0) continue;  // equal keys stay
        a[j + d] = u;
        int k = j - d;
        // The hole is at k + d; Esc puts v there, so that the run stays a
        // permutation of its persons.
        while (k >= i) {
          if (c.dialog.interrupted(Phase::kSorting, [&] { return counters(k); })) {
            a[k + d] = v;
            return Outcome::kCancelled;
          }
          if (compare(key(v), key(a[k]), length) >= 0) break;
          a[k + d] = a[k];
          k -= d;
        }
        a[k + d] = v;
      }
    }
  }
  return Outcome::kCompleted;
}

Outcome SortEngine::exchange_run(const Context& c, int ss, int base, int ns) {
  const std::size_t length = static_cast<std::size_t>(key_size_);
  // The run's records are read ahead in blocks: a record is always read
  // before the block that holds its new key is written back.
  std::vector<std::uint8_t> ahead(static_cast<std::size_t>(kBlockRecords) * length);
  int ahead_first = 1, ahead_count = 0;  // records base + ahead_first on
  work_block_.clear();
  work_block_first_ = base + 1;
  for (int j = 1; j <= ns; ++j) {
    if (j >= ahead_first + ahead_count) {
      ahead_first = j;
      const long want = std::min<long>(kBlockRecords, ns - j + 1);
      long got = 0;
      Status s = work_->read_records(base + j, ahead.data(), want, &got);
      if (s.ok() && got < want * key_size_)
        s = Status::ShortRecord(work_name_ + ": record " +
                                std::to_string(base + j + got / key_size_) + " past end of file");
      if (!s.ok()) return work_file_failed(c, s);
      ahead_count = static_cast<int>(want);
    }
    const std::uint8_t* record = ahead.data() + static_cast<std::size_t>(j - ahead_first) * length;
    work_block_.insert(work_block_.end(), slot(j), slot(j) + length);
    std::memcpy(slot(j), record, length);
    if (static_cast<long>(work_block_.size()) >= kBlockRecords * key_size_) {
      if (Status s = flush_work_block(); !s.ok()) return work_file_failed(c, s);
    }
    if (c.dialog.interrupted(Phase::kSorting, [&] { return exchange_counters(ss, ns, j); })) {
      work_block_.clear();
      return Outcome::kCancelled;
    }
  }
  if (Status s = flush_work_block(); !s.ok()) return work_file_failed(c, s);
  return Outcome::kCompleted;
}

Outcome SortEngine::merge_runs(const Context& c) {
  const int runs = full_runs_ + 1;
  const int length = key_size_;
  const std::vector<std::int16_t> copy = index_;
  std::vector<int> next(runs);  // P(s)
  std::vector<std::uint8_t> heads(static_cast<std::size_t>(runs) * length);
  std::vector<char> exhausted(runs, 0);
  auto head = [&](int s) { return heads.data() + static_cast<std::size_t>(s) * length; };

  auto load_head = [&](int s) -> Status {
    const int t = next[s];
    if (t > run_end(s)) {
      exhausted[s] = 1;
      std::memset(head(s), 0xFF, static_cast<std::size_t>(length));
      return Status::Ok();
    }
    if (s < full_runs_) return work_->read(copy[t], head(s));
    std::memcpy(head(s), slot(copy[t] - run_base(full_runs_)), static_cast<std::size_t>(length));
    return Status::Ok();
  };
  // Strictly smaller head; an exhausted run is behind every live one.
  auto less = [&](int a, int b) {
    if (exhausted[a] || exhausted[b]) return !exhausted[a] && exhausted[b];
    return compare(head(a), head(b), length) < 0;
  };

  // The heads are read a record at a time, in the order of the keys.
  work_->read_through_map();
  std::vector<int> list(runs);
  for (int s = 0; s < runs; ++s) {
    next[s] = s == 0 ? 1 : run_base(s) + 1;
    list[s] = s;
    if (Status st = load_head(s); !st.ok()) return work_file_failed(c, st);
  }
  // One insertion sort pass: a run moves forward only past strictly greater
  // heads, so equal heads keep the lower run number first.
  std::stable_sort(list.begin(), list.end(), less);
  int ssl = runs;

  for (int i = 1; i <= persons_; ++i) {
    if (i % kObserverStride == 0) c.report(Phase::kMerging, i, persons_);
    if (c.dialog.interrupted(Phase::kSorting, [&] { return merge_counters(ssl, i); })) {
      return Outcome::kCancelled;
    }
    const int s = list[0];
    const std::int16_t output = copy[next[s]];
    ++next[s];
    if (ssl > 1) {
      if (Status st = load_head(s); !st.ok()) return work_file_failed(c, st);
      // The rest of the first SSL entries is in order: run s goes behind
      // every run whose head is strictly smaller than its new one.
      auto stop = std::partition_point(list.begin() + 1, list.begin() + ssl,
                                       [&](int other) { return less(other, s); });
      std::rotate(list.begin(), list.begin() + 1, stop);
      if (exhausted[s]) --ssl;
    }
    index_[i] = output;
  }
  return Outcome::kCompleted;
}

Outcome SortEngine::sort(const Context& c) {
  c.dialog.phase_started(Phase::kSorting);
  Outcome outcome = Outcome::kCompleted;
  if (first_run_length_ > 0) {
    outcome = run_sort(c, 0, 0, first_run_length_);
    if (outcome == Outcome::kCompleted) outcome = exchange_run(c, 0, 0, first_run_length_);
  }
  for (int s = 1; s <= full_runs_ && outcome == Outcome::kCompleted; ++s) {
    c.report(Phase::kSorting, s, full_runs_);
    const int base = run_base(s);
    outcome = run_sort(c, s, base, capacity_);
    if (s < full_runs_ && outcome == Outcome::kCompleted) {
      outcome = exchange_run(c, s, base, capacity_);
    }
  }
  if (outcome == Outcome::kCompleted && uses_work_file()) outcome = merge_runs(c);
  delete_work_file();
  return outcome;
}

}  // namespace indexgen
