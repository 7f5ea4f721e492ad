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
#include "files/relative_file.h"
#include "platform/posix_file_system.h"
#include "sample/sample_family.h"

namespace {

using namespace files;  // the record layouts written here

const FileStamp kStamp = make_stamp(2026, 1225, 0x0C4A);

struct Node {
  int person = 0;
  bool followed = true;
  std::vector<Node> children;
};

// One entry of a level: the node and its parent's index in the level above.
struct Placed {
  const Node* node;
  int parent;
};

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
  std::vector<std::uint8_t> name((count + 1) * name_layout::kRecordLength, 0);
  NameHeader nh;
  nh.record_count = count;
  nh.stamp = kStamp;
  nh.update = {2026, 1225};
  encode_name_header(nh, name.data());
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
    encode_person(r, name.data() + p * name_layout::kRecordLength);
  }
  const Marriage marriages[] = {{2, {1830, 601}, 3}, {34, {1855, 0}, 35}, {38, {1899, 1224}, 39}};
  std::vector<std::uint8_t> misc(4 * misc_layout::kRecordLength, 0);
  MiscHeader mh;
  mh.type = misc_layout::kTypeLetter;
  mh.record_count = 3;
  mh.stamp = kStamp;
  mh.update = nh.update;
  encode_misc_header(mh, misc.data());
  for (int m = 0; m < 3; ++m)
    encode_marriage(marriages[m], misc.data() + (m + 1) * misc_layout::kRecordLength);

  // The RELATIVE file: the headers, one root per tree, then each tree level
  // by level, each level a block header and its entries.
  std::vector<std::array<std::uint8_t, relative_layout::kRecordLength>> rel(3 + trees.size());
  int deepest = 0;
  for (std::size_t t = 0; t < trees.size(); ++t) {
    std::vector<std::vector<Placed>> levels = {{{&trees[t], -1}}};
    while (true) {
      std::vector<Placed> next;
      const auto& above = levels.back();
      for (std::size_t i = 0; i < above.size(); ++i)
        for (const Node& c : above[i].node->children) next.push_back({&c, static_cast<int>(i)});
      if (next.empty()) break;
      levels.push_back(next);
    }
    deepest = std::max(deepest, static_cast<int>(levels.size()) - 1);
    // The record of each level's block header: entries follow it directly.
    std::vector<long> header(levels.size());
    long at = static_cast<long>(rel.size());
    for (std::size_t l = 0; l < levels.size(); ++l) {
      header[l] = at;
      at += 1 + static_cast<long>(levels[l].size());
    }
    rel.resize(at);
    encode_root(static_cast<std::int16_t>(header[0]), rel[3 + t].data());
    for (std::size_t l = 0; l < levels.size(); ++l) {
      const bool last = l + 1 == levels.size();
      encode_block_header(last ? 0 : static_cast<std::int16_t>(header[l + 1]),
                          static_cast<std::int16_t>(levels[l].size()), rel[header[l]].data());
      long child = last ? 0 : header[l + 1] + 1;
      for (std::size_t i = 0; i < levels[l].size(); ++i) {
        const Placed& e = levels[l][i];
        const long parent = l == 0 ? 0 : header[l - 1] + 1 + e.parent;
        const int children = static_cast<int>(e.node->children.size());
        encode_relative_entry(
            static_cast<std::int16_t>(parent), static_cast<std::int16_t>(e.node->person),
            static_cast<std::int16_t>(children ? child : (e.node->followed ? 0 : -1)),
            static_cast<std::uint8_t>(children), rel[header[l] + 1 + i].data());
        child += children;
      }
    }
  }
  RelativeHeader rh;
  rh.type = relative_layout::kTypeLetter;
  rh.marker = relative_layout::kMarkerValue;
  rh.stamp = kStamp;
  rh.deepest_level = static_cast<std::int16_t>(deepest);
  rh.last_tree = static_cast<std::int16_t>(trees.size() - 1);
  encode_relative_header(rh, rel[1].data(), rel[2].data());
  std::vector<std::uint8_t> relative;
  for (std::size_t n = 1; n < rel.size(); ++n)
    relative.insert(relative.end(), rel[n].begin(), rel[n].end());

  platform::PosixFileSystem fs;
  const platform::Status s =
      sample::write_family_files(fs, sample::sample_names(argv[1]), name, misc, relative);
  if (!s.ok()) std::fprintf(stderr, "awkward_trees: %s\n", s.message().c_str());
  return s.ok() ? 0 : 1;
}
