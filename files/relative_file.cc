/*
 * Opens, decodes, encodes and walks trees stored as linked 12-byte records. Opening checks the two
 * header records; read_relative_records then loads the file into an array indexed by record
 * number, and walk_relative_trees follows the links through it. Its Walk marks in one table,
 * shared by all the trees, what each record has become, and reports to the caller's walker as it
 * goes. relative_families is one such walker, which keeps only persons and their pairs.
 */
#include "files/relative_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace files {

using namespace relative_layout;

RelativeHeader decode_relative_header(const std::uint8_t* record1, const std::uint8_t* record2) {
  RelativeHeader h;
  h.type = record1[kType];
  h.marker = record1[kMarker];
  h.stamp = get_stamp(record1, kStamp);
  h.deepest_level = get_i16(record2, kDeepestLevel);
  h.last_tree = get_i16(record2, kLastTree);
  return h;
}

void encode_relative_header(const RelativeHeader& h, std::uint8_t* record1, std::uint8_t* record2) {
  record1[kType] = h.type;
  record1[kMarker] = h.marker;
  put_stamp(record1, kStamp, h.stamp);
  put_i16(record2, kDeepestLevel, h.deepest_level);
  put_i16(record2, kLastTree, h.last_tree);
}

platform::Status check_relative_trees(const RelativeHeader& h, long file_size) {
  if (h.deepest_level < 0) {
    return platform::Status::Damaged("deepest level " + std::to_string(h.deepest_level) +
                                     " is negative");
  }
  if (h.last_tree < 0) {
    return platform::Status::Damaged("last tree number " + std::to_string(h.last_tree) +
                                     " is negative");
  }
  // A partial record does not count. With last_tree 4 the last root is record 7, so 84 bytes pass,
  // while 83 bytes hold 6 whole records and are refused.
  const long held = whole_records(file_size, kRecordLength);
  const long last_root = RelativeHeader::root_record(h.last_tree);
  if (last_root > held) {
    return platform::Status::Damaged("root records run to record " + std::to_string(last_root) +
                                     " but the file holds " + std::to_string(held) +
                                     " whole records");
  }
  return platform::Status::Ok();
}

// Fills all three readings at once, because nothing in the record tells which one applies. They
// overlap: bytes 8 and 9 become both entry_count and first_child, and byte 10 is both child_count
// and the low byte of level0_header.
RelativeRecord decode_relative_record(const std::uint8_t* rec) {
  RelativeRecord r;
  r.level0_header = get_i16(rec, kLevel0Header);
  r.next_header = get_i16(rec, kNextHeader);
  r.entry_count = get_i16(rec, kEntryCount);
  r.parent = get_i16(rec, kParent);
  r.person = get_i16(rec, kPerson);
  r.first_child = get_i16(rec, kFirstChild);
  r.child_count = rec[kChildCount];
  return r;
}

void encode_root(std::int16_t level0_header, std::uint8_t* rec) {
  put_i16(rec, kLevel0Header, level0_header);
}

void encode_block_header(std::int16_t next_header, std::int16_t entry_count, std::uint8_t* rec) {
  put_i16(rec, kNextHeader, next_header);
  put_i16(rec, kEntryCount, entry_count);
}

void encode_relative_entry(std::int16_t parent, std::int16_t person, std::int16_t first_child,
                           std::uint8_t child_count, std::uint8_t* rec) {
  put_i16(rec, kParent, parent);
  put_i16(rec, kPerson, person);
  put_i16(rec, kFirstChild, first_child);
  rec[kChildCount] = child_count;
}

RelativeFile open_relative_file(platform::FileSystem& fs, std::string_view name,
                                const FileStamp& name_stamp) {
  auto fail = [](OpenFailure why, platform::Status status) {
    return failed_open<RelativeHeader>(why, std::move(status));
  };
  std::array<std::uint8_t, kRecordLength> record1{};
  RelativeFile result;
  platform::Status status = open_data_file(fs, name, kRecordLength, record1.data(), &result.file);
  if (!status.ok()) return fail(OpenFailure::kUnreadable, std::move(status));
  if (record1[kType] != kTypeLetter || record1[kMarker] != kMarkerValue) {
    return fail(OpenFailure::kInvalid,
                platform::Status::Damaged("record 1 does not start with \"W\" and 3"));
  }
  if (!(get_stamp(record1.data(), kStamp) == name_stamp)) {
    return fail(OpenFailure::kUnmatched,
                platform::Status::Damaged("file stamp differs from the NAME file's"));
  }
  std::array<std::uint8_t, kRecordLength> record2{};
  status = result.file->read(kSecondHeaderRecord, record2.data());
  if (!status.ok()) return fail(OpenFailure::kUnreadable, std::move(status));
  const RelativeHeader header = decode_relative_header(record1.data(), record2.data());
  status = check_relative_trees(header, result.file->size());
  if (!status.ok()) return fail(OpenFailure::kInvalid, std::move(status));
  result.header = header;
  return result;
}

platform::Status read_relative_record(platform::RecordFile& file, long n, RelativeRecord* out) {
  if (n < 1) {
    return platform::Status::NoRecord("record number " + std::to_string(n) +
                                      " lies outside the RELATIVE file");
  }
  std::array<std::uint8_t, kRecordLength> rec{};
  platform::Status s = file.read(n, rec.data());
  if (s.ok()) *out = decode_relative_record(rec.data());
  return s;
}

platform::Status read_relative_record(RelativeFile& relative_file, long n, RelativeRecord* out) {
  if (!relative_file.file) return platform::Status::IoError("the RELATIVE file is not open");
  return read_relative_record(*relative_file.file, n, out);
}

platform::Status read_relative_records(platform::RecordFile& file, RelativeRecords* records,
                                       long* read) {
  const long held = std::min(whole_records(file.size(), kRecordLength), kMostRelativeRecords);
  // The extra element makes the index equal to the record number. After a read error the array
  // keeps its full size, with zeroed records from the failing one on.
  records->assign(held + 1, RelativeRecord{});
  for (long n = 1; n <= held; ++n) {
    platform::Status s = read_relative_record(file, n, &(*records)[n]);
    if (!s.ok()) return s;
    if (read) ++*read;
  }
  return platform::Status::Ok();
}

std::string relative_problem_text(const RelativeProblem& p) {
  const std::string tree = "tree " + std::to_string(p.tree) + " (root record " +
                           std::to_string(RelativeHeader::root_record(p.tree)) + "): ";
  const std::string named = "level " + std::to_string(p.level) + ", " +
                            (p.block_header ? "block header " : "entry ") +
                            std::to_string(p.record);
  switch (p.kind) {
    case RelativeProblemKind::kNoLevel0:
      return tree + "level-0 link " + std::to_string(p.record) + " names no record";
    case RelativeProblemKind::kOutside:
      return tree + named + " lies outside the file (" + std::to_string(p.held) + " records)";
    case RelativeProblemKind::kTaken:
      return tree + named + " is already a header, a root record or part of a level";
    case RelativeProblemKind::kTooManyLevels:
      return tree + "more levels than the deepest level " + std::to_string(p.deepest_level) +
             " + 1";
  }
  return tree;
}

namespace {

using Owner = RelativeOwner;

// One walk: the records, what each is already part of, and the walker.
struct Walk {
  const RelativeHeader& header;
  const RelativeRecords& records;
  RelativeWalker& walker;
  long held;
  // Indexed by record number, with held + 1 elements. A record that is not kFree cannot be taken,
  // which is what stops loops and shared levels.
  std::vector<Owner> owners;
  long steps = 0;
  // The records the tree being walked has taken, and those a refused tree
  // has given back once already (a record is given back at most once, so
  // that the walk stays within two steps a record).
  std::vector<long> taken_now;
  std::vector<char> given_back;

  RelativeProblem problem(RelativeProblemKind kind, int t, int level, bool block_header,
                          long r) const {
    RelativeProblem p;
    p.kind = kind;
    p.tree = t;
    p.level = level;
    p.block_header = block_header;
    p.record = r;
    p.held = held;
    p.deepest_level = header.deepest_level;
    return p;
  }

  // Takes record `r` as a block header or an entry of `level` of tree `t`
  // (a level whose last entry is `end`): the problem that refuses it, if
  // any.
  std::optional<RelativeProblem> take(int t, int level, bool block_header, long r, long end) {
    // Counted before the checks, so the attempt that refuses a tree is a step too. A record can be
    // taken at most twice, before and after it is given back, and each tree adds at most one
    // refused attempt.
    ++steps;
    // Must come before owners[r] is read. Only the upper bound needs a test: callers pass a
    // positive link or a number from block + 1 up.
    if (r > held) {
      RelativeProblem p = problem(RelativeProblemKind::kOutside, t, level, block_header, r);
      p.level_end = end;
      return p;
    }
    if (owners[r].kind != Owner::Kind::kFree) {
      RelativeProblem p = problem(RelativeProblemKind::kTaken, t, level, block_header, r);
      p.owner = owners[r];
      return p;
    }
    owners[r] = Owner{block_header ? Owner::Kind::kBlockHeader : Owner::Kind::kEntry, t, level};
    taken_now.push_back(r);
    return std::nullopt;
  }

  // A refused tree holds no records: a later tree may take those it took
  // before its problem showed (a level that runs on over its neighbour's
  // records), unless a refused tree gave them back before.
  void give_back() {
    // Say tree 0's last level has too large a count and takes records 8 to 10 of tree 1 before it
    // runs past the end. They become free here and tree 1 can take them. If tree 1 is refused too,
    // they stay marked, and a third tree that reaches them gets kTaken.
    for (long r : taken_now) {
      if (given_back[r]) continue;
      given_back[r] = 1;
      owners[r] = Owner{};
    }
  }

  void depart(RelativeDepartureKind kind, int t, int level, long record, long link) {
    walker.departure(RelativeDeparture{kind, t, level, record, link, held});
  }

  // Walks tree t: the problem that refused it, if any.
  std::optional<RelativeProblem> tree(int t) {
    const long root = RelativeHeader::root_record(t);
    const int level0 = records[root].level0_header;
    walker.tree(t, root, level0);
    // A link of 0 or less must not reach take(), which uses it as an index. The problem carries
    // the link itself as its record.
    if (level0 <= 0) return problem(RelativeProblemKind::kNoLevel0, t, 0, false, level0);
    long block = level0;
    for (int level = 0;; ++level) {
      if (auto p = take(t, level, true, block, block)) return p;
      const RelativeRecord& h = records[block];
      const bool last = h.next_header <= 0;
      // Such a link leaves `end` below block + 1, so no entry is visited and the loop moves to the
      // linked record. If this tree took that record earlier, or the link names this very header,
      // take() refuses it and the loop ends.
      if (!last && h.next_header <= block) {
        depart(RelativeDepartureKind::kLinkBack, t, level, block, h.next_header);
      }
      if (last && h.entry_count < 0) {
        depart(RelativeDepartureKind::kNegativeCount, t, level, block, h.entry_count);
      }
      walker.level(t, level, block, h);
      // The walker has already been told of this level when the tree is refused. With
      // deepest_level 2, levels 0 to 2 may exist, and a next-level link on level 2 is the problem.
      if (!last && level >= header.deepest_level) {
        return problem(RelativeProblemKind::kTooManyLevels, t, level, true, block);
      }
      // The level's last entry; before block + 1 when it has none.
      const long end = last ? block + h.entry_count : h.next_header - 1;
      // For example, a header at record 4 that links to 7 has entries 5 and 6. If 7 heads the last
      // level with a count of 2, its entries are 8 and 9.
      for (long x = block + 1; x <= end; ++x) {
        if (auto p = take(t, level, false, x, end)) return p;
        visit_entry(t, level, x);
      }
      if (last) {
        walker.tree_done(t, level);
        return std::nullopt;
      }
      block = h.next_header;
    }
  }

  void visit_entry(int t, int level, long x) {
    const RelativeRecord& e = records[x];
    RelativeEntry entry;
    entry.tree = t;
    entry.level = level;
    entry.record = x;
    entry.fields = &e;
    if (level > 0) {
      const long link = e.parent;
      // The level above was marked before this one, so its entries can be recognised in `owners`;
      // the range tests come first because they guard the index. A link to a block header, another
      // tree or two levels up fails, and the entry is still reported, with parent 0.
      const bool above = link >= 1 && link <= held && owners[link].kind == Owner::Kind::kEntry &&
                         owners[link].tree == t && owners[link].level == level - 1;
      if (above) {
        entry.parent = link;
      } else {
        depart(RelativeDepartureKind::kParentNotAbove, t, level, x, link);
      }
    }
    if (e.first_child > 0 && e.child_count > 0 && e.first_child > held) {
      depart(RelativeDepartureKind::kFirstChildOutside, t, level, x, e.first_child);
    }
    walker.entry(entry);
  }
};

}  // namespace

platform::Status walk_relative_trees(const RelativeHeader& header, const RelativeRecords& records,
                                     RelativeWalker& walker, long* steps) {
  const long held = static_cast<long>(records.size()) - 1;
  const long last_root = RelativeHeader::root_record(header.last_tree);
  // With last_tree at least 0, passing this test also means that `held` is 3 or more, so marking
  // the headers and the roots below stays inside `owners`.
  if (last_root > held) {
    return platform::Status::Damaged("root records run to record " + std::to_string(last_root) +
                                     ", past the " + std::to_string(held) +
                                     " records a link can name");
  }
  Walk w{header,
         records,
         walker,
         held,
         std::vector<Owner>(held + 1),
         0,
         {},
         std::vector<char>(static_cast<std::size_t>(held + 1), 0)};
  // The two headers and the root records belong to no level.
  w.owners[kFirstHeaderRecord].kind = w.owners[kSecondHeaderRecord].kind = Owner::Kind::kHeader;
  // All the roots are marked before the first tree is walked, so that an early tree cannot take
  // the root record of a later one.
  for (int t = 0; t <= header.last_tree; ++t) {
    w.owners[RelativeHeader::root_record(t)] = Owner{Owner::Kind::kRoot, t, 0};
  }
  platform::Status first = platform::Status::Ok();
  for (int t = 0; t <= header.last_tree; ++t) {
    // Without this, give_back would also release the records of the sound trees walked before.
    w.taken_now.clear();
    const std::optional<RelativeProblem> p = w.tree(t);
    if (!p) continue;
    w.give_back();
    if (first.ok()) first = platform::Status::Damaged(relative_problem_text(*p));
    if (!walker.problem(*p)) break;
  }
  if (steps) *steps += w.steps;
  return first;
}

platform::Status relative_families(const RelativeHeader& header, const RelativeRecords& records,
                                   std::vector<RelativeFamilies>* trees) {
  struct Families : RelativeWalker {
    const RelativeRecords& records;
    std::vector<RelativeFamilies>& trees;
    bool first_entry = true;
    Families(const RelativeRecords& r, std::vector<RelativeFamilies>& t) : records(r), trees(t) {}
    void tree(int t, long, int) override {
      // Added before the level-0 link is checked, so that a refused tree has an element for
      // problem() to remove, whatever the problem.
      trees.push_back(RelativeFamilies{t, 0, {}});
      first_entry = true;
    }
    void entry(const RelativeEntry& e) override {
      RelativeFamilies& f = trees.back();
      if (e.level == 0) {
        if (first_entry) f.progenitor = e.fields->person;
        // Cleared even when the first entry's person is 0, so a later level-0 entry does not
        // become the progenitor.
        first_entry = false;
      } else if (e.parent != 0) {
        // The parent link is a record number, so the parent's person is looked up in that record.
        // An entry without a valid parent gives no pair.
        f.pairs.emplace_back(records[e.parent].person, e.fields->person);
      }
    }
    bool problem(const RelativeProblem&) override {
      trees.pop_back();
      return false;
    }
  };
  trees->clear();
  Families f(records, *trees);
  return walk_relative_trees(header, records, f);
}

}  // namespace files
