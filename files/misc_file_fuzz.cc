// Fuzz target: the MISC file reader on any bytes, against the stamp of the
// NAME file (the options byte says whether it is the MISC file's own stamp,
// so that the opens get past the stamp check, or another one). A failed
// open leaves no file and no header; an open one reads every marriage it
// holds whole within its count (taken as stored), refuses numbers below 1
// or above the count without reading, and fails a record within the count
// beyond its end as short; a record decodes and encodes back to the same
// bytes. (What the main form shows for a failed open: panel/.)
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "files/misc_file.h"
#include "files/test_fixtures.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr const char* kMisc = "MISC.DAT";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace files;
  if (size < 1) return 0;
  const bool own_stamp = (data[0] & 1) == 0;
  ++data;
  --size;
  testing::Env env;
  env.fs.put(kMisc, fuzz::Bytes(data, data + size));
  FileStamp stamp = make_stamp(1, 2, 3);
  if (own_stamp && size >= static_cast<std::size_t>(misc_layout::kStamp + kFileStampWidth)) {
    stamp = get_stamp(data, misc_layout::kStamp);
  }
  MiscFile f = env.open_misc(kMisc, stamp);
  if (f.failure != OpenFailure::kNone) {
    fuzz::check(!f.file && f.header.record_count == 0, "a failed open left a file or a header");
    return 0;
  }
  fuzz::check(f.file != nullptr && f.header.stamp == stamp && f.header.type == 'M',
              "an open without a failure is not a matching MISC file");

  const long held = static_cast<long>(size) / misc_layout::kRecordLength - 1;
  auto try_marriage = [&](int m) {
    Marriage marriage;
    marriage.spouse = 4711;
    const platform::Status s = read_marriage(f, m, &marriage);
    if (m < 1 || m > f.header.record_count) {
      fuzz::check(s.code() == platform::Status::Code::kNoRecord,
                  "a marriage number outside the count read", m);
      fuzz::check(marriage.spouse == 4711, "a refused read changed the marriage");
    } else if (m <= held) {
      fuzz::check(s.ok(), "a record the file holds did not read", m);
      const std::uint8_t* rec = data + static_cast<std::size_t>(m) * misc_layout::kRecordLength;
      std::array<std::uint8_t, misc_layout::kRecordLength> copy{};
      std::copy(rec, rec + copy.size(), copy.begin());
      encode_marriage(marriage, copy.data());
      fuzz::check(std::equal(copy.begin(), copy.end(), rec), "a marriage does not encode back", m);
      (void)spouse_of(marriage, marriage.spouse);
      (void)marriage_image(marriage);
    } else {
      fuzz::check(s.code() == platform::Status::Code::kShortRecord,
                  "a record the file lacks did not fail as short", m);
      fuzz::check(marriage.spouse == 4711, "a short read changed the marriage");
    }
  };
  const int count = f.header.record_count;
  for (int m : {-32768, -1, 0, count, count + 1, 32767}) try_marriage(m);
  const int last = static_cast<int>(std::min<long>(count, held + 2));
  for (int m = 1; m <= last; ++m) try_marriage(m);
  return 0;
}
