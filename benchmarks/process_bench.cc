// Whole processes, paired: each iteration runs a companion command and the
// bare program of the same work one after the other, on the 32767-person
// sample, and the counters give the median of their time ratios over the
// pairs (and the median times), so that a ratio holds while the machine's
// speed drifts:
//
//   VzindexVsBareIndex    vzindex, sorted in memory / bare_index
//   VzlistVsBareListing   vzlist -o FILE / bare_listing
//   ExternalVsInMemory    vzindex through the work file with M = 1000 /
//                         vzindex in memory
//
// The bare programs are benchmarks/bare/'s; the commands are those of the
// build the benchmarks were built in.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "benchmarks/bench_sample.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The seconds one run of `argv` takes, with `extra` added to the
// environment; negative when it does not end with status 0.
double run(const std::vector<std::string>& argv, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> env_strings = extra;
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env_strings) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string program(const char* name) {
  return std::string(ZIZUVIVE_BUILD_DIR) + "/" + name;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

bench::SampleFolder* sample(benchmark::State& state) {
  static bench::SampleFolder folder;
  if (!folder.error.empty()) {
    state.SkipWithError(folder.error.c_str());
    return nullptr;
  }
  return &folder;
}

struct Command {
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

void pairs(benchmark::State& state, const Command& a, const Command& b) {
  if (!sample(state)) return;
  std::vector<double> ratios, times_a, times_b;
  for (auto _ : state) {
    const double ta = run(a.argv, a.env);
    const double tb = run(b.argv, b.env);
    if (ta < 0 || tb < 0) {
      state.SkipWithError("a command failed");
      return;
    }
    times_a.push_back(ta);
    times_b.push_back(tb);
    ratios.push_back(ta / tb);
  }
  state.counters["ratio"] = median(ratios);
  state.counters["A_ms"] = median(times_a) * 1000;
  state.counters["B_ms"] = median(times_b) * 1000;
}

const std::vector<std::string> kInMemory = {"ZIZUVIVE_SORT_MEMORY=100000000"};

void VzindexVsBareIndex(benchmark::State& state) {
  pairs(state,
        {{program("vzindex"), "--quiet", "--keys", "surname:10,given:15,birth-ymd,id",
          "--no-substitute", "--index", "BENCH.DAT"},
         kInMemory},
        {{program("bare_index"), bench::kName, "BARE.DAT"}, {}});
}
BENCHMARK(VzindexVsBareIndex)->Iterations(15)->Unit(benchmark::kMillisecond);

void VzlistVsBareListing(benchmark::State& state) {
  if (!sample(state)) return;
  if (run({program("vzindex"), "--quiet", "--index", "LISTED.DAT"}, kInMemory) < 0) {
    state.SkipWithError("no index to list");
    return;
  }
  pairs(state, {{program("vzlist"), "--index", "LISTED.DAT", "-o", "LIST.TXT"}, {}},
        {{program("bare_listing"), "LISTED.DAT", bench::kName, bench::kMisc, "BARE.TXT"}, {}});
}
BENCHMARK(VzlistVsBareListing)->Iterations(15)->Unit(benchmark::kMillisecond);

void ExternalVsInMemory(benchmark::State& state) {
  // M = 1000 keys of the usual 31 bytes: 6000 bytes held back, 35 a key.
  pairs(state,
        {{program("vzindex"), "--quiet", "--drive", "C", "--index", "EXTERNAL.DAT"},
         {"ZIZUVIVE_SORT_MEMORY=41000"}},
        {{program("vzindex"), "--quiet", "--index", "INMEMORY.DAT"}, kInMemory});
}
BENCHMARK(ExternalVsInMemory)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
