// Small families for the listing's tests: NAME, MISC and INDEX files built
// byte by byte (files/test_fixtures.h), kept in memory, and the expected
// report lines built from texts placed at literal positions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doubles/memory_file_system.h"
#include "files/index_file.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/test_fixtures.h"
#include "listing/report_data.h"

namespace listing::testing {

using files::testing::Bytes;
using files::testing::put16;
using files::testing::put_text;

struct PersonRow {
  std::string surname;
  std::string given;
  char sex = 'M';
  int id = 0;
  int birth_year = 0, birth_md = 0;
  int death_year = 0, death_md = 0;
  int marks = 0;  // date mark flags (NAME offset 33)
  int marriage = 0;
  bool block = false;  // the substitution block bit
};

struct MarriageRow {
  int spouse = 0;
  int other = 0;
  int year = 0, md = 0;
};

inline std::uint16_t key(int field, int length = 2) {
  return static_cast<std::uint16_t>((field << 8) | length);
}

// The files of one family. Names: NAME.DAT, MISC.DAT, INDEX.DAT.
struct Family {
  std::vector<PersonRow> persons;
  std::vector<MarriageRow> marriages;
  platform::MemoryFileSystem fs;
  files::NameFile name;
  files::MiscFile misc;
  std::unique_ptr<platform::RecordFile> entries;
  files::IndexHeader index;

  void write_name_and_misc() {
    Bytes n = files::testing::name_file(static_cast<int>(persons.size()), 1998, 314);
    for (std::size_t i = 0; i < persons.size(); ++i) {
      const PersonRow& p = persons[i];
      const std::size_t r = (i + 1) * 100;
      put16(n, r + 1, p.id);
      put16(n, r + 15, p.marriage);
      n[r + 33] = static_cast<std::uint8_t>(p.marks);
      n[r + 34] = p.block ? 128 : 0;
      n[r + 37] = static_cast<std::uint8_t>(p.sex);
      put16(n, r + 38, p.birth_year);
      put16(n, r + 40, p.birth_md);
      put16(n, r + 44, p.death_year);
      put16(n, r + 46, p.death_md);
      put_text(n, r + 50, p.surname, 20);
      put_text(n, r + 70, p.given, 30);
    }
    fs.put("NAME.DAT", n);
    Bytes m = files::testing::misc_file(static_cast<int>(marriages.size()), 1997, 1102);
    for (std::size_t i = 0; i < marriages.size(); ++i) {
      const MarriageRow& s = marriages[i];
      const std::size_t r = (i + 1) * 50;
      put16(m, r + 4, s.spouse);
      put16(m, r + 12, s.year);
      put16(m, r + 14, s.md);
      put16(m, r + 22, s.other);
    }
    fs.put("MISC.DAT", m);
  }

  // Writes the files and an INDEX file with `keys` and `order`, and opens
  // them as the listing reads them.
  ReportFiles open(const std::vector<std::uint16_t>& keys, const std::vector<int>& order,
                   bool substitution = false, int count = -1) {
    write(keys, order, substitution, count);
    name = files::open_name_file(fs, "NAME.DAT");
    misc = files::open_misc_file(fs, "MISC.DAT", name.header.stamp);
    files::IndexFile header = files::read_index_header(fs, "INDEX.DAT");
    index = header.header;
    platform::Status s;
    entries = files::open_index_entries(header, &s);
    return ReportFiles{&name, &misc, entries.get(), index};
  }

  // Writes the three files only.
  void write(const std::vector<std::uint16_t>& keys, const std::vector<int>& order,
             bool substitution = false, int count = -1) {
    write_name_and_misc();
    std::vector<int> key_words(keys.begin(), keys.end());
    const int length_byte = 14 + 2 * static_cast<int>(keys.size()) + (substitution ? 128 : 0);
    fs.put("INDEX.DAT", files::testing::index_file(
                            length_byte, key_words,
                            count < 0 ? static_cast<int>(order.size()) : count, 1999, 704, order));
  }
};

// A line of `width` blanks with each text placed from its position (from 1).
inline std::string line(int width, std::vector<std::pair<int, std::string>> texts) {
  std::string out(width, ' ');
  for (auto& [at, text] : texts) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      const std::size_t p = at - 1 + k;
      if (p < out.size()) out[p] = text[k];
    }
  }
  return out;
}

}  // namespace listing::testing
