// Writes the awkward family of the GEDCOM export tests into a folder:
// NAME.DAT, MISC.DAT and RELATIVE.DAT with partial and marked dates, a
// month of 13, a date without a year, a blank name, names with double
// blanks, an unusual sex letter, a spouse beyond the NAME count, two women
// married, a person in two trees, a cousin marriage, a lone parent, slashes
// in names, a remarried mother with children of both marriages and a wife
// who keeps her own surname.
//
//   awkward_family FOLDER
//
//   tree 0   1 Adam x 2 Eve (marriage 1)
//              3 Cain x 5 Ada (2)          4 Abel x 6 Bea (3)
//                7 Carl            x         8 Dora (4, cousins)
//                  9 Eli (twice: under Carl, and under Dora unfollowed)
//                    10 (blank name; Eli has no marriage: a lone parent)
//   tree 1   11 Fay x 99 (5 in 1812, a spouse beyond the NAME count)
//                 x 15 Hans (7 in 1820, the marriage her record names)
//              5 Ada (born 1826)             16 Gus (born 1815)
//                7 Carl (unfollowed: he is in two trees)
//   8 Dora keeps her own surname (the substitution block bit)
//   12 Hild x 13 Ilse (6, both "F"), in no tree
//   14 Ann/Anne Smith/Smyth, slashes in her names, in no tree
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/posix_file_system.h"
#include "sample/family_writer.h"

namespace {

using namespace files;  // the record layouts written here

const FileStamp kFamilyStamp = make_stamp(2001, 1224, 0x00AF);

struct P {
  const char* surname;
  const char* given;
  char sex;
  int marriage;
  DatePair birth, death;
  std::uint8_t marks;
  bool own_surname = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: awkward_family FOLDER\n");
    return 2;
  }
  using namespace name_layout;
  const P persons[] = {
      {"Root", "Adam", 'M', 1, {1800, 312}, {1870, 1300}, kBirthQuery},  // month 13
      {"Other", "Eve", 'F', 1, {0, 415}, {1880, 500}, kDeathBang},       // no year
      {"Root", "Cain", 'M', 2, {1825, 0}, {}, kBirthQuery | kBirthBang},
      {"Root", "Abel", 'M', 3, {1827, 229}, {1890, 1312}, 0},  // 29 Feb of no leap year
      {"Stranger", "Ada", 'F', 2, {1826, 1100}, {}, 0},
      {"Stranger", "Bea", 'F', 3, {}, {}, kDeathQuery},  // a mark without a date
      {"Root", "Carl", 'M', 4, {1850, 101}, {}, 0},
      {"Root", "Dora", 'F', 4, {1852, 1231}, {}, 0, true},
      {"Root", "Eli", 'x', 0, {1875, 0}, {}, 0},                // an unusual sex letter
      {"", "", ' ', 0, {1900, 0}, {}, 0},                       // a blank name
      {"Second  old", "Fay  Maria", 'F', 7, {1790, 0}, {}, 0},  // double blanks
      {"Frau", "Hild", 'F', 6, {}, {}, 0},
      {"Frau", "Ilse", 'F', 6, {}, {}, 0},
      {"Smith/Smyth", "Ann/Anne", 'F', 0, {1801, 0}, {}, 0},  // slashes in the names
      {"Later", "Hans  Peter", 'M', 7, {1785, 0}, {}, 0},
      {"Root", "Gus", 'M', 0, {1815, 600}, {}, 0},
  };
  sample::FamilyRecords family;
  family.stamp = kFamilyStamp;
  family.update = {2001, 1224};
  int id = 500;
  for (const P& p : persons) {
    Person r;
    r.id = static_cast<std::int16_t>(++id);
    r.marriage_number = static_cast<std::int16_t>(p.marriage);
    r.date_marks = p.marks;
    r.sex = static_cast<std::uint8_t>(p.sex);
    r.birth = p.birth;
    r.death = p.death;
    r.substitution_blocked = p.own_surname;
    files::set_text(r.surname, p.surname);
    files::set_text(r.given_names, p.given);
    family.persons.push_back(r);
  }
  family.marriages = {
      {1, {1822, 601}, 2}, {5, {}, 3},          {4, {1850, 1340}, 6}, {7, {1874, 0}, 8},
      {11, {1812, 0}, 99}, {12, {2001, 0}, 13}, {15, {1820, 0}, 11},
  };
  // Eli twice in tree 0, and Carl in tree 1 after tree 0: met again, their
  // children not followed.
  const sample::TreeNode eli_again{9, false, {}, 1};
  const sample::TreeNode carl_again{7, false, {}, 1};
  family.trees = {
      {1, true, {{3, true, {{7, true, {{9, true, {{10}}}}}}}, {4, true, {{8, true, {eli_again}}}}}},
      {11, true, {{5, true, {carl_again}}, {16}}},
  };

  platform::PosixFileSystem fs;
  const platform::Status s = sample::write_family(fs, sample::sample_names(argv[1]), family);
  if (!s.ok()) std::fprintf(stderr, "awkward_family: %s\n", s.message().c_str());
  return s.ok() ? 0 : 1;
}
