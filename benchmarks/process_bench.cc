// Whole processes, paired: each iteration runs a companion command and the
// bare program of the same work one after the other, on the 32767-person
// sample, and the counters give the median of their time ratios over the
// pairs (and the median times), so that a ratio holds while the machine's
// speed drifts:
//
//   VzindexVsBareIndex    vzindex, sorted in memory / bare_index
//   VzlistVsBareListing   vzlist -o FILE / bare_listing
//   VzlistVsBareReplace   vzlist -o FILE / bare_listing --replace, which
//                         writes beside the file, syncs and renames as
//                         vzlist must
//   ExternalVsInMemory    vzindex through the work file with M = 1000 /
//                         vzindex in memory
//   VzchartVsBareChart/F  vzchart of the biggest tree as form F (txt, svg,
//                         json, pdf, png) / bare_chart of the same form
//   BareChartVsLayout/F   bare_chart of form F / bare_chart's layout alone:
//                         what writing the form costs over the layout
//   VzfindVsBareRead      vzfind muller / bare_read
//   VzcheckVsBareRead     vzcheck / bare_read
//   ImportVsBareGedcom    vzgedcom --import of the sample's export /
//                         bare_gedcom of the same file
//   VzsiteVsBareSite      vzsite over its previous site / bare_site writing
//                         the same folders and files of the same sizes
//
// The bare programs are benchmarks/bare/'s; the commands are those of the
// build the benchmarks were built in.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/bench_process.h"
#include "benchmarks/bench_sample.h"

namespace {

using bench::Command;
using bench::median;
using bench::program;

// The seconds one run takes; negative when it does not end as it should.
double run(const Command& c) {
  return bench::run_command(c);
}
double run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  return run(Command{argv, env});
}

bench::SampleFolder* sample(benchmark::State& state) {
  static bench::SampleFolder folder;
  if (!folder.error.empty()) {
    state.SkipWithError(folder.error.c_str());
    return nullptr;
  }
  return &folder;
}

void pairs(benchmark::State& state, const Command& a, const Command& b) {
  if (!sample(state)) return;
  std::vector<double> ratios, times_a, times_b;
  for (auto _ : state) {
    const double ta = run(a);
    const double tb = run(b);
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

void VzlistVsBareReplace(benchmark::State& state) {
  if (!sample(state)) return;
  if (run({program("vzindex"), "--quiet", "--index", "LISTED.DAT"}, kInMemory) < 0) {
    state.SkipWithError("no index to list");
    return;
  }
  pairs(
      state, {{program("vzlist"), "--index", "LISTED.DAT", "-o", "LIST.TXT"}, {}},
      {{program("bare_listing"), "LISTED.DAT", bench::kName, bench::kMisc, "BARE.TXT", "--replace"},
       {}});
}
BENCHMARK(VzlistVsBareReplace)->Iterations(15)->Unit(benchmark::kMillisecond);

void ExternalVsInMemory(benchmark::State& state) {
  // M = 1000 keys of the usual 31 bytes: 6000 bytes held back, 35 a key.
  pairs(state,
        {{program("vzindex"), "--quiet", "--drive", "C", "--index", "EXTERNAL.DAT"},
         {"ZIZUVIVE_SORT_MEMORY=41000"}},
        {{program("vzindex"), "--quiet", "--index", "INMEMORY.DAT"}, kInMemory});
}
BENCHMARK(ExternalVsInMemory)->Iterations(15)->Unit(benchmark::kMillisecond);

// The biggest tree of the sample, which the charts draw.
int chart_tree(benchmark::State& state) {
  if (!sample(state)) return -1;
  static const int tree = bench::biggest_tree(bench::kName, bench::kRelative).first;
  if (tree < 0) state.SkipWithError("the sample's trees cannot be read");
  return tree;
}

Command bare_chart(int tree, const std::string& form) {
  return {{program("bare_chart"), bench::kName, bench::kMisc, bench::kRelative,
           std::to_string(tree), form, "BARE." + form},
          {}};
}

void VzchartVsBareChart(benchmark::State& state, const std::string& form) {
  const int tree = chart_tree(state);
  if (tree < 0) return;
  pairs(state, {{program("vzchart"), "--tree", std::to_string(tree), "-o", "CHART." + form}, {}},
        bare_chart(tree, form));
}

void BareChartVsLayout(benchmark::State& state, const std::string& form) {
  const int tree = chart_tree(state);
  if (tree < 0) return;
  pairs(state, bare_chart(tree, form), bare_chart(tree, "layout"));
}

const bool kCharts = [] {
  for (const char* form : {"txt", "svg", "json", "pdf", "png"}) {
    benchmark::RegisterBenchmark((std::string("VzchartVsBareChart/") + form).c_str(),
                                 VzchartVsBareChart, std::string(form))
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BareChartVsLayout/") + form).c_str(),
                                 BareChartVsLayout, std::string(form))
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

const Command kBareRead = {{program("bare_read"), bench::kName, bench::kMisc, bench::kRelative},
                           {}};

void VzfindVsBareRead(benchmark::State& state) {
  // Exit status 1 is "nothing found": the search was done all the same.
  pairs(state, {{program("vzfind"), "muller"}, {}, {0, 1}}, kBareRead);
}
BENCHMARK(VzfindVsBareRead)->Iterations(15)->Unit(benchmark::kMillisecond);

void VzcheckVsBareRead(benchmark::State& state) {
  // Exit status 1 is "findings", as the sample has.
  pairs(state, {{program("vzcheck")}, {}, {0, 1}}, kBareRead);
}
BENCHMARK(VzcheckVsBareRead)->Iterations(15)->Unit(benchmark::kMillisecond);

void ImportVsBareGedcom(benchmark::State& state) {
  if (!sample(state)) return;
  if (run({program("vzgedcom"), "-o", "IMPORT.GED"}, {}) < 0) {
    state.SkipWithError("no GEDCOM file to import");
    return;
  }
  // Into files of their own: the sample's stay as the other pairs read them.
  pairs(state,
        {{program("vzgedcom"), "--import", "IMPORT.GED", "--force", "--name", "IN.DAT", "--misc",
          "IM.DAT", "--relative-file", "IR.DAT"},
         {}},
        {{program("bare_gedcom"), "IMPORT.GED"}, {}});
}
BENCHMARK(ImportVsBareGedcom)->Iterations(15)->Unit(benchmark::kMillisecond);

// The folders and files of the site in `folder`, as bare_site reads them.
bool write_manifest(const std::string& folder, const std::string& manifest) {
  namespace fs = std::filesystem;
  std::ofstream out(manifest);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = fs::relative(it->path(), folder).string();
    if (it->is_directory())
      out << "d " << path << '\n';
    else
      out << "f " << it->file_size() << ' ' << path << '\n';
  }
  return !ec && static_cast<bool>(out);
}

void VzsiteVsBareSite(benchmark::State& state) {
  bench::SampleFolder* folder = sample(state);
  if (!folder) return;
  const Command site = {{program("vzsite"), "--quiet", "--force", "-o", "SITE"}, {}};
  if (run(site) < 0 || !write_manifest((folder->folder / "SITE").string(), "SITE.LIST")) {
    state.SkipWithError("no site to measure");
    return;
  }
  pairs(state, site, {{program("bare_site"), "SITE.LIST", "BARE.SITE"}, {}});
}
BENCHMARK(VzsiteVsBareSite)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
