// How the cost of each command grows with the family: for samples of
// N = 1000, 4000, 16000 and 32767 persons ("vzsample --persons N", written
// into temporary folders at the first use), the median time of five whole
// runs of a command and its peak memory (ru_maxrss of one more run, started
// by the peak_memory program). One benchmark a command (Scaling/<row>), its
// counters the figures of each N:
//
//   ms_N, MiB_N   the median time and the peak memory at N
//   growth        how much faster the time grew from 1000 to 32767 than
//                 N log N (1: as N log N; below 1: slower, the start of the
//                 process counting at the small sizes)
//
//   step_ratio    the time added from 16000 to 32767 over that added from
//                 4000 to 16000, against the same for N log N (1: as N log N)
//   Minstr_N      with ZIZUVIVE_BENCH_CALLGRIND=1: the millions of
//                 instructions of a run at N (valgrind's callgrind), which
//                 step_ratio is then taken of, free of the machine's noise
//
// The label says "grows faster than N log N" when step_ratio passes 1.25,
// or the same for the peak memory passes 1.25 times what N gives where
// the last step adds more than 4 MiB (the start-up, a fixed cost, is left
// out so); each row is also printed
// on standard error as a line of the table in benchmarks/README.md. A
// command that needs a file made by another (vzlist its INDEX file) has it
// made before its runs, untimed. Run it pinned to stable processors, as
//
//   taskset -c 0,1 build/benchmarks --benchmark_filter=Scaling
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "benchmarks/bench_process.h"
#include "benchmarks/bench_sample.h"
#include "platform/posix_file_system.h"
#include "sample/sample_family.h"

namespace {

constexpr int kSizes[] = {1000, 4000, 16000, 32767};
constexpr int kRuns = 5;
constexpr double kTolerance = 1.25;

// The sample of one size, and the tree a chart of it draws: the one with
// the most entries.
struct Sized {
  std::string folder;
  int biggest_tree = 0;
  int tree_entries = 0;
  std::string error;
};

struct Samples {
  Samples() {
    root = std::filesystem::temp_directory_path() /
           ("zz_scaling_" + std::to_string(std::random_device{}()));
    for (int n : kSizes) {
      Sized& s = sized[n];
      s.folder = (root / std::to_string(n)).string();
      std::filesystem::create_directories(s.folder);
      platform::PosixFileSystem fs;
      const sample::SampleNames names = sample::sample_names(s.folder);
      if (!sample::write_sample_family(fs, names, n, nullptr).ok()) {
        s.error = s.folder + ": the sample could not be written";
        continue;
      }
      const auto [tree, entries] = bench::biggest_tree(names.name, names.relative);
      if (tree < 0) s.error = s.folder + ": the sample's trees cannot be read";
      s.biggest_tree = tree;
      s.tree_entries = entries;
    }
  }
  ~Samples() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  std::map<int, Sized> sized;
};

const Samples& samples() {
  static Samples s;
  return s;
}

const std::vector<std::string> kInMemory = {"ZIZUVIVE_SORT_MEMORY=100000000"};
// M = 1000 keys of the usual 31 bytes: 6000 bytes held back, 35 a key.
const std::vector<std::string> kThousandKeys = {"ZIZUVIVE_SORT_MEMORY=41000"};

struct Row {
  const char* name;  // as the table names it
  // The command at a size, and what it needs made first (or nothing).
  std::function<bench::Command(const Sized&)> command;
  std::function<bench::Command(const Sized&)> before = nullptr;
  bool chart = false;  // the biggest tree's entries are given too (tree_N)
};

double n_log_n(double n) {
  return n * std::log2(n);
}

// ZIZUVIVE_BENCH_CALLGRIND=1: the instructions of a run at each size too,
// counted by callgrind, which judge the growth instead of the times.
bool count_instructions() {
  const char* v = std::getenv("ZIZUVIVE_BENCH_CALLGRIND");
  return v && std::string(v) == "1";
}

void scaling(benchmark::State& state, const Row& row) {
  std::vector<double> ms, mib, minstr;
  for (auto _ : state) {
    ms.clear();
    mib.clear();
    minstr.clear();
    for (int n : kSizes) {
      const Sized& s = samples().sized.at(n);
      if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
      }
      if (row.before && bench::run_command(row.before(s), s.folder) < 0) {
        state.SkipWithError("the file the command needs could not be made");
        return;
      }
      std::vector<double> times;
      for (int i = 0; i < kRuns; ++i) {
        times.push_back(bench::run_command(row.command(s), s.folder));
        if (times.back() < 0) {
          state.SkipWithError("the command failed");
          return;
        }
      }
      const long peak = bench::peak_kib(row.command(s), s.folder, s.folder + "/PEAK.TXT");
      if (peak < 0) {
        state.SkipWithError("the command failed under peak_memory");
        return;
      }
      ms.push_back(bench::median(times) * 1000);
      mib.push_back(peak / 1024.0);
      if (count_instructions()) {
        const double count =
            bench::instructions(row.command(s), s.folder, s.folder + "/callgrind.out");
        if (count < 0) {
          state.SkipWithError("the command failed under callgrind");
          return;
        }
        minstr.push_back(count / 1e6);
      }
    }
  }
  // The cost beyond the start of the process is what grows: the added time
  // from 4000 to 16000 persons and from 16000 to 32767 are compared with
  // what N log N adds over the same steps (N for the memory), so that a
  // fixed start-up does not hide a part that grows faster.
  const int last = static_cast<int>(std::size(kSizes)) - 1;
  const auto steps = [last](const std::vector<double>& v) {
    return (v[last] - v[last - 1]) / std::max(v[last - 1] - v[last - 2], 1e-9);
  };
  std::vector<double> nlogn, linear;
  for (int size : kSizes) {
    nlogn.push_back(n_log_n(size));
    linear.push_back(size);
  }
  // A few MiB of peak are the allocator's steps: a smaller growth is not judged.
  constexpr double kMemoryStep = 4;
  const std::vector<double>& cost = minstr.empty() ? ms : minstr;
  const bool faster =
      (cost[last - 1] > cost[last - 2] && steps(cost) > kTolerance * steps(nlogn)) ||
      (mib[last] - mib[last - 1] > kMemoryStep && mib[last - 1] > mib[last - 2] &&
       steps(mib) > kTolerance * steps(linear));
  state.counters["step_ratio"] = steps(cost) / steps(nlogn);
  std::string line = std::string("| ") + row.name;
  for (int i = 0; i <= last; ++i) {
    const std::string n = std::to_string(kSizes[i]);
    state.counters["ms_" + n] = ms[i];
    state.counters["MiB_" + n] = mib[i];
    char cell[64];
    std::snprintf(cell, sizeof cell, " | %.1f ms, %.1f MiB", ms[i], mib[i]);
    line += cell;
    if (!minstr.empty()) {
      state.counters["Minstr_" + n] = minstr[i];
      std::snprintf(cell, sizeof cell, ", %.0f M instr.", minstr[i]);
      line += cell;
    }
    if (row.chart) {
      const int entries = samples().sized.at(kSizes[i]).tree_entries;
      state.counters["tree_" + n] = entries;
      line += " (" + std::to_string(entries) + " entries)";
    }
  }
  state.counters["growth"] = (ms[last] / ms[0]) / (n_log_n(kSizes[last]) / n_log_n(kSizes[0]));
  if (faster) state.SetLabel("grows faster than N log N");
  std::fprintf(stderr, "%s |%s\n", line.c_str(), faster ? " grows faster than N log N" : "");
}

bench::Command vzindex(const std::vector<std::string>& options,
                       const std::vector<std::string>& env) {
  std::vector<std::string> argv = {bench::program("vzindex"), "--quiet"};
  argv.insert(argv.end(), options.begin(), options.end());
  return {argv, env};
}

// One line a command.
const Row kRows[] = {
    {"F3 sorted, in memory",
     [](const Sized&) {
       return vzindex({"--index", "SORTED.DAT"}, kInMemory);
     }},
    {"F3 sorted, M = 1000",
     [](const Sized&) {
       return vzindex({"--drive", "C", "--index", "EXTERNAL.DAT"}, kThousandKeys);
     }},
    {"F3 relative (generations)",
     [](const Sized&) {
       return vzindex({"--generations", "--index", "RELATIVE.IDX"}, kInMemory);
     }},
    {"F4 to a file (vzlist -o)",
     [](const Sized&) {
       return bench::Command{{bench::program("vzlist"), "--index", "LISTED.DAT", "-o", "LIST.TXT"},
                             {}};
     },
     [](const Sized&) {
       return vzindex({"--index", "LISTED.DAT"}, kInMemory);
     }},
    {"vzgedcom export",
     [](const Sized&) {
       return bench::Command{{bench::program("vzgedcom"), "-o", "EXPORT.GED"}, {}};
     }},
    {"vzgedcom --import",
     [](const Sized&) {
       // Into files of their own, so that the sample stays as the other rows read it.
       return bench::Command{{bench::program("vzgedcom"), "--import", "IMPORT.GED", "--force",
                              "--name", "IN.DAT", "--misc", "IM.DAT", "--relative-file", "IR.DAT"},
                             {}};
     },
     [](const Sized&) {
       return bench::Command{{bench::program("vzgedcom"), "-o", "IMPORT.GED"}, {}};
     }},
    {"vzsite",
     [](const Sized&) {
       return bench::Command{{bench::program("vzsite"), "--quiet", "--force", "-o", "SITE"}, {}};
     }},
    {"vzchart, biggest tree (.svg)",
     [](const Sized& s) {
       return bench::Command{
           {bench::program("vzchart"), "--tree", std::to_string(s.biggest_tree), "-o", "CHART.SVG"},
           {}};
     },
     nullptr, true},
    {"vzfind muller",
     [](const Sized&) {
       return bench::Command{{bench::program("vzfind"), "muller"}, {}, {0, 1}};
     }},
    {"vzcheck",
     [](const Sized&) {
       return bench::Command{{bench::program("vzcheck")}, {}, {0, 1}};
     }},
};

const bool kRegistered = [] {
  for (const Row& row : kRows) {
    benchmark::RegisterBenchmark((std::string("Scaling/") + row.name).c_str(),
                                 [&row](benchmark::State& state) { scaling(state, row); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
