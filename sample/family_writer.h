// The family writer of the tests' own small families (the awkward families
// of the export and chart tests, the site's family): a family given as its
// records and its trees, written as the three files the system's programs
// write.
//
//   NAME      the header (record count, stamp, update date), then person 1,
//             2, ... as given
//   MISC      the header (type letter, count, stamp, update date), then
//             marriage 1, 2, ... as given
//   RELATIVE  the two header records (type letter, marker, stamp, deepest
//             level, last tree), one root record per tree, then each tree
//             in turn, level by level: a level is one block, its header and
//             then its entries, the children of the level above parent by
//             parent, in the order given. An entry that is not followed
//             links its first child as -1, with the count of children it
//             says it has.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/record_bytes.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "sample/sample_family.h"

namespace sample {

// One entry of a tree: the person, and the children listed under it.
struct TreeNode {
  TreeNode(int person_, bool followed_ = true, std::vector<TreeNode> children_ = {},
           int children_not_followed_ = 0)
      : person(person_),
        followed(followed_),
        children(std::move(children_)),
        children_not_followed(children_not_followed_) {}
  int person = 0;
  bool followed = true;  // false: a person met again, whose children are not listed here
  std::vector<TreeNode> children;
  int children_not_followed = 0;  // the count an entry that is not followed states
};

struct FamilyRecords {
  files::FileStamp stamp;
  files::DatePair update;
  std::vector<files::Person> persons;      // person 1 first
  std::vector<files::Marriage> marriages;  // marriage 1 first
  std::vector<TreeNode> trees;             // tree 0 first
};

struct FamilyBytes {
  std::vector<std::uint8_t> name, misc, relative;
};

FamilyBytes family_bytes(const FamilyRecords& family);

// The NAME and MISC files alone, from their records (person 1, marriage 1
// first); the sample family writes its own RELATIVE file.
std::vector<std::uint8_t> name_file_bytes(files::FileStamp stamp, files::DatePair update,
                                          const std::vector<files::Person>& persons);
std::vector<std::uint8_t> misc_file_bytes(files::FileStamp stamp, files::DatePair update,
                                          const std::vector<files::Marriage>& marriages);

// Writes the three files under `names`, in place of any files there.
platform::Status write_family(platform::FileSystem& fs, const SampleNames& names,
                              const FamilyRecords& family);

}  // namespace sample
