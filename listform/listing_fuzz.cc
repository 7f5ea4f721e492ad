// Fuzz target: the indexed listing (F4) on any INDEX, NAME and MISC files.
// The input is split by fuzz/fuzz_input.h into the options byte, the INDEX,
// the NAME and the MISC file. Options:
//   bit 0     the report is stopped with Esc after some entries (bits 4-6)
//   bit 1     F4 lists on the screen ("SCRN:") instead of to a file
//   bit 3     the INDEX and MISC files keep their own type letters and
//             stamps (otherwise they are made those of files of this NAME
//             file, so that the listing gets past the status refresh)
//   bits 4-6  the page length, 8 × (bits + 1) lines
//
// What holds: the F4 command, through the status refresh, the output
// prompt and the report to a file, ends and leaves the data files as they
// were; a report that ran to its end listed every INDEX entry once. The
// report itself (names as UTF-8, so that no name byte reads as a line end)
// has one line per entry besides its headings: the lines end in "\n", a new
// page starts with "\f\n" and the heading, and the report ends with "\f".
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/common_block_text.h"
#include "doubles/memory_file_system.h"
#include "doubles/memory_output.h"
#include "doubles/test_console.h"
#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "forms/form_engine.h"
#include "fuzz/fuzz_input.h"
#include "listform/indexed_listing.h"
#include "listing/report_run.h"

namespace {

using platform::Key;
using platform::Outcome;

constexpr const char* kName = "NAME.DAT";
constexpr const char* kMisc = "MISC.DAT";
constexpr const char* kIndex = "INDEX.DAT";

// Counts the lines, entries and line ends the report hands out.
class CountingHooks : public listing::ReportHooks {
 public:
  explicit CountingHooks(long stop_after) : stop_after_(stop_after) {}
  bool key_pressed() override { return stop_after_ >= 0 && lines >= stop_after_; }
  bool pause() override { return true; }
  void line_done() override { ++lines; }
  void listed(const listing::ListedPerson& p) override {
    fuzz::check(p.entry == listed_entries + 1, "entries out of order", p.entry);
    ++listed_entries;
  }
  long lines = 0;
  long listed_entries = 0;

 private:
  long stop_after_;
};

std::size_t count(const std::string& s, char c) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Parts in = fuzz::split_input(data, size, 3);
  fuzz::Bytes& index = in.files[0];
  fuzz::Bytes& name = in.files[1];
  fuzz::Bytes& misc = in.files[2];
  if ((in.options & 8) == 0 && name.size() >= 11) {
    if (index.size() >= 8) {
      index[0] = 'X';
      std::copy(name.begin() + 5, name.begin() + 11, index.begin() + 2);
    }
    if (misc.size() >= 11) {
      misc[0] = 'M';
      std::copy(name.begin() + 5, name.begin() + 11, misc.begin() + 5);
    }
  }
  const int page_length = 8 * (((in.options >> 4) & 7) + 1);
  const long stop_after = (in.options & 1) ? ((in.options >> 4) & 7) : -1;

  platform::MemoryFileSystem fs;
  fs.put(kName, name);
  fs.put(kMisc, misc);
  fs.put(kIndex, index);

  // F4 as the user meets it, to a file or on the screen.
  {
    platform::TestConsole console;
    base::CommonBlock block = base::default_common_block();
    block.file_names[base::kNameFileEntry] = kName;
    block.file_names[base::kMiscFileEntry] = kMisc;
    block.file_names[base::kIndexFileEntry] = kIndex;
    block.file_names[base::kListingDeviceEntry] = (in.options & 2) ? "SCRN:" : "LIST.TXT";
    block.printer_texts = {std::string("\x00\x00\x50\x28", 4), "", "", "\n", "\f"};
    forms::FormEngine form(console, block);
    platform::MemoryOutputOpener output;
    // The keys reach the waits only: the report's keyboard tests find none.
    // "2" answers every wait: any key for a message, not Esc for the partial
    // index question, the device at the output prompt.
    for (int k = 0; k < 12; ++k) console.push_after_polls(1 << 30, Key::Char('2'));
    listing::ListingContext context{form, fs, output, 80, page_length, true, 1999};
    const listing::ListingResult r = listing::list_in_index_order(context);
    fuzz::check(!console.exhausted(), "the listing waited for more keys than a user gives");
    if (r.outcome == Outcome::kCompleted && r.status.index_usable && !r.report.stopped &&
        !r.report.abandoned) {
      fuzz::check(r.report.entries == std::max<int>(r.status.index.record_count, 0),
                  "entries listed", r.report.entries, r.status.index.record_count);
    }
    fuzz::check(fs.written().empty(), "the listing wrote a data file");
    fuzz::check(fs.get(kName) == name && fs.get(kMisc) == misc && fs.get(kIndex) == index,
                "a data file changed");
  }

  // The report itself, on the files as the status refresh opens them.
  files::NameFile name_file = files::open_name_file(fs, kName);
  if (name_file.failure != files::OpenFailure::kNone) return 0;
  files::MiscFile misc_file = files::open_misc_file(fs, kMisc, name_file.header.stamp);
  files::IndexFile index_file = files::read_index_header(fs, kIndex);
  if (index_file.failure != files::OpenFailure::kNone) return 0;
  platform::Status s;
  std::unique_ptr<platform::RecordFile> entries = files::open_index_entries(index_file, &s);
  fuzz::check(entries != nullptr, "the INDEX entries do not open");
  const listing::ReportFiles report_files{&name_file, &misc_file, entries.get(), index_file.header};
  platform::MemoryOutputOpener opener;
  std::unique_ptr<platform::OutputChannel> channel = opener.open("OUT", &s);
  listing::ReportSetup setup = listing::make_report_setup(
      listing::OutputMode::kDevice, index_file.header.key_list, 132, page_length, "\n", "\f");
  setup.utf8_names = true;
  CountingHooks hooks(stop_after);
  const listing::ReportResult r = listing::run_report(report_files, *channel, setup, hooks);
  const std::string& out = opener.records().front().bytes;

  // The heading and one line per entry.
  fuzz::check(r.entries == hooks.listed_entries && r.entries + 1 == hooks.lines,
              "lines and entries", r.entries, hooks.lines);
  if (!r.stopped) {
    // A record count below 0 (kept as stored) lists no entry.
    fuzz::check(r.entries == std::max<int>(index_file.header.record_count, 0), "every entry listed",
                r.entries, index_file.header.record_count);
  }
  const bool ends_with_page = !out.empty() && out.back() == '\f';
  const long pages = static_cast<long>(count(out, '\f')) - (ends_with_page ? 1 : 0);
  const long line_ends = static_cast<long>(count(out, '\n'));
  fuzz::check(line_ends == 1 + r.entries + 2 * pages, "one line per entry", line_ends, r.entries);
  return 0;
}
