// Fuzz target: the NAME file reader on any bytes. The open either fails
// with a reason or gives a header; every person number from 1 to the record
// count reads exactly when the file holds that record whole, numbers outside
// it are refused without reading, and a record decodes and encodes back to
// the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "files/name_file.h"
#include "files/test_fixtures.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr const char* kName = "NAME.DAT";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace files;
  testing::Env env;
  env.fs.put(kName, fuzz::Bytes(data, data + size));
  NameFile f = env.open_name(kName);
  if (f.failure != OpenFailure::kNone) {
    fuzz::check(!f.file && f.header.record_count == 0, "a failed open left a file or a header");
    return 0;
  }
  fuzz::check(f.file != nullptr, "an open without a failure has no file");

  const long held = static_cast<long>(size) / name_layout::kRecordLength - 1;
  const int count = f.header.record_count;
  auto try_person = [&](int p) {
    Person person;
    person.id = 4711;
    const platform::Status s = read_person(f, p, &person);
    if (p < 1 || p > count) {
      fuzz::check(s.code() == platform::Status::Code::kNoRecord, "a number outside the count read",
                  p, count);
      fuzz::check(person.id == 4711, "a refused read changed the person");
    } else if (p <= held) {
      fuzz::check(s.ok(), "a record the file holds did not read", p);
      const std::uint8_t* rec = data + static_cast<std::size_t>(p) * name_layout::kRecordLength;
      std::array<std::uint8_t, name_layout::kRecordLength> copy{};
      std::copy(rec, rec + copy.size(), copy.begin());
      encode_person(person, copy.data());
      fuzz::check(std::equal(copy.begin(), copy.end(), rec), "a person does not encode back", p);
      (void)birth_mark(person);
      (void)death_mark(person);
      (void)substitution_applies(person);
    } else {
      fuzz::check(s.code() == platform::Status::Code::kShortRecord,
                  "a record the file lacks did not fail as short", p);
      fuzz::check(person.id == 4711, "a short read changed the person");
    }
  };
  for (int p : {-32768, -1, 0, count, count + 1, count + 2, 32767}) try_person(p);
  const int last = static_cast<int>(std::min<long>(count, held + 2));
  for (int p = 1; p <= last; ++p) try_person(p);
  return 0;
}
