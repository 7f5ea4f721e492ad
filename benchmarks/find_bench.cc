// vzfind and vzcheck on the 32767-person sample, each as the command does it
// after its start: reading the NAME, MISC and RELATIVE files, then
//
//   FindFolded       a name, case and accents aside (ICU folding of every
//                    name), and the text of each person found
//   FindSoundsLike   the same by Daitch-Mokotoff codes
//   CheckFamily      every rule of vzcheck, with the folded names for the
//                    likely duplicates
//   CheckRulesAlone  the rules on the files as read, without the reading
//
// against ReadThreeFiles (gedcom_bench.cc), every record read once: both
// should take a small multiple of it. The sample is bench_sample.h's.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchmarks/bench_sample.h"
#include "collation/unicode_text.h"
#include "family/family_files.h"
#include "search/family_check.h"
#include "search/person_search.h"

namespace {

const family::FamilyNames kNames{bench::kName, bench::kMisc, bench::kRelative};

bool load(benchmark::State& state, family::FamilyFiles* family) {
  const std::string& error = bench::sample_folder().error;
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return false;
  }
  platform::PosixFileSystem fs;
  std::vector<std::string> warnings;
  std::string why;
  if (family::load_family(fs, kNames, family, &warnings, &why) == family::FamilyLoad::kLoaded)
    return true;
  state.SkipWithError(why.c_str());
  return false;
}

search::NameCoder coder(const collation::Folder& folder) {
  search::NameCoder c;
  c.fold = [&folder](std::string_view s) { return folder.fold(s); };
  c.fold_typed = [&folder](std::string_view s) { return folder.fold_utf8(s); };
  c.letters = [&folder](std::string_view s) { return folder.letters(s); };
  c.letters_typed = [&folder](std::string_view s) { return folder.letters_utf8(s); };
  return c;
}

void find(benchmark::State& state, search::NameMatch match, const char* name) {
  std::size_t found = 0;
  for (auto _ : state) {
    family::FamilyFiles family;
    if (!load(state, &family)) return;
    const collation::Folder folder;
    search::SearchQuery q;
    q.name = name;
    q.match = match;
    const std::vector<int> persons = search::find_persons(family, q, coder(folder));
    const search::PersonLinks links(family);
    std::string out;
    for (const int p : persons) out += search::person_text(family, links, p);
    benchmark::DoNotOptimize(out);
    found = persons.size();
  }
  state.counters["found"] = static_cast<double>(found);
}

void BM_FindFolded(benchmark::State& state) {
  find(state, search::NameMatch::kFolded, "muller");
}
BENCHMARK(BM_FindFolded)->Unit(benchmark::kMillisecond);

void BM_FindSoundsLike(benchmark::State& state) {
  find(state, search::NameMatch::kDaitchMokotoff, "Maier");
}
BENCHMARK(BM_FindSoundsLike)->Unit(benchmark::kMillisecond);

search::NameFold fold_with(const collation::Folder& folder) {
  return [&folder](const files::Person& p) {
    return folder.fold(p.surname_text()) + "," + folder.fold(p.given_names_text());
  };
}

void BM_CheckFamily(benchmark::State& state) {
  std::size_t findings = 0;
  for (auto _ : state) {
    family::FamilyFiles family;
    if (!load(state, &family)) return;
    const collation::Folder folder;
    search::CheckLimits limits;
    limits.reference = family.update;
    findings = search::check_family(family, limits, fold_with(folder)).size();
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckFamily)->Unit(benchmark::kMillisecond);

void BM_CheckRulesAlone(benchmark::State& state) {
  family::FamilyFiles family;
  if (!load(state, &family)) return;
  const collation::Folder folder;
  search::CheckLimits limits;
  limits.reference = family.update;
  for (auto _ : state) {
    benchmark::DoNotOptimize(search::check_family(family, limits, fold_with(folder)));
  }
}
BENCHMARK(BM_CheckRulesAlone)->Unit(benchmark::kMillisecond);

}  // namespace
