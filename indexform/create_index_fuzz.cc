// Fuzz target: index creation (F3, a sorted index) on any NAME and MISC
// files. The input is split by fuzz/fuzz_input.h into the options byte, the
// NAME file and the MISC file. Options:
//   bit 0     the husband's-surname substitution (Y) or not (N)
//   bit 1     the marriage date is a key
//   bit 2     memory for only M keys (through the SORT workfile), M = 2 + 3 × bits 4–6
//   bit 3     the MISC file keeps its own type letter and stamp (otherwise
//             they are made those of a MISC file of this NAME file)
//   bit 7     the surname key descending
//
// What holds: a run that completes writes an INDEX file for the NAME file
// that holds every person exactly once, in the order of the sequence keys
// as a reference built from the record bytes gives it; a run that does not
// complete leaves the old INDEX file byte for byte. Either way no work file
// and no temporary file is left, the memory budget is given back, and the
// NAME and MISC files are never written.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/common_block_text.h"
#include "doubles/fixed_clock.h"
#include "doubles/fixed_memory_budget.h"
#include "doubles/test_console.h"
#include "files/index_file.h"
#include "forms/form_engine.h"
#include "fuzz/fuzz_input.h"
#include "indexform/form_context.h"
#include "indexgen/create_index.h"
#include "indexgen/sort_keys.h"
#include "indexgen/test_fixture.h"

namespace {

using indexgen::testing::Bytes;
using platform::Key;
using platform::Outcome;

constexpr const char* kName = "NAME.DAT";
constexpr const char* kMisc = "MISC.DAT";
constexpr const char* kIndex = "INDEX.DAT";
const Bytes kOldIndex(40, 0xAB);

base::IndexSettings settings_for(std::uint8_t options) {
  base::IndexSettings s{};
  const std::uint16_t descending = (options & 0x80) ? base::kDirectionBit : 0;
  s.words[base::kFieldSurname - 1] = static_cast<std::uint16_t>(0x0100 | descending | 10);
  s.words[base::kFieldGivenName - 1] = 0x020F;
  s.words[base::kFieldBirthYmd - 1] = 0x0304;
  s.words[base::kFieldBirthMdy - 1] = 0x0004;
  s.words[base::kFieldMarriageDate - 1] = (options & 2) ? 0x0404 : 0x0004;
  s.words[base::kFieldDeathDate - 1] = 0x0004;
  s.words[base::kFieldSex - 1] = 0x0501;
  s.words[base::kFieldIdNumber - 1] = 0x0602;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Parts in = fuzz::split_input(data, size, 2);
  Bytes& name = in.files[0];
  Bytes& misc = in.files[1];
  const bool substitution = (in.options & 1) != 0;
  const bool small_memory = (in.options & 4) != 0;
  const int m = 2 + 3 * ((in.options >> 4) & 7);
  if ((in.options & 8) == 0 && misc.size() >= 11 && name.size() >= 11) {
    misc[0] = 'M';
    std::copy(name.begin() + 5, name.begin() + 11, misc.begin() + 5);
  }

  platform::TestConsole console;
  const base::CommonBlock block = base::default_common_block();
  forms::FormEngine form(console, block);
  platform::MemoryFileSystem fs;
  platform::FixedClock clock{platform::LocalTime{1999, 7, 4, 13, 5, 9}};
  platform::FixedMemoryBudget memory(1L << 30);
  fs.put(kName, name);
  fs.put(kMisc, misc);
  fs.put(kIndex, kOldIndex);

  const base::IndexSettings settings = settings_for(in.options);
  const base::KeyList list = base::build_key_list(settings);
  const int key_bytes = indexgen::key_size(list);
  if (small_memory) memory.set_free_bytes(6000L + static_cast<long>(m) * (key_bytes + 4));

  // The answers, seen by the waits only (the phases' keyboard tests find
  // none): sorted, Y or N, drive C for the work file, then a key for each
  // message, and Esc for any prompt that comes back.
  for (Key k : {Key::Char('1'), Key::Char(substitution ? 'Y' : 'N'), Key::Char('C'), Key::Char(13),
                Key::Char(27), Key::Char(27), Key::Char(27)}) {
    console.push_after_polls(1 << 30, k);
  }
  indexgen::CreateRequest request;
  request.name_file = kName;
  request.misc_file = kMisc;
  request.index_file = kIndex;
  request.relative_file = "RELATIVE.DAT";
  request.settings = settings;
  const indexgen::FormContext context{form, fs, clock, memory};
  const indexgen::CreateResult result = indexgen::create_index(context, request);
  fuzz::check(!console.exhausted(), "index creation waited for more keys than a user gives");

  for (const std::string& file : fs.names()) {
    fuzz::check(file == "INDEX.DAT" || file == "NAME.DAT" || file == "MISC.DAT",
                "a work file or temporary file was left");
  }
  fuzz::check(memory.held() == 0, "memory not given back", memory.held());
  fuzz::check(!fs.written().count("NAME.DAT") && !fs.written().count("MISC.DAT"),
              "a data file was written");
  fuzz::check(fs.get(kName) == name && fs.get(kMisc) == misc, "a data file changed");

  if (result.outcome != Outcome::kCompleted) {
    fuzz::check(fs.get(kIndex) == kOldIndex, "the old INDEX file changed");
    return 0;
  }

  // The new INDEX file: for this NAME file, every person once, in key order.
  const Bytes index = fs.get(kIndex);
  files::IndexFile header = files::read_index_header(fs, kIndex);
  fuzz::check(header.failure == files::OpenFailure::kNone, "the new INDEX file does not read");
  const int n = indexgen::testing::i16(name, 3);
  fuzz::check(header.header.record_count == n, "record count", header.header.record_count, n);
  fuzz::check(header.header.substitution == substitution, "substitution flag");
  fuzz::check(std::equal(name.begin() + 5, name.begin() + 11, index.begin() + 2), "file stamp");
  fuzz::check(header.header.key_list.count == list.count, "key list");
  const std::vector<int> entries = indexgen::testing::index_entries(index);
  fuzz::check(static_cast<int>(entries.size()) == n, "entries", static_cast<long>(entries.size()));
  std::vector<bool> seen(n + 1, false);
  for (int p : entries) {
    fuzz::check(p >= 1 && p <= n && !seen[p], "a person missing or twice", p);
    seen[p] = true;
  }
  std::vector<indexgen::testing::SortKey> keys(n + 1);
  for (int p = 1; p <= n; ++p) {
    keys[p] = indexgen::testing::reference_key(name, misc, p, list, substitution);
  }
  const std::vector<int> expected = indexgen::testing::reference_order(keys, small_memory ? m : n);
  for (int i = 0; i < n; ++i) {
    fuzz::check(entries[i] == expected[i], "order differs from the keys", i + 1, entries[i]);
  }
  return 0;
}
