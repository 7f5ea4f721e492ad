// The least a sorted index can cost, as a whole process: reads the NAME
// file in one read, builds the usual key of every person with index
// creation's own key builder, sorts the persons with std::sort and writes
// the INDEX file's bytes in one write. No form, no progress, no work file,
// no file beside the old one, no flush.
//
//   bare_index NAME OUT
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "base/index_settings.h"
#include "files/index_file.h"
#include "files/name_file.h"
#include "indexgen/sort_keys.h"
#include "platform/posix_file_system.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  platform::PosixFileSystem fs;
  files::NameFile name = files::open_name_file(fs, argv[1]);
  if (!name.file) return 1;
  const base::KeyList list = base::build_key_list(base::default_settings());
  const int size = indexgen::key_size(list);
  const int n = name.header.record_count;
  std::vector<std::uint8_t> keys(static_cast<std::size_t>(n + 1) * size);
  const indexgen::KeySources sources{name, nullptr, false, argv[1]};
  for (int p = 1; p <= n; ++p) {
    files::Person person;
    if (!files::read_person(name, p, &person).ok()) return 1;
    indexgen::build_sequence_key(list, sources, p, person, keys.data() + p * size);
  }
  std::vector<std::int16_t> index(static_cast<std::size_t>(n));
  std::iota(index.begin(), index.end(), 1);
  std::sort(index.begin(), index.end(), [&](std::int16_t a, std::int16_t b) {
    const int c = std::memcmp(keys.data() + a * size, keys.data() + b * size, size);
    return c < 0 || (c == 0 && a < b);
  });
  const files::IndexHeader header =
      files::make_index_header(list, false, name.header, files::DatePair{1999, 704});
  std::vector<std::uint8_t> out(files::index_layout::kHeaderRecordLength);
  files::encode_index_header(header, out.data());
  out.resize(static_cast<std::size_t>(files::index_layout::header_length(list.count)));
  for (std::int16_t p : index) {
    out.push_back(static_cast<std::uint8_t>(p & 0xFF));
    out.push_back(static_cast<std::uint8_t>((p >> 8) & 0xFF));
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size()) return 1;
  return std::fclose(f) == 0 ? 0 : 1;
}
