// Fuzz target: the INDEX file reader on any bytes. A header that is read
// has a key list of 0 to 7 entries naming fields 1 to 8 and its record
// count as stored (also below 0, or more entries than the file holds); each
// entry from 1 to the count that the file holds reads, one beyond its end
// fails as short, and numbers outside the count are refused. The header the
// writer would store for it reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "doubles/memory_file_system.h"
#include "files/index_file.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr const char* kIndex = "INDEX.DAT";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace files;
  platform::MemoryFileSystem fs;
  fs.put(kIndex, fuzz::Bytes(data, data + size));
  IndexFile f = read_index_header(fs, kIndex);
  if (f.failure != OpenFailure::kNone) {
    fuzz::check(!f.file && f.header.record_count == 0, "a failed read left a file or a header");
    return 0;
  }
  const IndexHeader& h = f.header;
  fuzz::check(h.key_list.count >= 0 && h.key_list.count <= base::kMaxKeyEntries, "key list count",
              h.key_list.count);
  for (int j = 0; j < h.key_list.count; ++j) {
    const int field = base::KeyList::field(h.key_list.entries[j]);
    fuzz::check(field >= 1 && field <= base::kIndexFields, "key list field", field);
  }
  fuzz::check(h.record_count == get_i16(data, index_layout::kRecordCount),
              "record count not as stored", h.record_count);

  // A header as the program writes it (a key list that ends with the ID
  // Number, or none) reads back the same once stored. (A key list of the
  // earlier numbering is converted when read and never stored again.)
  const int n = h.key_list.count;
  if (n == 0 || base::KeyList::field(h.key_list.entries[n - 1]) == base::kFieldIdNumber) {
    std::array<std::uint8_t, index_layout::kHeaderRecordLength> rec{};
    encode_index_header(h, rec.data());
    IndexHeader again;
    fuzz::check(decode_index_header(rec.data(), &again).ok(), "a stored header does not read");
    fuzz::check(!again.earlier_numbering && again.substitution == h.substitution &&
                    again.record_count == h.record_count && again.stamp == h.stamp &&
                    again.creation == h.creation && again.key_list.count == n,
                "a stored header reads back otherwise");
    for (int j = 0; j < n; ++j) {
      fuzz::check(again.key_list.entries[j] == h.key_list.entries[j], "key list entry", j);
    }
  }

  platform::Status s;
  std::unique_ptr<platform::RecordFile> entries = open_index_entries(f, &s);
  fuzz::check(entries != nullptr, "the entries do not open");
  // Entries the file holds whole after the header.
  const long held = (static_cast<long>(size) - index_layout::header_length(n)) / 2;
  // Every entry the file holds and a few beyond, then the count's edges.
  auto try_entry = [&](long i) {
    std::int16_t person = 4711;
    s = read_index_entry(*entries, h, i, &person);
    if (i < 1 || i > h.record_count) {
      fuzz::check(s.code() == platform::Status::Code::kNoRecord && person == 4711,
                  "an entry outside the count read", i);
      return;
    }
    if (i > held) {
      fuzz::check(s.code() == platform::Status::Code::kShortRecord && person == 4711,
                  "a missing entry did not fail as short", i);
      return;
    }
    fuzz::check(s.ok(), "an entry of the index did not read", i);
    const std::size_t at = static_cast<std::size_t>(index_layout::header_length(n) + 2 * (i - 1));
    fuzz::check(person == get_i16(data, static_cast<int>(at)), "entry read wrongly", i);
  };
  const long count = h.record_count;
  for (long i = -1; i <= std::min(count, held + 2); ++i) try_entry(i);
  for (long i : {count - 1, count, count + 1, 32767L}) try_entry(i);
  return 0;
}
