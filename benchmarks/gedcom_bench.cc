// The GEDCOM export on the 32767-person sample, each measured in the same
// run:
//
//   GedcomExport    what vzgedcom -o does: reading the NAME, MISC and
//                   RELATIVE files, writing the export, putting it in place
//                   (GEDBENCH.GED in the sample's folder)
//   GedcomText      the export written from the files as read, alone
//   ReadThreeFiles  every record of the three files read once through the
//                   same readers, and nothing else: the limit
//   GedcomImport    what vzgedcom --import makes of GedcomText's export: the
//                   three files' bytes from the GEDCOM text in memory
//   GedcomRead      the reader's part of it alone: every record of the text
//                   made and let go
//   ImportVsExport  GedcomImport and GedcomExport one after the other in
//                   each of 21 iterations: "ratio" is the median over the
//                   pairs of the import's time over the export's, so that
//                   it holds while the machine's speed drifts
//
// The export is one linear pass, so it should take a small multiple of
// ReadThreeFiles; the import at most twice the export (ImportVsExport's
// ratio). The sample and its folder are bench_sample.h's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "benchmarks/bench_process.h"
#include "benchmarks/bench_sample.h"
#include "cli/output_file.h"
#include "collation/unicode_text.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "gedcom/gedcom_export.h"
#include "gedcom/gedcom_import.h"
#include "gedcom/gedcom_reader.h"
#include "platform/posix_file_system.h"

namespace {

constexpr const char* kExport = "GEDBENCH.GED";

const family::FamilyNames kNames{bench::kName, bench::kMisc, bench::kRelative};

bool sample_there(benchmark::State& state) {
  const std::string& error = bench::sample_folder().error;
  if (error.empty()) return true;
  state.SkipWithError(error.c_str());
  return false;
}

gedcom::GedcomHeader header() {
  gedcom::GedcomHeader h;
  h.file = kExport;
  h.date = {2026, 12, 25, 12, 0, 0};
  h.version = "bench";
  return h;
}

// Reads the sample's three files as vzgedcom does; false (and the run
// skipped) when they cannot be read.
bool load(benchmark::State& state, platform::FileSystem& fs, family::FamilyFiles* family) {
  std::vector<std::string> warnings;
  std::string error;
  if (family::load_family(fs, kNames, family, &warnings, &error) == family::FamilyLoad::kLoaded)
    return true;
  state.SkipWithError(error.c_str());
  return false;
}

void BM_GedcomExport(benchmark::State& state) {
  if (!sample_there(state)) return;
  platform::PosixFileSystem fs;
  std::size_t bytes = 0;
  for (auto _ : state) {
    family::FamilyFiles family;
    if (!load(state, fs, &family)) return;
    std::vector<std::string> warnings;
    const std::string text = gedcom::gedcom_text(family, header(), &warnings);
    const platform::Status s = cli::write_output_file(fs, kExport, text);
    if (!s.ok()) {
      state.SkipWithError(s.message().c_str());
      return;
    }
    bytes = text.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GedcomExport)->Unit(benchmark::kMillisecond);

void BM_GedcomText(benchmark::State& state) {
  if (!sample_there(state)) return;
  platform::PosixFileSystem fs;
  family::FamilyFiles family;
  if (!load(state, fs, &family)) return;
  for (auto _ : state) {
    std::vector<std::string> w;
    benchmark::DoNotOptimize(gedcom::gedcom_text(family, header(), &w));
  }
  state.counters["pairs"] = static_cast<double>(family.descent.size());
}
BENCHMARK(BM_GedcomText)->Unit(benchmark::kMillisecond);

void BM_ReadThreeFiles(benchmark::State& state) {
  if (!sample_there(state)) return;
  platform::PosixFileSystem fs;
  for (auto _ : state) {
    files::NameFile name = files::open_name_file(fs, bench::kName);
    files::MiscFile misc = files::open_misc_file(fs, bench::kMisc, name.header.stamp);
    files::RelativeFile relative =
        files::open_relative_file(fs, bench::kRelative, name.header.stamp);
    if (!name.file || !misc.file || !relative.file) {
      state.SkipWithError("the sample's files do not open");
      return;
    }
    long sum = 0;
    files::Person p;
    for (int i = 1; i <= name.header.record_count; ++i)
      if (files::read_person(name, i, &p).ok()) sum += p.id;
    files::Marriage m;
    for (int i = 1; i <= misc.header.record_count; ++i)
      if (files::read_marriage(misc, i, &m).ok()) sum += m.spouse;
    files::RelativeRecord r;
    const long records =
        files::whole_records(relative.file->size(), files::relative_layout::kRecordLength);
    for (long n = 1; n <= records; ++n)
      if (files::read_relative_record(relative, n, &r).ok()) sum += r.person;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadThreeFiles)->Unit(benchmark::kMillisecond);

void BM_GedcomImport(benchmark::State& state) {
  if (!sample_there(state)) return;
  platform::PosixFileSystem fs;
  family::FamilyFiles family;
  if (!load(state, fs, &family)) return;
  std::vector<std::string> w;
  const std::string text = gedcom::gedcom_text(family, header(), &w);
  const collation::Folder folder;
  gedcom::ImportSettings settings;
  settings.cp437 = [&folder](std::string_view utf8, bool* changed) {
    return folder.cp437_text(utf8, changed);
  };
  for (auto _ : state) {
    gedcom::ImportResult result;
    std::string unreadable;
    const platform::Status s = gedcom::import_gedcom(text, settings, &result, &unreadable);
    if (!s.ok()) {
      state.SkipWithError(s.message().c_str());
      return;
    }
    benchmark::DoNotOptimize(result.name.data());
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_GedcomImport)->Unit(benchmark::kMillisecond);

void BM_GedcomRead(benchmark::State& state) {
  if (!sample_there(state)) return;
  platform::PosixFileSystem fs;
  family::FamilyFiles family;
  if (!load(state, fs, &family)) return;
  std::vector<std::string> w;
  const std::string text = gedcom::gedcom_text(family, header(), &w);
  for (auto _ : state) {
    gedcom::GedcomDocument doc;
    long records = 0;
    benchmark::DoNotOptimize(
        gedcom::read_gedcom_records(text, &doc, [&](gedcom::GedcomLine&&) { ++records; }));
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_GedcomRead)->Unit(benchmark::kMillisecond);

void BM_ImportVsExport(benchmark::State& state) {
  if (!sample_there(state)) return;
  platform::PosixFileSystem fs;
  family::FamilyFiles family;
  if (!load(state, fs, &family)) return;
  std::vector<std::string> w;
  const std::string text = gedcom::gedcom_text(family, header(), &w);
  const collation::Folder folder;
  gedcom::ImportSettings settings;
  settings.cp437 = [&folder](std::string_view utf8, bool* changed) {
    return folder.cp437_text(utf8, changed);
  };
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  std::vector<double> ratios, imports, exports;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    gedcom::ImportResult result;
    std::string unreadable;
    const platform::Status s = gedcom::import_gedcom(text, settings, &result, &unreadable);
    benchmark::DoNotOptimize(result.name.data());
    const Clock::time_point imported = Clock::now();
    family::FamilyFiles again;
    if (!s.ok() || !load(state, fs, &again)) {
      state.SkipWithError(s.ok() ? "the sample's files do not load" : s.message().c_str());
      return;
    }
    std::vector<std::string> warnings;
    const platform::Status written =
        cli::write_output_file(fs, kExport, gedcom::gedcom_text(again, header(), &warnings));
    const Clock::time_point exported = Clock::now();
    if (!written.ok()) {
      state.SkipWithError(written.message().c_str());
      return;
    }
    imports.push_back(seconds(imported - start));
    exports.push_back(seconds(exported - imported));
    ratios.push_back(imports.back() / exports.back());
  }
  state.counters["ratio"] = bench::median(ratios);
  state.counters["import_ms"] = bench::median(imports) * 1000;
  state.counters["export_ms"] = bench::median(exports) * 1000;
}
BENCHMARK(BM_ImportVsExport)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
