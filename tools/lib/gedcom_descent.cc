#include "tools/lib/gedcom_descent.h"

#include <string>

namespace tools {

// A walk of its own until the files' one layout walker takes its place:
// every record is read once into memory, and each tree's levels are taken
// from its block headers. A tree is left out when a block header or an entry
// lies outside the file or is already part of the headers, the root records
// or another level (a next-level chain that loops, trees that share their
// blocks), or when it has more levels than the deepest level + 1. So every
// record is taken at most once and the walk ends. A child's pair is its
// parent link's entry, when that is an entry of the level above.
platform::Status descent_pairs(files::RelativeFile& file, std::vector<ParentChild>* pairs,
                               std::vector<std::string>* warnings) {
  using files::RelativeRecord;
  const long held = files::whole_records(file.file->size(), files::relative_layout::kRecordLength);
  std::vector<RelativeRecord> records(held + 1);
  for (long n = 1; n <= held; ++n) {
    const platform::Status s = files::read_relative_record(file, n, &records[n]);
    if (!s.ok()) return s;
  }
  const files::RelativeHeader& h = file.header;
  std::vector<char> taken(held + 1, 0);
  const long roots = static_cast<long>(h.last_tree) + 1;
  for (long n = 1; n <= held && n <= roots + 2; ++n) taken[n] = 1;
  for (long t = 0; t < roots && files::RelativeHeader::root_record(static_cast<int>(t)) <= held;
       ++t) {
    const long root = files::RelativeHeader::root_record(static_cast<int>(t));
    std::vector<ParentChild> tree;
    std::string broken;
    long header = records[root].level0_header;
    long above_first = 0, above_last = -1;  // the entries of the level above
    for (int level = 0; broken.empty(); ++level) {
      if (level > h.deepest_level) {
        broken = "more levels than the deepest level allows";
        break;
      }
      if (header < 1 || header > held || taken[header]) {
        broken = "block header " + std::to_string(header) +
                 (header < 1 || header > held ? " lies outside the file" : " is taken already");
        break;
      }
      taken[header] = 1;
      const RelativeRecord& bh = records[header];
      const bool last = bh.next_header <= 0;
      const long first = header + 1;
      const long end = last ? header + bh.entry_count : static_cast<long>(bh.next_header) - 1;
      if (end > held) {
        broken = "its level " + std::to_string(level) + " runs past the end of the file";
        break;
      }
      for (long n = first; n <= end && broken.empty(); ++n) {
        if (taken[n]) {
          broken = "entry " + std::to_string(n) + " is taken already";
          break;
        }
        taken[n] = 1;
        const long parent = records[n].parent;
        if (level > 0 && parent >= above_first && parent <= above_last)
          tree.push_back({records[parent].person, records[n].person});
      }
      if (last) break;
      above_first = first;
      above_last = end;
      header = bh.next_header;
    }
    if (!broken.empty()) {
      warnings->push_back("tree " + std::to_string(t) + " of the RELATIVE file: " + broken +
                          "; its descent is left out");
      continue;
    }
    pairs->insert(pairs->end(), tree.begin(), tree.end());
  }
  return platform::Status::Ok();
}

}  // namespace tools
