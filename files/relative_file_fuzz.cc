// Fuzz target: the RELATIVE file reader on any bytes, against the stamp of
// the NAME file (the options byte says whether it is the file's own stamp,
// so that the opens get past the stamp check, or another one). A failed
// open leaves no file and no header; an open one has every root record in
// the file, reads each record it holds whole, refuses record 0 and below
// without reading and fails a record beyond its end as short. (What the
// main form shows for a failed open: panel/.)
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "files/relative_file.h"
#include "files/test_fixtures.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr const char* kRelative = "RELATIVE.DAT";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace files;
  if (size < 1) return 0;
  const bool own_stamp = (data[0] & 1) == 0;
  ++data;
  --size;
  testing::Env env;
  env.fs.put(kRelative, fuzz::Bytes(data, data + size));
  FileStamp stamp = make_stamp(1, 2, 3);
  if (own_stamp && size >= static_cast<std::size_t>(relative_layout::kStamp + kFileStampWidth)) {
    stamp = get_stamp(data, relative_layout::kStamp);
  }
  RelativeFile f = env.open_relative(kRelative, stamp);
  if (f.failure != OpenFailure::kNone) {
    fuzz::check(!f.file && f.header.last_tree == 0, "a failed open left a file or a header");
    return 0;
  }
  fuzz::check(f.file != nullptr && f.header.stamp == stamp, "an open file does not match");

  const long held = static_cast<long>(size) / relative_layout::kRecordLength;
  fuzz::check(f.header.deepest_level >= 0 && f.header.last_tree >= 0, "negative tree counts");
  fuzz::check(RelativeHeader::root_record(f.header.last_tree) <= held,
              "root records beyond the end of the file", f.header.last_tree, held);
  for (long n = -1; n <= held + 2; ++n) {
    RelativeRecord r;
    r.person = 4711;
    const platform::Status s = read_relative_record(f, n, &r);
    if (n < 1) {
      fuzz::check(s.code() == platform::Status::Code::kNoRecord, "record below 1 read", n);
      fuzz::check(r.person == 4711, "a refused read changed the record");
    } else if (n <= held) {
      fuzz::check(s.ok(), "a record the file holds did not read", n);
      const std::uint8_t* rec = data + static_cast<std::size_t>(n - 1) * 12;
      fuzz::check(r.person == get_i16(rec, relative_layout::kPerson) &&
                      r.child_count == rec[relative_layout::kChildCount],
                  "a record decoded wrongly", n);
    } else {
      fuzz::check(s.code() == platform::Status::Code::kShortRecord, "a missing record read", n);
    }
  }
  return 0;
}
