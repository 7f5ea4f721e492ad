// Writes the awkward trees of the chart tests into a folder: NAME.DAT,
// MISC.DAT and RELATIVE.DAT with
//
//   tree 0   a lone progenitor (1)
//   tree 1   2 x 3 with 30 children (4 to 33), accented names; 5's given
//            names hold runs of blanks
//   tree 2   34 x 35; their grandchildren 38 and 39 are cousins and marry
//            (marriage 3): their child 40 is under 38, and again under 39
//            with its children not followed
//   tree 3   41, whose child is 36, a person of tree 2 as well
//   tree 4   10 generations of single children (42 to 51)
//
//   awkward_trees FOLDER
#include <algorithm>
#include <array>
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

const FileStamp kStamp = make_stamp(2026, 1225, 0x0C4A);

using Node = sample::TreeNode;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: awkward_trees FOLDER\n");
    return 2;
  }
  std::vector<Node> trees;
  trees.push_back({1, true, {}});
  Node fan{2, true, {}};
  for (int p = 4; p <= 33; ++p) fan.children.push_back({p, true, {}});
  trees.push_back(fan);
  Node cousins{
      34,
      true,
      {{36, true, {{38, true, {{40, true, {}}}}}}, {37, true, {{39, true, {{40, false, {}}}}}}}};
  trees.push_back(cousins);
  trees.push_back({41, true, {{36, false, {}}}});
  Node chain{51, true, {}};
  for (int p = 50; p >= 42; --p) chain = Node{p, true, {chain}};
  trees.push_back(chain);

  // Persons: surname, given names, marriage number.
  const int count = 51;
  sample::FamilyRecords family;
  family.stamp = kStamp;
  family.update = {2026, 1225};
  for (int p = 1; p <= count; ++p) {
    Person r;
    r.id = static_cast<std::int16_t>(700 + p);
    r.sex = (p % 2) ? 'M' : 'F';
    r.birth = {static_cast<std::int16_t>(1800 + p),
               static_cast<std::int16_t>(p % 12 * 100 + 100 + p % 28)};
    if (p % 3 == 0) r.death = {static_cast<std::int16_t>(1870 + p), 0};
    if (p % 5 == 0) r.date_marks = name_layout::kBirthQuery;
    // Surnames with the accented letters of code page 437: M\x81ller (ü),
    // L\x82vesque (é), Gr\x94nberg (ö).
    const char* surnames[] = {"M\x81ller", "L\x82vesque", "Gr\x94nberg", "Smith"};
    files::set_text(r.surname, surnames[p % 4]);
    files::set_text(r.given_names, "Person" + std::to_string(p) +
                                       (p % 2 ? " J\x81rgen"
                                              : " Ren\x82"
                                                "e"));
    // Given names with runs of blanks inside: all of them are the name.
    if (p == 5) files::set_text(r.given_names, "Person5  Anna   Maria");
    if (p == 2 || p == 3) r.marriage_number = 1;
    if (p == 34 || p == 35) r.marriage_number = 2;
    if (p == 38 || p == 39) r.marriage_number = 3;
    family.persons.push_back(r);
  }
  family.marriages = {{2, {1830, 601}, 3}, {34, {1855, 0}, 35}, {38, {1899, 1224}, 39}};
  family.trees = trees;

  platform::PosixFileSystem fs;
  const platform::Status s = sample::write_family(fs, sample::sample_names(argv[1]), family);
  if (!s.ok()) std::fprintf(stderr, "awkward_trees: %s\n", s.message().c_str());
  return s.ok() ? 0 : 1;
}
