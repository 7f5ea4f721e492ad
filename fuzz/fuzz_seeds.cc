// Writes the seed corpora of the fuzz targets from the sample family:
// fuzz_seeds <folder> makes <folder>/<target>/ with a few small seeds each
// (fuzz/corpus in the source tree holds what it wrote). Small families of a
// dozen or a few dozen persons keep the seeds short, so that the fuzzer
// spends its time on varying them; the standard family, cut down, brings
// in what only it has (wives with the substitution block bit, a marriage
// of cousins, persons in two trees).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/common_block.h"
#include "base/common_block_text.h"
#include "doubles/memory_file_system.h"
#include "files/index_file.h"
#include "files/name_file.h"
#include "fuzz/fuzz_input.h"
#include "sample/sample_family.h"

namespace {

using fuzz::Bytes;
namespace fs = std::filesystem;

struct Family {
  Bytes name, misc, relative;
  files::NameHeader header;
};

Family family(int persons) {
  platform::MemoryFileSystem mfs;
  sample::SampleSummary summary;
  sample::write_sample_family(mfs, sample::sample_names(""), persons, &summary);
  Family f{mfs.get(sample::kSampleNameFile),
           mfs.get(sample::kSampleMiscFile),
           mfs.get(sample::kSampleRelativeFile),
           {}};
  f.header = files::decode_name_header(f.name.data());
  return f;
}

// The standard family's first `persons` persons and `marriages` marriages,
// with the record counts set to match.
Family cut(const Family& whole, int persons, int marriages) {
  Family f = whole;
  f.name.resize(static_cast<std::size_t>(persons + 1) * 100);
  files::put_i16(f.name.data(), 3, static_cast<std::int16_t>(persons));
  f.misc.resize(static_cast<std::size_t>(marriages + 1) * 50);
  files::put_i16(f.misc.data(), 3, static_cast<std::int16_t>(marriages));
  f.header = files::decode_name_header(f.name.data());
  return f;
}

// An INDEX file of the persons in their own order.
Bytes index_file(const Family& f, const base::KeyList& keys, bool substitution) {
  platform::MemoryFileSystem mfs;
  const files::IndexHeader h =
      files::make_index_header(keys, substitution, f.header, files::DatePair{1999, 704});
  std::vector<std::int16_t> persons;
  for (int p = 1; p <= f.header.record_count; ++p) persons.push_back(static_cast<std::int16_t>(p));
  files::write_index_file(mfs, "INDEX.DAT", h, persons);
  return mfs.get("INDEX.DAT");
}

Bytes text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

Bytes with_options(std::uint8_t options, const Bytes& file) {
  Bytes b(1, options);
  b.insert(b.end(), file.begin(), file.end());
  return b;
}

Bytes joined(std::uint8_t options, const std::vector<Bytes>& files) {
  return text(fuzz::join_input(options, files));
}

// Key decoder input: each sequence as one chunk, `gap` × 4 ms after the last.
Bytes chunks(const std::vector<std::string>& sequences, int gap) {
  Bytes b;
  for (const std::string& s : sequences) {
    for (std::size_t at = 0; at < s.size(); at += 16) {
      const std::size_t n = std::min<std::size_t>(16, s.size() - at);
      b.push_back(static_cast<std::uint8_t>((gap << 4) | (n - 1)));
      b.insert(b.end(), s.begin() + at, s.begin() + at + n);
    }
  }
  return b;
}

bool write(const fs::path& dir, const std::string& target, const std::string& seed,
           const Bytes& bytes) {
  fs::create_directories(dir / target);
  std::ofstream out(dir / target / seed, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  const fs::path dir = argv[1];
  const Family small = family(12);
  const Family medium = family(40);
  const Family standard = family(sample::kSamplePersons);
  const Family cut_standard = cut(standard, 30, 12);
  const base::KeyList default_keys = base::build_key_list(base::default_settings());
  const base::KeyList no_keys;
  bool ok = true;
  auto put = [&](const std::string& target, const std::string& seed, const Bytes& bytes) {
    ok = write(dir, target, seed, bytes) && ok;
  };

  base::CommonBlock block = base::default_common_block();
  for (const char* target : {"common_block_fuzz", "program_fuzz"}) {
    put(target, "default", text(base::serialize_common_block(block)));
  }
  block.further = "further members";
  block.file_names.push_back("C:EXTRA.DAT");
  put("common_block_fuzz", "further", text(base::serialize_common_block(block)));
  block.file_names[base::kListingDeviceEntry] = "LIST.TXT";
  block.frame_chars = "+-+|+-+|";
  block.printer_texts[0] = std::string("\x00\x00\x84\x14", 4);  // 132 columns, 20 lines
  put("program_fuzz", "device", text(base::serialize_common_block(block)));

  put("name_file_fuzz", "small", small.name);
  put("name_file_fuzz", "standard-cut", cut_standard.name);
  put("misc_file_fuzz", "small", with_options(0, small.misc));
  put("misc_file_fuzz", "standard-cut", with_options(0, cut_standard.misc));
  put("relative_file_fuzz", "small", with_options(0, small.relative));
  put("relative_file_fuzz", "medium", with_options(0, medium.relative));
  put("index_file_fuzz", "sorted", index_file(small, default_keys, true));
  put("index_file_fuzz", "relative", index_file(medium, no_keys, false));

  put("file_dump_fuzz", "name", with_options(1, small.name));
  put("file_dump_fuzz", "misc", with_options(0, small.misc));
  put("file_dump_fuzz", "relative", with_options(0, medium.relative));
  put("file_dump_fuzz", "index", with_options(0, index_file(small, default_keys, true)));

  // Menu keys: F3 sorted with substitution, F4 to the screen, F1 with a
  // new INDEX name, F2 with a setting changed, Esc at prompts, F9.
  auto keys = [](std::initializer_list<int> scans_or_chars) {
    Bytes b;
    for (int k : scans_or_chars) {
      b.push_back(k < 0 ? fuzz::byte_of_extended(-k) : static_cast<std::uint8_t>(k));
    }
    return b;
  };
  using namespace platform::scan;
  put("menu_fuzz", "f3-f4",
      keys({-kF3, '1', 'Y', 13, -kF4, '1', 13, 13, -kF3, '2', '2', 13, -kF9}));
  put("menu_fuzz", "f1-f2",
      keys({-kF1, 13,     13,  'N', 'E',    'W',  '.', 'I', 'D',  'X', 13,  13,
            -kF2, -kDown, '3', 13,  -kPgDn, -kF3, '1', 27,  -kF4, 27,  -kF9}));
  put("menu_fuzz", "type-ahead",
      keys({-kF3, '1', 'N', 0xE2, 27, 13, -kF4, '1', 0xE0, 'x', 13, 27, 13, -kF9}));
  put("menu_fuzz", "esc",
      keys({-kF3, '1', 'N', 27, -kF2, -kCtrlEnd, 27, -kF1, -kEnd, -kDel, 27, -kF10, 27, -kF9}));

  put("key_decoder_fuzz", "keys",
      chunks({"a", "\x1b[A", "\x1bOP", "\x1b[21~", "\x1b[1;5F", "\xc3\xa9", "\r", "\x7f"}, 1));
  put("key_decoder_fuzz", "esc", chunks({"\x1b", "\x1b\x1b", "\x1b[", "9", "9~", "\x1bx"}, 15));
  put("key_decoder_fuzz", "paste",
      chunks({"a", "\x1b[200~/home/ann/x.dat\xc3\xbc\r\n", "\x1b[20", "1~", "b"}, 1));

  put("relative_ordering_fuzz", "generations", with_options(0, medium.relative));
  put("relative_ordering_fuzz", "families", with_options(1, medium.relative));
  put("relative_ordering_fuzz", "standard", with_options(1, standard.relative));

  put("create_index_fuzz", "memory", joined(0x00, {small.name, small.misc}));
  put("create_index_fuzz", "substitution-marriage", joined(0x03, {small.name, small.misc}));
  put("create_index_fuzz", "workfile", joined(0x17, {medium.name, medium.misc}));
  put("create_index_fuzz", "standard-cut", joined(0x87, {cut_standard.name, cut_standard.misc}));

  put("listing_fuzz", "default",
      joined(0x20, {index_file(small, default_keys, false), small.name, small.misc}));
  put("listing_fuzz", "substitution",
      joined(0x00,
             {index_file(cut_standard, default_keys, true), cut_standard.name, cut_standard.misc}));
  put("listing_fuzz", "screen",
      joined(0x32, {index_file(small, default_keys, false), small.name, small.misc}));
  put("listing_fuzz", "relative",
      joined(0x11, {index_file(medium, no_keys, false), medium.name, medium.misc}));
  return ok ? 0 : 1;
}
