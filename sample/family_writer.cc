/*
 * Encodes a family's records and trees as the bytes of three files, then writes them. Persons and
 * marriages are laid out by number behind a header record. The trees are gathered breadth first
 * into levels, given record numbers, and only then encoded, because entries link both up and down.
 * All three headers carry the same stamp, and counts and links are stored in 16 bits, so they must
 * stay within 32767.
 */
#include "sample/family_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "files/relative_file.h"

namespace sample {

namespace {

using Record = std::array<std::uint8_t, files::relative_layout::kRecordLength>;

// One entry of a level: the node and its parent's index in the level above.
struct Placed {
  // Points into the caller's trees, which must stay in place while the levels are in use.
  const TreeNode* node;
  int parent;
};

std::vector<std::uint8_t> relative_bytes(const FamilyRecords& family) {
  using namespace files;
  const std::vector<TreeNode>& trees = family.trees;
  // The index is the record number: 1 and 2 are the headers, 3 + t is the root of tree t. With two
  // trees the first block starts at record 5.
  std::vector<Record> rel(3 + trees.size());  // record 0 unused
  for (Record& r : rel) r.fill(0);
  int deepest = 0;
  for (std::size_t t = 0; t < trees.size(); ++t) {
    std::vector<std::vector<Placed>> levels = {{{&trees[t], -1}}};
    while (true) {
      std::vector<Placed> next;
      // The push_back below may move the levels, so this reference is taken anew each round.
      const auto& above = levels.back();
      for (std::size_t i = 0; i < above.size(); ++i)
        for (const TreeNode& c : above[i].node->children) next.push_back({&c, static_cast<int>(i)});
      // An empty level is never stored, so the last one stored is the deepest.
      if (next.empty()) break;
      levels.push_back(next);
    }
    deepest = std::max(deepest, static_cast<int>(levels.size()) - 1);
    // The record of each level's block header: its entries follow it.
    std::vector<long> header(levels.size());
    long at = static_cast<long>(rel.size());
    for (std::size_t l = 0; l < levels.size(); ++l) {
      // Levels of 1, 2 and 3 entries starting at record 5 get their headers at 5, 7 and 10, and
      // the next tree starts at 14.
      header[l] = at;
      at += 1 + static_cast<long>(levels[l].size());
    }
    // Growing may move the records, so it comes before any pointer into them is taken for this
    // tree.
    rel.resize(at);
    encode_root(static_cast<std::int16_t>(header[0]), rel[3 + t].data());
    for (std::size_t l = 0; l < levels.size(); ++l) {
      const bool last = l + 1 == levels.size();
      encode_block_header(last ? 0 : static_cast<std::int16_t>(header[l + 1]),
                          static_cast<std::int16_t>(levels[l].size()), rel[header[l]].data());
      // Runs along the next level in the order it was gathered, parent by parent. If that level's
      // header is 10 and the first parent lists two children, the first parent links 11 and the
      // second 13.
      long child = last ? 0 : header[l + 1] + 1;
      for (std::size_t i = 0; i < levels[l].size(); ++i) {
        const Placed& e = levels[l][i];
        const long parent = l == 0 ? 0 : header[l - 1] + 1 + e.parent;
        const int listed = static_cast<int>(e.node->children.size());
        const bool followed = e.node->followed;
        // Without listed children, 0 marks a followed entry that has none and -1 one that is not
        // followed.
        const long first = listed ? child : (followed ? 0 : -1);
        const int children = followed ? listed : e.node->children_not_followed;
        encode_relative_entry(static_cast<std::int16_t>(parent),
                              static_cast<std::int16_t>(e.node->person),
                              static_cast<std::int16_t>(first), static_cast<std::uint8_t>(children),
                              rel[header[l] + 1 + i].data());
        child += listed;
      }
    }
  }
  RelativeHeader rh;
  rh.type = relative_layout::kTypeLetter;
  rh.marker = relative_layout::kMarkerValue;
  rh.stamp = family.stamp;
  rh.deepest_level = static_cast<std::int16_t>(deepest);
  // The index of the last tree, not a count: five trees give 4.
  rh.last_tree = static_cast<std::int16_t>(trees.size() - 1);
  encode_relative_header(rh, rel[1].data(), rel[2].data());
  std::vector<std::uint8_t> bytes;
  // Starts at 1 because the unused record 0 has no place in the file.
  for (std::size_t n = 1; n < rel.size(); ++n)
    bytes.insert(bytes.end(), rel[n].begin(), rel[n].end());
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> name_file_bytes(files::FileStamp stamp, files::DatePair update,
                                          const std::vector<files::Person>& persons) {
  using namespace files;
  const int count = static_cast<int>(persons.size());
  // The header takes slot 0, so person p starts at p times the record length, though it is
  // persons[p - 1] in the list.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count + 1) * name_layout::kRecordLength,
                                  0);
  NameHeader h;
  h.record_count = static_cast<std::int16_t>(count);
  h.stamp = stamp;
  h.update = update;
  encode_name_header(h, bytes.data());
  for (int p = 1; p <= count; ++p)
    encode_person(persons[p - 1], bytes.data() + p * name_layout::kRecordLength);
  return bytes;
}

std::vector<std::uint8_t> misc_file_bytes(files::FileStamp stamp, files::DatePair update,
                                          const std::vector<files::Marriage>& marriages) {
  using namespace files;
  const int count = static_cast<int>(marriages.size());
  // Laid out like NAME; with no marriages the file is its header alone.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count + 1) * misc_layout::kRecordLength,
                                  0);
  MiscHeader h;
  h.type = misc_layout::kTypeLetter;
  h.record_count = static_cast<std::int16_t>(count);
  h.stamp = stamp;
  h.update = update;
  encode_misc_header(h, bytes.data());
  for (int m = 1; m <= count; ++m)
    encode_marriage(marriages[m - 1], bytes.data() + m * misc_layout::kRecordLength);
  return bytes;
}

FamilyBytes family_bytes(const FamilyRecords& family) {
  return FamilyBytes{name_file_bytes(family.stamp, family.update, family.persons),
                     misc_file_bytes(family.stamp, family.update, family.marriages),
                     relative_bytes(family)};
}

platform::Status write_family(platform::FileSystem& fs, const SampleNames& names,
                              const FamilyRecords& family) {
  // All bytes are ready before any file is replaced. The files are then written in turn up to the
  // first failure, which can leave earlier ones already replaced.
  const FamilyBytes bytes = family_bytes(family);
  return write_family_files(fs, names, bytes.name, bytes.misc, bytes.relative);
}

}  // namespace sample
