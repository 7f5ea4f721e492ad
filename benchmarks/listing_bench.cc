// The indexed listing on the 32767-person sample, each measured in the same
// run:
//
//   ListingToFile     the F4 report on the listing device, an ordinary file:
//                     reading the INDEX entries, the persons and their
//                     marriages, composing the lines, sending them in blocks
//   ListingToNowhere  the same report into a channel that drops the bytes:
//                     reading and composing alone
//   OneWrite          the same bytes written to the same file in one call
//
// The sample and its folder are bench_sample.h's. An index over it in file order (keys
// Surname, Given Name, Birth (YMD), ID Number; the substitution flag set) is
// written there as LISTBENCH.IDX, and the report as LISTBENCH.TXT.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/bench_sample.h"
#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/record_bytes.h"
#include "listing/report_run.h"
#include "platform/output_posix.h"
#include "platform/posix_file_system.h"

namespace {

using bench::kLargeSample;
using bench::kMisc;
using bench::kName;
constexpr const char* kIndex = "LISTBENCH.IDX";
constexpr const char* kReport = "LISTBENCH.TXT";
constexpr int kPageWidth = 80;
constexpr int kPageLength = 66;

struct Sample {
  Sample() {
    error = bench::sample_folder().error;
    if (!error.empty()) return;
    files::NameFile name = files::open_name_file(fs, kName);
    write_index(name.header);
  }

  // The INDEX file as one record as long as the whole file.
  void write_index(const files::NameHeader& name_header) {
    base::KeyList keys;
    for (std::uint16_t e : {0x010A, 0x020F, 0x0304, 0x0802}) keys.entries[keys.count++] = e;
    files::IndexHeader header;
    header.key_list = keys;
    header.substitution = true;
    header.stamp = name_header.stamp;
    header.record_count = name_header.record_count;
    header.creation = files::DatePair{1999, 704};
    std::vector<std::uint8_t> bytes(files::index_file_length(header), 0);
    files::encode_index_header(header, bytes.data());
    const int first = files::index_layout::header_length(keys.count);
    for (int i = 1; i <= header.record_count; ++i)
      files::put_i16(bytes.data(), first + 2 * (i - 1), static_cast<std::int16_t>(i));
    fs.remove(kIndex);
    platform::Status s;
    auto file = fs.open(kIndex, static_cast<int>(bytes.size()), platform::Access::kReadWrite, &s);
    if (file) s = file->write(1, bytes.data());
    if (!file || !s.ok()) error = std::string(kIndex) + ": " + s.message();
  }

  std::string error;
  platform::PosixFileSystem fs;
};

Sample* sample(benchmark::State& state) {
  static Sample s;
  if (s.error.empty()) return &s;
  state.SkipWithError(s.error.c_str());
  return nullptr;
}

class Nowhere final : public platform::OutputChannel {
 public:
  platform::Status write(std::string_view b) override {
    bytes += static_cast<long>(b.size());
    return platform::Status::Ok();
  }
  platform::Status close() override { return platform::Status::Ok(); }
  long bytes = 0;
};

// One report from freshly opened files into `channel`.
listing::ReportResult report(Sample& s, platform::OutputChannel& channel) {
  files::NameFile name = files::open_name_file(s.fs, kName);
  files::MiscFile misc = files::open_misc_file(s.fs, kMisc, name.header.stamp);
  files::IndexFile index = files::read_index_header(s.fs, kIndex);
  platform::Status st;
  auto entries = files::open_index_entries(index, &st);
  const listing::ReportFiles files{&name, &misc, entries.get(), index.header};
  const listing::ReportSetup setup = listing::make_report_setup(
      listing::OutputMode::kDevice, index.header.key_list, kPageWidth, kPageLength, "\r\n", "\f");
  listing::ReportHooks hooks;
  return listing::run_report(files, channel, setup, hooks);
}

void BM_ListingToFile(benchmark::State& state) {
  Sample* s = sample(state);
  if (!s) return;
  platform::Screen screen;
  platform::PosixOutputOpener opener(screen);
  long writes = 0;
  for (auto _ : state) {
    platform::Status st;
    auto channel = opener.open(kReport, &st);
    const listing::ReportResult r = report(*s, *channel);
    channel->close();
    writes = r.writes;
    if (r.entries != kLargeSample) state.SkipWithError("not every person listed");
  }
  state.counters["write_calls"] = static_cast<double>(writes);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(kReport));
}
BENCHMARK(BM_ListingToFile)->Unit(benchmark::kMillisecond);

void BM_ListingToNowhere(benchmark::State& state) {
  Sample* s = sample(state);
  if (!s) return;
  for (auto _ : state) {
    Nowhere channel;
    report(*s, channel);
    benchmark::DoNotOptimize(channel.bytes);
  }
}
BENCHMARK(BM_ListingToNowhere)->Unit(benchmark::kMillisecond);

void BM_OneWrite(benchmark::State& state) {
  Sample* s = sample(state);
  if (!s) return;
  platform::Screen screen;
  platform::PosixOutputOpener opener(screen);
  // The report's bytes, once.
  std::string bytes;
  {
    struct Keep final : platform::OutputChannel {
      explicit Keep(std::string& b) : out(b) {}
      platform::Status write(std::string_view b) override {
        out.append(b);
        return platform::Status::Ok();
      }
      platform::Status close() override { return platform::Status::Ok(); }
      std::string& out;
    } keep(bytes);
    report(*s, keep);
  }
  for (auto _ : state) {
    platform::Status st;
    auto channel = opener.open(kReport, &st);
    channel->write(bytes);
    channel->close();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_OneWrite)->Unit(benchmark::kMillisecond);

}  // namespace
