// Index creation on the 32767-person sample, each measured in the same run:
//
//   CreateInMemory      F3 with every key in memory
//   CreateWorkFile/M    F3 through a real SORT workfile, M = 1000 and 100
//   RelativeOrdering    the relative ordering by generations
//   BareLimit           reading the NAME file and std::sort of the same keys
//
// The sample is written into a temporary folder at the start (or taken from
// the folder ZIZUVIVE_BENCH_DATA names, written with "vzsample --large").
// The folder is also drive C (the current folder) for the work file, and it
// receives the INDEX file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/test_block.h"
#include "files/name_file.h"
#include "indexgen/create_index.h"
#include "indexgen/relative_ordering.h"
#include "indexgen/sort_keys.h"
#include "platform/memory_budget.h"
#include "platform/posix_file_system.h"
#include "platform/test_console.h"
#include "tools/lib/sample_family.h"

namespace {

constexpr int kLargeSample = 32767;
constexpr const char* kName = "NAME.DAT";
constexpr const char* kMisc = "MISC.DAT";
constexpr const char* kRelative = "RELATIVE.DAT";

struct Sample {
  Sample() {
    const char* given = std::getenv("ZIZUVIVE_BENCH_DATA");
    std::filesystem::path folder;
    if (given && *given) {
      folder = given;
    } else {
      folder = std::filesystem::temp_directory_path() /
               ("zz_index_bench_" + std::to_string(std::random_device{}()));
      std::filesystem::create_directories(folder);
      made = folder;
    }
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (!made.empty() &&
        !tools::write_sample_family(files, tools::sample_names(""), kLargeSample, nullptr).ok()) {
      error = folder.string() + ": the sample could not be written";
      return;
    }
    files::NameFile name = files::open_name_file(files, kName);
    if (ec || name.header.record_count != kLargeSample) {
      error = folder.string() + ": no 32767-person sample there";
    }
  }
  ~Sample() {
    if (made.empty()) return;
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(made, ec);
  }
  std::filesystem::path made;  // the folder written here, removed at the end
  std::string error;
  platform::PosixFileSystem files;
  platform::SystemClock clock;
  base::CommonBlock block = base::testing::test_block();
};

// The sample, or null after the benchmark was told why there is none.
Sample* sample(benchmark::State& state) {
  static Sample s;
  if (s.error.empty()) return &s;
  state.SkipWithError(s.error.c_str());
  return nullptr;
}

constexpr int kDefaultKeySize = 31;

void create(benchmark::State& state, int m) {
  Sample* sp = sample(state);
  if (!sp) return;
  Sample& s = *sp;
  const int persons = kLargeSample;
  const long free_bytes =
      m == 0 ? (1L << 30) : 6000L + static_cast<long>(m) * (kDefaultKeySize + 4);
  for (auto _ : state) {
    platform::TestConsole console;
    forms::FormEngine form(console, s.block);
    platform::FixedMemoryBudget memory(free_bytes);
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
        indexgen::create_index(indexgen::Context{form, s.files, s.clock, memory}, request);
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
BENCHMARK(CreateWorkFile)->Arg(1000)->Arg(100)->Unit(benchmark::kMillisecond);

void RelativeOrdering(benchmark::State& state) {
  Sample* sp = sample(state);
  if (!sp) return;
  Sample& s = *sp;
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
    std::vector<std::uint8_t> keys(static_cast<std::size_t>(n + 1) * size);
    const indexgen::KeySources sources{name, nullptr, false, kName};
    for (int p = 1; p <= n; ++p) {
      files::Person person;
      files::read_person(name, p, &person);
      indexgen::build_sequence_key(list, sources, p, person, keys.data() + p * size);
    }
    std::vector<std::int16_t> index(n);
    std::iota(index.begin(), index.end(), 1);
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
