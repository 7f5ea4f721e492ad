// For the index creation tests: the sample family in memory files, a clock
// and a memory budget, a dialog that answers from its fields and writes
// down what it was told, and an independent reference of the key building
// and of the sort (run sorts, merge with its tie rules) written from their
// description, with the INDEX file's bytes read at literal offsets. The F3
// tests add the form (indexform/test_fixture.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/index_settings.h"
#include "doubles/fixed_clock.h"
#include "doubles/fixed_memory_budget.h"
#include "doubles/memory_file_system.h"
#include "indexgen/context.h"
#include "indexgen/create_dialog.h"
#include "indexgen/create_index.h"
#include "indexgen/relative_ordering.h"
#include "platform/memory_budget.h"
#include "sample/sample_family.h"

namespace indexgen::testing {

using Bytes = std::vector<std::uint8_t>;
using SortKey = std::vector<std::uint8_t>;

inline constexpr const char* kIndexName = "INDEX.DAT";

// Both steps of the relative ordering on an open file, without messages or
// questions.
inline platform::Outcome order_relatives(files::RelativeFile& file, int persons,
                                         RelativeOrder order, platform::Console* keyboard,
                                         std::vector<std::int16_t>* index,
                                         platform::Status* fault = nullptr,
                                         RelativeWork* work = nullptr) {
  index->clear();
  RelativeTrees trees;
  platform::Status s = read_relative_trees(file, &trees, work);
  if (!s.ok()) {
    if (fault) *fault = std::move(s);
    return platform::Outcome::kFailed;
  }
  return order_relative_trees(trees, persons, order, keyboard, index, fault, work);
}

inline int i16(const Bytes& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}

// The sample family of `persons` persons in memory files, with the clock and
// the memory budget of a creation.
struct SampleEnv {
  explicit SampleEnv(int persons = sample::kSamplePersons, long memory_bytes = 1L << 30)
      : memory(memory_bytes) {
    sample::SampleSummary summary;
    ok = sample::write_sample_family(fs, sample::sample_names(""), persons, &summary).ok();
    n = summary.persons;
  }
  platform::MemoryFileSystem fs;
  platform::FixedClock clock{platform::LocalTime{1999, 7, 4, 13, 5, 9}};
  platform::FixedMemoryBudget memory;
  bool ok = false;
  int n = 0;

  CreateRequest request(const base::IndexSettings& settings) {
    CreateRequest r;
    r.name_file = sample::kSampleNameFile;
    r.misc_file = sample::kSampleMiscFile;
    r.index_file = kIndexName;
    r.relative_file = sample::kSampleRelativeFile;
    r.settings = settings;
    return r;
  }
  // The budget that gives M key slots for keys of `key_size` bytes.
  void capacity(int m, int key_size) {
    memory.set_free_bytes(6000L + static_cast<long>(m) * (key_size + 4));
  }
  std::vector<std::string> work_files() const {
    std::vector<std::string> out;
    for (const std::string& name : fs.names()) {
      if (name.find("$ORTWORK") != std::string::npos) out.push_back(name);
    }
    return out;
  }
};

// Answers from its fields and writes down what it was told.
class ScriptedDialog final : public CreateDialog {
 public:
  IndexKind kind = IndexKind::kSorted;
  bool substitution = false;
  RelativeOrder grouping = RelativeOrder::kGenerations;
  std::vector<char> drives;  // one per work file it lets be tried; then it gives up
  bool go_on = false;        // its answer to every failure

  std::vector<std::string> asked;
  std::vector<CreateFailure> failures;
  std::vector<Phase> phases;
  std::vector<platform::Outcome> ends;
  int interruptions_asked = 0;

  std::optional<IndexKind> ask_kind() override {
    asked.push_back("kind");
    return kind;
  }
  std::optional<bool> ask_substitution() override {
    asked.push_back("substitution");
    return substitution;
  }
  std::optional<RelativeOrder> ask_grouping() override {
    asked.push_back("grouping");
    return grouping;
  }
  bool choose_drive(long bytes, WorkFileMaker& make) override {
    asked.push_back("drive " + std::to_string(bytes));
    for (char d : drives) {
      const auto failure = make.make(d);
      if (!failure) return true;
      failed(*failure);
    }
    return false;
  }
  bool failed(const CreateFailure& f) override {
    failures.push_back(f);
    return go_on;
  }
  void phase_started(Phase p) override { phases.push_back(p); }
  bool interrupted(Phase, CountersText) override {
    ++interruptions_asked;
    return false;
  }
  void ended(platform::Outcome o) override { ends.push_back(o); }
};

// A creation through the scripted dialog in `E` (SampleEnv, or the F3
// tests' Env), over an old INDEX file of kOldIndex.
inline const Bytes kOldIndex(60, 0xAB);

template <class E>
struct ScriptedCreation {
  E env;
  ScriptedDialog dialog;
  ScriptedCreation() { env.fs.put(kIndexName, kOldIndex); }
  CreateResult create(base::IndexSettings settings = base::default_settings()) {
    return create_index(Context{dialog, env.fs, env.clock, env.memory}, env.request(settings));
  }
  void small_memory() { env.capacity(100, 31); }
};

// --- Reference keys, from the record bytes ----------------------------------

inline SortKey reference_key(const Bytes& name, const Bytes& misc, int p, const base::KeyList& list,
                             bool substitution) {
  const int n = i16(name, 3);
  const std::uint8_t* rec = name.data() + 100 * p;
  const int marriage = i16(name, 100 * p + 15);
  // A marriage number names a record when it is within the MISC file's count
  // (taken as stored); one within the count that the file lacks ends the
  // creation as interrupted, so no key is compared for it.
  const bool has_marriage = marriage >= 1 && misc.size() >= 5 && marriage <= i16(misc, 3) &&
                            static_cast<std::size_t>(marriage + 1) * 50 <= misc.size();
  const std::uint8_t* mrec = has_marriage ? misc.data() + 50 * marriage : nullptr;
  SortKey key;
  for (int j = 0; j < list.count; ++j) {
    const int field = list.entries[j] >> 8;
    const int length = list.entries[j] & 0x7F;
    SortKey seg;
    auto text = [&](const std::uint8_t* from, int width) {
      for (int b = 0; b < length; ++b) seg.push_back(b < width ? from[b] : 0);
    };
    auto bytes = [&](std::initializer_list<int> offsets, const std::uint8_t* from) {
      for (int o : offsets) seg.push_back(from[o]);
      seg.resize(length, 0);
    };
    switch (field) {
      case 1: {
        const std::uint8_t* from = rec;
        if (substitution && rec[37] == 'F' && marriage > 0 && (rec[34] & 128) == 0 && mrec) {
          int h = i16(misc, 50 * marriage + 4);
          if (h == p) h = i16(misc, 50 * marriage + 22);
          if (h > 0 && h <= n) from = name.data() + 100 * h;
        }
        text(from + 50, 20);
        break;
      }
      case 2:
        text(rec + 70, 30);
        break;
      case 3:
        bytes({39, 38, 41, 40}, rec);
        break;
      case 4:
        bytes({41, 40, 39, 38}, rec);
        break;
      case 5:
        seg.assign(length, 0xFF);
        if (mrec && (i16(misc, 50 * marriage + 12) != 0 || i16(misc, 50 * marriage + 14) != 0)) {
          seg.clear();
          bytes({15, 14, 13, 12}, mrec);
        }
        break;
      case 6:
        bytes({45, 44, 47, 46}, rec);
        break;
      case 7:
        bytes({37}, rec);
        break;
      case 8:
        bytes({2, 1}, rec);
        break;
    }
    if (list.entries[j] & 0x80) {
      for (auto& b : seg) b ^= 0xFF;
    }
    key.insert(key.end(), seg.begin(), seg.end());
  }
  return key;
}

// --- Reference sort -----------------------------------------------------------

// keys[p] for p = 1 to N; the order the runs of M and the merge give.
inline std::vector<int> reference_order(const std::vector<SortKey>& keys, int m) {
  const int n = static_cast<int>(keys.size()) - 1;
  std::vector<int> idx(n + 1);
  for (int p = 1; p <= n; ++p) idx[p] = p;
  const int q = n / m, r = n % m;
  auto end = [&](int s) { return s == 0 ? r : r + s * m; };
  auto base = [&](int s) { return s == 0 ? 0 : end(s - 1); };
  auto shell = [&](int b, int ns) {
    int d = 1;
    while ((d + 1) * 2 - 1 <= ns) d = (d + 1) * 2 - 1;
    for (; d > 0; d /= 2) {
      for (int i = 1; i <= d; ++i) {
        for (int j = i; j <= ns - d; j += d) {
          const int u = idx[b + j], v = idx[b + j + d];
          if (keys[u] > keys[v]) {
            idx[b + j + d] = u;
            int k = j - d;
            while (k >= i && keys[v] < keys[idx[b + k]]) {
              idx[b + k + d] = idx[b + k];
              k -= d;
            }
            idx[b + k + d] = v;
          }
        }
      }
    }
  };
  if (r > 0) shell(0, r);
  for (int s = 1; s <= q; ++s) shell(base(s), m);
  if (m >= n) return std::vector<int>(idx.begin() + 1, idx.end());

  // Merge: heads compare as keys, an exhausted run after every live one.
  const std::vector<int> copy = idx;
  std::vector<int> next(q + 1), list(q + 1);
  std::vector<std::pair<int, SortKey>> head(q + 1);
  auto load = [&](int s) {
    const int t = next[s];
    head[s] = t > end(s) ? std::make_pair(1, SortKey()) : std::make_pair(0, keys[copy[t]]);
  };
  auto insertion_pass = [&](int count) {
    for (int a = 1; a < count; ++a) {
      for (int b = a; b > 0 && head[list[b - 1]] > head[list[b]]; --b)
        std::swap(list[b - 1], list[b]);
    }
  };
  for (int s = 0; s <= q; ++s) {
    next[s] = s == 0 ? 1 : base(s) + 1;
    list[s] = s;
    load(s);
  }
  int ssl = q + 1;
  insertion_pass(ssl);
  std::vector<int> out;
  for (int i = 1; i <= n; ++i) {
    const int s = list[0];
    out.push_back(copy[next[s]]);
    ++next[s];
    if (ssl > 1) {
      load(s);
      insertion_pass(ssl);
      if (head[s].first == 1) --ssl;
    }
  }
  return out;
}

// The order of all persons of the sample in `env` by the reference.
inline std::vector<int> reference_index(SampleEnv& env, const base::KeyList& list,
                                        bool substitution, int m) {
  const Bytes name = env.fs.get(sample::kSampleNameFile);
  const Bytes misc = env.fs.get(sample::kSampleMiscFile);
  std::vector<SortKey> keys(env.n + 1);
  for (int p = 1; p <= env.n; ++p) keys[p] = reference_key(name, misc, p, list, substitution);
  return reference_order(keys, m);
}

// The INDEX file's entries, read at literal offsets.
inline std::vector<int> index_entries(const Bytes& b) {
  std::vector<int> out;
  if (b.size() < 14) return out;
  const int header = b[1] & 0x7F;
  const int count = i16(b, 12);
  for (int i = 0; i < count && header + 2 * i + 1 < static_cast<int>(b.size()); ++i) {
    out.push_back(i16(b, header + 2 * i));
  }
  return out;
}

}  // namespace indexgen::testing
