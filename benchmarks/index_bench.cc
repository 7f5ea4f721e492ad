// Index creation on the 32767-person sample, each measured in the same run:
//
//   CreateInMemory      F3 with every key in memory
//   CreateWorkFile/M    F3 through a real SORT workfile, M = 1000 and 100
//   RelativeOrdering    the relative ordering by generations
//   BareLimit           reading the NAME file and std::sort of the same keys
//
// The sample and its folder are bench_sample.h's; the INDEX file and the
// work file go there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "base/test_block.h"
#include "benchmarks/bench_sample.h"
#include "doubles/fixed_memory_budget.h"
#include "doubles/test_console.h"
#include "files/name_file.h"
#include "indexform/form_context.h"
#include "indexgen/create_index.h"
#include "indexgen/relative_ordering.h"
#include "indexgen/sort_keys.h"
#include "platform/memory_budget.h"
#include "platform/posix_file_system.h"

namespace {

using bench::kLargeSample;
using bench::kMisc;
using bench::kName;
using bench::kRelative;

// The files, clock and common block that the benchmarks below share; what a run uses up, such as
// the console and its keys, is made anew in each iteration instead.
struct Sample {
  platform::PosixFileSystem files;
  platform::SystemClock clock;
  base::CommonBlock block = base::testing::test_block();
};

// The sample, or null after the benchmark was told why there is none.
Sample* sample(benchmark::State& state) {
  // Built at the first call and kept until the program ends, so the pointer handed out stays valid
  // across benchmarks.
  static Sample s;
  if (bench::sample_folder().error.empty()) return &s;
  state.SkipWithError(bench::sample_folder().error.c_str());
  return nullptr;
}

// Must agree with the key length that the default settings give, because the memory budget in
// create() is worked out from it.
constexpr int kDefaultKeySize = 31;

// Times whole index creations; m is the number of keys the memory is sized for, and 0 stands for
// ample memory.
void create(benchmark::State& state, int m) {
  Sample* sp = sample(state);
  if (!sp) return;
  Sample& s = *sp;
  const int persons = kLargeSample;
  // Each key is budgeted at 31 + 4 = 35 bytes on top of a fixed 6000: m = 1000 gives 41000 bytes,
  // m = 100 gives 9500, and m = 0 gives 1 GiB.
  const long free_bytes =
      m == 0 ? (1L << 30) : 6000L + static_cast<long>(m) * (kDefaultKeySize + 4);
  for (auto _ : state) {
    platform::TestConsole console;
    forms::FormEngine form(console, s.block);
    platform::FixedMemoryBudget memory(free_bytes);
    // The answers are queued before the call, since nobody types during a run; a limited budget
    // needs one more key, the C below.
    console.push({platform::Key::Char('1'), platform::Key::Char('N')});
    if (m > 0) console.push(platform::Key::Char('C'));
    console.push_after_polls(1 << 30, platform::Key::Char(13));
    indexgen::CreateRequest request;
    request.name_file = kName;
    request.misc_file = kMisc;
    request.index_file = "INDEX.DAT";
    request.relative_file = kRelative;
    request.settings = base::default_settings();
    const indexgen::CreateResult r =
        indexgen::create_index(indexgen::FormContext{form, s.files, s.clock, memory}, request);
    if (r.outcome != platform::Outcome::kCompleted) state.SkipWithError("not completed");
  }
  state.SetItemsProcessed(state.iterations() * persons);
}

void CreateInMemory(benchmark::State& state) {
  create(state, 0);
}
BENCHMARK(CreateInMemory)->Unit(benchmark::kMillisecond);

void CreateWorkFile(benchmark::State& state) {
  create(state, static_cast<int>(state.range(0)));
}
// Each Arg is a run of its own and reaches create() as m through state.range(0).
BENCHMARK(CreateWorkFile)->Arg(1000)->Arg(100)->Unit(benchmark::kMillisecond);

void RelativeOrdering(benchmark::State& state) {
  Sample* sp = sample(state);
  if (!sp) return;
  Sample& s = *sp;
  // Opened once, outside the timing, because only its header is passed on.
  files::NameFile name = files::open_name_file(s.files, kName);
  for (auto _ : state) {
    platform::TestConsole console;
    forms::FormEngine form(console, s.block);
    console.push(platform::Key::Char('1'));
    std::vector<std::int16_t> order;
    const platform::Outcome o =
        indexgen::relative_ordering(form, s.files, kRelative, name.header, &order);
    if (o != platform::Outcome::kCompleted) state.SkipWithError("not completed");
    benchmark::DoNotOptimize(order.data());
  }
}
BENCHMARK(RelativeOrdering)->Unit(benchmark::kMillisecond);

void BareLimit(benchmark::State& state) {
  Sample* sp = sample(state);
  if (!sp) return;
  Sample& s = *sp;
  const base::KeyList list = base::build_key_list(base::default_settings());
  const int size = indexgen::key_size(list);
  for (auto _ : state) {
    files::NameFile name = files::open_name_file(s.files, kName);
    const int n = name.header.record_count;
    // Persons count from 1, so there is room for n + 1 keys and person p's key starts at p * size;
    // slot 0 stays unused.
    std::vector<std::uint8_t> keys(static_cast<std::size_t>(n + 1) * size);
    const indexgen::KeySources sources{name, nullptr, false, kName};
    for (int p = 1; p <= n; ++p) {
      files::Person person;
      files::read_person(name, p, &person);
      indexgen::build_sequence_key(list, sources, p, person, keys.data() + p * size);
    }
    // Person numbers fit in 16 bits with a sign, as the sample's last one, 32767, is the largest
    // such value.
    std::vector<std::int16_t> index(n);
    std::iota(index.begin(), index.end(), 1);
    // Only the numbers move, not the keys. Equal keys fall back to the lower person number, which
    // fixes their order although std::sort is not stable.
    std::sort(index.begin(), index.end(), [&](std::int16_t a, std::int16_t b) {
      const int c = std::memcmp(keys.data() + a * size, keys.data() + b * size, size);
      return c < 0 || (c == 0 && a < b);
    });
    benchmark::DoNotOptimize(index.data());
  }
  state.SetItemsProcessed(state.iterations() * kLargeSample);
}
BENCHMARK(BareLimit)->Unit(benchmark::kMillisecond);

}  // namespace
