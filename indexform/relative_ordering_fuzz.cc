// Fuzz target: the relative ordering on any RELATIVE file, with the sample
// family's NAME file. Options byte: bit 0 the order asked for (generations
// or families), bit 1 whether the input keeps its own first 8 bytes (the
// type letter, the marker and the stamp; otherwise they are made those of
// a RELATIVE file of this NAME file, so that the trees themselves get
// read).
//
// What holds: an ordering that completes lists every person of the NAME
// file exactly once; one that fails has shown its message; and the work
// stays within the size of the file (each entry visited at most once, at
// most four re-reads per record to re-align).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/common_block_text.h"
#include "doubles/memory_file_system.h"
#include "doubles/test_console.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "forms/form_engine.h"
#include "fuzz/fuzz_input.h"
#include "indexform/form_context.h"
#include "indexgen/relative_ordering.h"
#include "indexgen/test_fixture.h"
#include "sample/sample_family.h"

namespace {

using platform::Key;
using platform::Outcome;

struct Sample {
  fuzz::Bytes name;
  files::FileStamp stamp;
};

const Sample& sample_set() {
  static const Sample s = [] {
    platform::MemoryFileSystem fs;
    sample::SampleSummary summary;
    sample::write_sample_family(fs, sample::sample_names(""), sample::kSamplePersons, &summary);
    return Sample{fs.get(sample::kSampleNameFile), summary.stamp};
  }();
  return s;
}

// Every person 1 to `persons` exactly once.
void check_every_person_once(const std::vector<std::int16_t>& index, int persons) {
  fuzz::check(static_cast<int>(index.size()) == persons, "index size",
              static_cast<long>(index.size()), persons);
  std::vector<bool> seen(persons + 1, false);
  for (std::int16_t p : index) {
    fuzz::check(p >= 1 && p <= persons, "a number that names no person", p);
    fuzz::check(!seen[p], "a person listed twice", p);
    seen[p] = true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool families = (data[0] & 1) != 0;
  const bool own_header = (data[0] & 2) != 0;
  fuzz::Bytes relative(data + 1, data + size);
  if (!own_header && relative.size() >= 8) {
    relative[0] = 'W';
    relative[1] = 3;
    files::put_stamp(relative.data(), 2, sample_set().stamp);
  }

  platform::MemoryFileSystem fs;
  fs.put(sample::kSampleNameFile, sample_set().name);
  fs.put(sample::kSampleRelativeFile, relative);
  files::NameFile name = files::open_name_file(fs, sample::kSampleNameFile);
  fuzz::check(name.failure == files::OpenFailure::kNone, "the sample NAME file does not open");
  const int persons = name.header.record_count;

  // Through the form, as F3 runs it: the question (when there are levels
  // below 0), then any message. The keys reach the waits only; the
  // keyboard tests of the ordering find none.
  platform::TestConsole console;
  const base::CommonBlock block = base::default_common_block();
  forms::FormEngine form(console, block);
  console.push_after_polls(1 << 30, Key::Char(families ? '2' : '1'));
  for (int k = 0; k < 4; ++k) console.push_after_polls(1 << 30, Key::Char(13));
  std::vector<std::int16_t> index;
  const Outcome o =
      indexgen::relative_ordering(form, fs, sample::kSampleRelativeFile, name.header, &index);
  if (o == Outcome::kCompleted) check_every_person_once(index, persons);
  if (o == Outcome::kFailed) fuzz::check(!console.waits().empty(), "a failure without a message");
  fuzz::check(console.waits().size() <= 2, "more than the question and a message",
              static_cast<long>(console.waits().size()));

  // The steps on their own, both orders, with their work counted.
  for (indexgen::RelativeOrder order :
       {indexgen::RelativeOrder::kGenerations, indexgen::RelativeOrder::kFamilies}) {
    files::RelativeFile file =
        files::open_relative_file(fs, sample::kSampleRelativeFile, name.header.stamp);
    if (file.failure != files::OpenFailure::kNone) break;
    const long records = static_cast<long>(relative.size()) / 12;
    indexgen::RelativeWork work;
    platform::Status fault;
    const Outcome direct =
        indexgen::testing::order_relatives(file, persons, order, nullptr, &index, &fault, &work);
    fuzz::check(direct != Outcome::kCancelled, "cancelled without a keyboard");
    if (direct == Outcome::kCompleted) check_every_person_once(index, persons);
    if (direct == Outcome::kFailed) fuzz::check(!fault.ok(), "a failure without a fault");
    fuzz::check(work.records_read <= records, "records read", work.records_read, records);
    fuzz::check(work.visits <= records, "entries visited", work.visits, records);
    fuzz::check(work.realigned <= 4 * records + 4, "entries re-read", work.realigned, records);
  }
  return 0;
}
