#include "indexgen/sort_engine.h"

#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "indexgen/work_file.h"

namespace indexgen {

using base::decimal_text;
using platform::Outcome;
using platform::Status;

namespace {

// Work-file keys written at a time by the key store and the exchange.
constexpr long kBlockRecords = 4096;

int compare(const std::uint8_t* a, const std::uint8_t* b, int length) {
  return std::memcmp(a, b, static_cast<std::size_t>(length));
}

Status flush_pending(SortEngine& e) {
  if (e.pending.empty()) return Status::Ok();
  const long count = static_cast<long>(e.pending.size()) / e.key_size;
  Status s = e.work ? e.work->write_records(e.pending_first, e.pending.data(), count)
                    : Status::IoError("no work file");
  e.pending_first += count;
  e.pending.clear();
  return s;
}

}  // namespace

void set_capacity(SortEngine& e, int m) {
  e.m = std::clamp(m, 1, std::max(e.n, 1));
  e.q = e.n / e.m;
  e.r = e.n % e.m;
}

Status store_key(SortEngine& e, int p, const std::uint8_t* key) {
  const std::size_t length = static_cast<std::size_t>(e.key_size);
  if (p <= e.r) {
    std::memcpy(e.slot(p), key, length);
  } else if (2 * e.r < p && p <= e.r + e.m) {
    std::memcpy(e.slot(p - e.r), key, length);
  } else {
    if (e.pending.empty()) e.pending_first = e.next_record;
    e.pending.insert(e.pending.end(), key, key + length);
    ++e.next_record;
    if (static_cast<long>(e.pending.size()) >= kBlockRecords * e.key_size) return flush_pending(e);
  }
  return Status::Ok();
}

Status finish_store(SortEngine& e) {
  return flush_pending(e);
}

int first_gap(int ns) {
  int gap = 1;
  while (2 * gap + 1 <= ns) gap = 2 * gap + 1;  // 2^k − 1 ≤ ns < 2^(k+1) − 1
  return gap;
}

Outcome run_sort(const Context& c, SortEngine& e, int ss, int base, int ns) {
  const int length = e.key_size;
  auto key = [&](int person) { return e.slot(person - base); };
  std::int16_t* a = e.index.data() + base;  // a[1] to a[ns]
  for (int d = first_gap(ns); d > 0; d /= 2) {
    for (int i = 1; i <= d; ++i) {
      for (int j = i; j <= ns - d; j += d) {
        auto counters = [&](int k) {
          std::string t = " SS=" + decimal_text(ss) + ",NS=" + decimal_text(ns) +
                          ",D=" + decimal_text(d) + ",IX=" + decimal_text(i) +
                          ",JX=" + decimal_text(j);
          if (k != 0) t += ",KX=" + decimal_text(k);
          return t;
        };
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

Outcome exchange_run(const Context& c, SortEngine& e, int ss, int base, int ns) {
  const std::size_t length = static_cast<std::size_t>(e.key_size);
  std::vector<std::uint8_t> record(length);
  e.pending.clear();
  e.pending_first = base + 1;
  for (int j = 1; j <= ns; ++j) {
    if (Status s = e.work->read(base + j, record.data()); !s.ok()) {
      c.dialog.failed(work_file_failure(e, s));
      return Outcome::kFailed;
    }
    e.pending.insert(e.pending.end(), e.slot(j), e.slot(j) + length);
    std::memcpy(e.slot(j), record.data(), length);
    if (static_cast<long>(e.pending.size()) >= kBlockRecords * e.key_size) {
      if (Status s = flush_pending(e); !s.ok()) {
        c.dialog.failed(work_file_failure(e, s));
        return Outcome::kFailed;
      }
    }
    if (c.dialog.interrupted(Phase::kSorting, [&] {
          return " SS=" + decimal_text(ss) + ", NS=" + decimal_text(ns) +
                 ", DATA Exchange IX=" + decimal_text(j);
        })) {
      e.pending.clear();
      return Outcome::kCancelled;
    }
  }
  if (Status s = flush_pending(e); !s.ok()) {
    c.dialog.failed(work_file_failure(e, s));
    return Outcome::kFailed;
  }
  return Outcome::kCompleted;
}

Outcome merge_runs(const Context& c, SortEngine& e) {
  const int runs = e.q + 1;
  const int length = e.key_size;
  const std::vector<std::int16_t> copy = e.index;
  std::vector<int> next(runs);  // P(s)
  std::vector<std::uint8_t> heads(static_cast<std::size_t>(runs) * length);
  std::vector<char> exhausted(runs, 0);
  auto head = [&](int s) { return heads.data() + static_cast<std::size_t>(s) * length; };

  auto load_head = [&](int s) -> Status {
    const int t = next[s];
    if (t > e.run_end(s)) {
      exhausted[s] = 1;
      std::memset(head(s), 0xFF, static_cast<std::size_t>(length));
      return Status::Ok();
    }
    if (s < e.q) return e.work->read(copy[t], head(s));
    std::memcpy(head(s), e.slot(copy[t] - e.run_base(e.q)), static_cast<std::size_t>(length));
    return Status::Ok();
  };
  // Strictly smaller head; an exhausted run is behind every live one.
  auto less = [&](int a, int b) {
    if (exhausted[a] || exhausted[b]) return !exhausted[a] && exhausted[b];
    return compare(head(a), head(b), length) < 0;
  };

  std::vector<int> list(runs);
  for (int s = 0; s < runs; ++s) {
    next[s] = s == 0 ? 1 : e.run_base(s) + 1;
    list[s] = s;
    if (Status st = load_head(s); !st.ok()) {
      c.dialog.failed(work_file_failure(e, st));
      return Outcome::kFailed;
    }
  }
  // One insertion sort pass: a run moves forward only past strictly greater
  // heads, so equal heads keep the lower run number first.
  std::stable_sort(list.begin(), list.end(), less);
  int ssl = runs;

  for (int i = 1; i <= e.n; ++i) {
    if (i % kObserverStride == 0) c.report(Phase::kMerging, i, e.n);
    if (c.dialog.interrupted(Phase::kSorting, [&] {
          return " SSL=" + decimal_text(ssl) + ", Merge IX=" + decimal_text(i);
        })) {
      return Outcome::kCancelled;
    }
    const int s = list[0];
    const std::int16_t output = copy[next[s]];
    ++next[s];
    if (ssl > 1) {
      if (Status st = load_head(s); !st.ok()) {
        c.dialog.failed(work_file_failure(e, st));
        return Outcome::kFailed;
      }
      // The rest of the first SSL entries is in order: run s goes behind
      // every run whose head is strictly smaller than its new one.
      auto stop = std::partition_point(list.begin() + 1, list.begin() + ssl,
                                       [&](int other) { return less(other, s); });
      std::rotate(list.begin(), list.begin() + 1, stop);
      if (exhausted[s]) --ssl;
    }
    e.index[i] = output;
  }
  return Outcome::kCompleted;
}

Outcome sort_sequence_data(const Context& c, SortEngine& e) {
  c.dialog.phase_started(Phase::kSorting);
  Outcome outcome = Outcome::kCompleted;
  if (e.r > 0) {
    outcome = run_sort(c, e, 0, 0, e.r);
    if (outcome == Outcome::kCompleted) outcome = exchange_run(c, e, 0, 0, e.r);
  }
  for (int s = 1; s <= e.q && outcome == Outcome::kCompleted; ++s) {
    c.report(Phase::kSorting, s, e.q);
    const int base = e.run_base(s);
    outcome = run_sort(c, e, s, base, e.m);
    if (s < e.q && outcome == Outcome::kCompleted) outcome = exchange_run(c, e, s, base, e.m);
  }
  if (outcome == Outcome::kCompleted && e.uses_work_file()) outcome = merge_runs(c, e);
  delete_work_file(e);
  return outcome;
}

void release(const Context& c, SortEngine& e) {
  if (e.taken > 0) c.memory.give_back(e.taken);
  e.taken = 0;
  e.keys.clear();
  e.keys.shrink_to_fit();
  delete_work_file(e);
}

}  // namespace indexgen
