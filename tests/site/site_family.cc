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

#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/posix_file_system.h"
#include "sample/family_writer.h"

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
  sample::FamilyRecords family;
  family.stamp = kFamilyStamp;
  family.update = {2020, 601};
  int id = 700;
  for (const P& p : persons) {
    Person r;
    r.id = static_cast<std::int16_t>(++id);
    r.marriage_number = static_cast<std::int16_t>(p.marriage);
    r.sex = static_cast<std::uint8_t>(p.sex);
    r.birth = p.birth;
    r.death = p.death;
    files::set_text(r.surname, p.surname);
    files::set_text(r.given_names, p.given);
    family.persons.push_back(r);
  }
  family.marriages = {{1, {1878, 512}, 2}, {3, {1905, 0}, 4}};
  family.trees = {{1, true, {{3, true, {{8, true, {{5}}}, {9}}}, {6}}}};

  platform::PosixFileSystem fs;
  const platform::Status s = sample::write_family(fs, sample::sample_names(argv[1]), family);
  if (!s.ok()) std::fprintf(stderr, "site_family: %s\n", s.message().c_str());
  return s.ok() ? 0 : 1;
}
