// Writes the small family of the site's browser test into a folder:
// NAME.DAT, MISC.DAT and RELATIVE.DAT with Müllers, a Meyer and a Mayer
// (alike by sound), a name written as markup, a wife who takes her
// husband's surname, and persons living and dead on the update date.
//
//   site_family FOLDER
//
//   tree 0   1 Johann Müller x 2 Anna Meyer (marriage 1, 12 MAY 1878)
//              3 Karl Müller x 4 Maria Mayer (2, 1905)
//                8 Paul Müller (born 1925, no death: living)
//                  5 Greta Müller (born 1990, no death: living)
//                9 Otto Müller (born 1900, no death: over 100 years)
//              6 "<b>Anna</b> <script>" (a name of markup)
//   7 Lena Schmidt, in no tree
//   the NAME file updated on 1 JUN 2020
#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"
#include "platform/posix_file_system.h"
#include "sample/sample_family.h"

namespace {

using namespace files;  // the record layouts written here

const FileStamp kFamilyStamp = make_stamp(2020, 601, 0x51E0);

struct P {
  const char* surname;
  const char* given;
  char sex;
  int marriage;
  DatePair birth, death;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: site_family FOLDER\n");
    return 2;
  }
  using namespace name_layout;
  const P persons[] = {
      {"M\x81ller", "Johann", 'M', 1, {1850, 312}, {1920, 0}},
      {"Meyer", "Anna", 'F', 1, {1855, 0}, {1930, 1101}},
      {"M\x81ller", "Karl", 'M', 2, {1880, 0}, {1950, 0}},
      {"Mayer", "Maria", 'F', 2, {1885, 704}, {1960, 0}},
      {"M\x81ller", "Greta", 'F', 0, {1990, 215}, {}},
      {"<script>", "<b>Anna</b>", 'F', 0, {1882, 0}, {1940, 0}},
      {"Schmidt", "Lena", 'F', 0, {1930, 0}, {2000, 0}},
      {"M\x81ller", "Paul", 'M', 0, {1925, 1010}, {}},
      {"M\x81ller", "Otto", 'M', 0, {1900, 0}, {}},
  };
  const int count = static_cast<int>(sizeof persons / sizeof persons[0]);
  std::vector<std::uint8_t> name((count + 1) * kRecordLength, 0);
  NameHeader nh;
  nh.record_count = static_cast<std::int16_t>(count);
  nh.stamp = kFamilyStamp;
  nh.update = {2020, 601};
  encode_name_header(nh, name.data());
  for (int i = 0; i < count; ++i) {
    const P& p = persons[i];
    Person r;
    r.id = static_cast<std::int16_t>(700 + i + 1);
    r.marriage_number = static_cast<std::int16_t>(p.marriage);
    r.sex = static_cast<std::uint8_t>(p.sex);
    r.birth = p.birth;
    r.death = p.death;
    files::set_text(r.surname, p.surname);
    files::set_text(r.given_names, p.given);
    encode_person(r, name.data() + (i + 1) * kRecordLength);
  }

  const Marriage marriages[] = {{1, {1878, 512}, 2}, {3, {1905, 0}, 4}};
  const int mcount = static_cast<int>(sizeof marriages / sizeof marriages[0]);
  std::vector<std::uint8_t> misc((mcount + 1) * misc_layout::kRecordLength, 0);
  MiscHeader mh;
  mh.type = misc_layout::kTypeLetter;
  mh.record_count = static_cast<std::int16_t>(mcount);
  mh.stamp = kFamilyStamp;
  mh.update = nh.update;
  encode_misc_header(mh, misc.data());
  for (int m = 0; m < mcount; ++m)
    encode_marriage(marriages[m], misc.data() + (m + 1) * misc_layout::kRecordLength);

  // Records 1 and 2, the root 3, then the tree level by level.
  std::vector<std::array<std::uint8_t, relative_layout::kRecordLength>> rel(14);
  for (auto& r : rel) r.fill(0);
  RelativeHeader rh;
  rh.type = relative_layout::kTypeLetter;
  rh.marker = relative_layout::kMarkerValue;
  rh.stamp = kFamilyStamp;
  rh.deepest_level = 3;
  rh.last_tree = 0;
  encode_relative_header(rh, rel[1].data(), rel[2].data());
  encode_root(4, rel[3].data());
  auto header = [&](int n, int next, int entries) {
    encode_block_header(next, entries, rel[n].data());
  };
  auto entry = [&](int n, int parent, int person, int first_child, int children) {
    encode_relative_entry(parent, person, first_child, children, rel[n].data());
  };
  header(4, 6, 1);
  entry(5, 0, 1, 7, 2);
  header(6, 9, 2);
  entry(7, 5, 3, 10, 2);
  entry(8, 5, 6, 0, 0);
  header(9, 12, 2);
  entry(10, 7, 8, 13, 1);
  entry(11, 7, 9, 0, 0);
  header(12, 0, 1);
  entry(13, 10, 5, 0, 0);
  std::vector<std::uint8_t> relative;
  for (std::size_t n = 1; n < rel.size(); ++n)
    relative.insert(relative.end(), rel[n].begin(), rel[n].end());

  platform::PosixFileSystem fs;
  const platform::Status s =
      sample::write_family_files(fs, sample::sample_names(argv[1]), name, misc, relative);
  if (!s.ok()) std::fprintf(stderr, "site_family: %s\n", s.message().c_str());
  return s.ok() ? 0 : 1;
}
