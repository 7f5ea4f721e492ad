#include "indexgen/relative_ordering.h"

#include <algorithm>
#include <string>

#include "platform/keys.h"

namespace indexgen {

namespace {

using files::RelativeRecord;
using platform::Outcome;
using platform::Status;

// The most records a record number (a 2-byte integer) can name.
constexpr long kMostRecords = files::kMostRelativeRecords;
// Re-aligning may re-read this many entries per record of the file in all.
constexpr long kRealignPerRecord = 4;

RelativeWork& work_or(RelativeWork* work, RelativeWork& local) {
  return work ? *work : local;
}

// Keeps the level starts of every tree the layout walk lays out.
struct LevelStarts : files::RelativeWalker {
  RelativeTrees& trees;
  const RelativeRecord* last_header = nullptr;
  long last_header_record = 0;

  explicit LevelStarts(RelativeTrees& t) : trees(t) {}
  void tree(int, long, int level0) override {
    trees.tree_levels.push_back(static_cast<int>(trees.level_starts.size()));
    if (level0 > 0) trees.level_starts.push_back(level0 + 1);
  }
  void level(int, int level, long header, const RelativeRecord& h) override {
    if (level > 0) trees.level_starts.push_back(static_cast<int>(header) + 1);
    last_header = &h;
    last_header_record = header;
  }
  void tree_done(int, int) override {
    trees.level_starts.push_back(last_header->entry_count + static_cast<int>(last_header_record) +
                                 2);
    trees.level_starts.push_back(0);
  }
};

// The state of one ordering: the index array being filled, the seen table
// (for each person number its position in the index array, 0 = not yet
// listed), and the keyboard.
struct Listing {
  int persons;
  platform::Console* keyboard;
  CreateDialog* dialog;
  std::vector<std::int16_t>* index;
  std::vector<int> seen;
  RelativeWork& w;

  // Offers the person of a visited entry, then tests the keyboard: false
  // when Esc was pressed. Other keys are swallowed.
  bool offer(int p) {
    ++w.visits;
    ++w.steps;
    if (p >= 1 && p <= persons) {
      if (seen[p] == 0) {
        index->push_back(static_cast<std::int16_t>(p));
        seen[p] = static_cast<int>(index->size());
      }
    } else {
      ++w.unlisted;
    }
    if (dialog) return !dialog->interrupted(Phase::kOrdering, [] { return std::string(); });
    if (keyboard == nullptr) return true;
    return !keyboard->poll_key().is_char(platform::chr::kEsc);
  }
};

// One tree, level by level; `starts` are its level starts.
Outcome generations(const RelativeTrees& trees, const int* starts, Listing& out) {
  for (int j = 0; j <= trees.deepest_level; ++j) {
    if (starts[j + 1] == 0) break;
    for (int x = starts[j]; x <= starts[j + 1] - 2; ++x) {
      if (!out.offer(trees.records[x].person)) return Outcome::kCancelled;
    }
  }
  return Outcome::kCompleted;
}

// The working tables of the families order, indexed by level.
struct FamilyTables {
  std::vector<int> cursors;       // the next entry to take in each level
  std::vector<int> taken;         // children of the current entry above taken
  std::vector<int> child_counts;  // [j]: children of the current entry of level j − 1
  std::vector<int> current;       // the entry being visited at each level

  explicit FamilyTables(int deepest_level)
      : cursors(deepest_level + 4, 0),
        taken(deepest_level + 4, 0),
        child_counts(deepest_level + 4, 0),
        current(deepest_level + 4, 0) {}
};

// One tree, depth first from its progenitor; `starts` are its level starts
// and `levels` their number (the tree's last level + 1).
Outcome families(const RelativeTrees& trees, const int* starts, int levels, FamilyTables& f,
                 long held, Listing& out, Status* fault) {
  const int deepest = trees.deepest_level;
  RelativeWork& w = out.w;
  // Level cursors for the tree's own levels: the work per tree follows its
  // levels, not the deepest level of the file.
  for (int j = 0; j < levels; ++j) {
    f.cursors[j] = starts[j];
    ++w.steps;
  }

  // A tree whose level 0 holds no entry has no progenitor to start from.
  if (starts[0] > starts[1] - 2) return Outcome::kCompleted;

  int k = 0;
  f.current[0] = f.cursors[0];
  const RelativeRecord& progenitor = trees.records[f.current[0]];
  f.child_counts[1] = progenitor.child_count;
  if (!out.offer(progenitor.person)) return Outcome::kCancelled;

  for (;;) {
    // Descend to the children of the entry just visited.
    if (k < deepest && f.child_counts[k + 1] > 0) {
      ++k;
      f.taken[k] = 0;
    }
    // Climb while the current parent's children are all taken or the level
    // is used up. The level below a tree's last one counts as used up.
    while (k > 0 &&
           (f.taken[k] == f.child_counts[k] || k >= levels || f.cursors[k] > starts[k + 1] - 2)) {
      f.taken[k] = 0;
      --k;
      ++w.steps;
    }
    if (k == 0) return Outcome::kCompleted;

    f.current[k] = f.cursors[k];
    const RelativeRecord& entry = trees.records[f.current[k]];
    f.child_counts[k + 1] = entry.first_child < 0 ? 0 : entry.child_count;
    int link = entry.parent;
    if (link == f.current[k - 1]) {
      ++f.taken[k];
    } else {
      // The parent is not the entry visited above: follow the parent links
      // up until they meet the chain of visited entries.
      for (int i = k; i > 0 && f.current[i - 1] != link; --i) {
        if (link < 1 || link > held) {
          *fault = Status::Damaged("entry " + std::to_string(f.current[i]) + ": parent link " +
                                   std::to_string(link) + " lies outside the file (" +
                                   std::to_string(held) + " records)");
          return Outcome::kFailed;
        }
        if (++w.realigned > kRealignPerRecord * held) {
          *fault =
              Status::Damaged("re-aligning on parent links re-reads more than " +
                              std::to_string(kRealignPerRecord) + " entries per record of the " +
                              std::to_string(held) + " records of the file");
          return Outcome::kFailed;
        }
        ++w.steps;
        f.current[i - 1] = link;
        const RelativeRecord& parent = trees.records[link];
        f.taken[i] = f.current[i] - parent.first_child + 1;
        link = parent.parent;
      }
    }
    ++f.cursors[k];
    if (!out.offer(entry.person)) return Outcome::kCancelled;
  }
}

}  // namespace

Status read_relative_trees(files::RelativeFile& file, RelativeTrees* trees, RelativeWork* work) {
  RelativeWork local;
  RelativeWork& w = work_or(work, local);
  *trees = RelativeTrees{};
  if (!file.file) return Status::IoError("the RELATIVE file is not open");
  const files::RelativeHeader& header = file.header;
  Status s = files::check_relative_trees(header, file.file->size());
  if (!s.ok()) return s;

  trees->deepest_level = header.deepest_level;
  s = files::read_relative_records(*file.file, &trees->records, &w.records_read);
  if (!s.ok()) return s;
  trees->tree_levels.reserve(std::max(header.last_tree + 1, 0));
  LevelStarts starts(*trees);
  return files::walk_relative_trees(header, trees->records, starts, &w.steps);
}

namespace {

Outcome order_trees(const RelativeTrees& trees, int persons, RelativeOrder order,
                    platform::Console* keyboard, CreateDialog* dialog,
                    std::vector<std::int16_t>* index, Status* fault, RelativeWork* work) {
  RelativeWork local;
  Status local_fault;
  Listing out{static_cast<int>(std::clamp<long>(persons, 0, kMostRecords)),
              keyboard,
              dialog,
              index,
              {},
              work_or(work, local)};
  if (fault == nullptr) fault = &local_fault;
  *fault = Status::Ok();
  index->clear();
  out.seen.assign(out.persons + 2, 0);
  const long held = static_cast<long>(trees.records.size()) - 1;
  FamilyTables tables(order == RelativeOrder::kFamilies ? trees.deepest_level : 0);

  const int tree_count = static_cast<int>(trees.tree_levels.size());
  for (int t = 0; t < tree_count; ++t) {
    const int first = trees.tree_levels[t];
    const int end =
        t + 1 < tree_count ? trees.tree_levels[t + 1] : static_cast<int>(trees.level_starts.size());
    const int* starts = trees.level_starts.data() + first;
    const int levels = end - first - 2;
    const Outcome o = order == RelativeOrder::kGenerations
                          ? generations(trees, starts, out)
                          : families(trees, starts, levels, tables, held, out, fault);
    if (o != Outcome::kCompleted) {
      index->clear();
      return o;
    }
  }

  // Everyone in no tree, in increasing person number.
  for (int p = 1; p <= out.persons; ++p) {
    ++out.w.steps;
    if (out.seen[p] == 0) {
      index->push_back(static_cast<std::int16_t>(p));
      out.seen[p] = static_cast<int>(index->size());
    }
  }
  return Outcome::kCompleted;
}

}  // namespace

Outcome order_relative_trees(const RelativeTrees& trees, int persons, RelativeOrder order,
                             platform::Console* keyboard, std::vector<std::int16_t>* index,
                             Status* fault, RelativeWork* work) {
  return order_trees(trees, persons, order, keyboard, nullptr, index, fault, work);
}

Outcome relative_ordering(const Context& c, std::string_view relative_name,
                          const files::NameHeader& name_header, std::vector<std::int16_t>* index) {
  using files::OpenFailure;
  index->clear();
  files::RelativeFile file = files::open_relative_file(c.files, relative_name, name_header.stamp);
  if (file.failure != OpenFailure::kNone) {
    c.dialog.failed(open_failure(FailedFile::kRelative, relative_name, file.failure, file.status));
    return Outcome::kFailed;
  }
  // A layout that does not fit the file is refused before anything is asked;
  // a file that cannot be read to its end counts as one that cannot be opened.
  RelativeTrees trees;
  const Status read = read_relative_trees(file, &trees);
  if (!read.ok()) {
    const OpenFailure why =
        read.code() == Status::Code::kDamaged ? OpenFailure::kInvalid : OpenFailure::kUnreadable;
    c.dialog.failed(open_failure(FailedFile::kRelative, relative_name, why, read));
    return Outcome::kFailed;
  }
  file.file.reset();  // everything needed is in memory

  RelativeOrder order = RelativeOrder::kGenerations;
  if (trees.deepest_level > 0) {
    const std::optional<RelativeOrder> asked = c.dialog.ask_grouping();
    if (!asked) return Outcome::kCancelled;
    order = *asked;
  }
  c.dialog.phase_started(Phase::kOrdering);

  Status fault;
  const Outcome o = order_trees(trees, name_header.record_count, order, nullptr, &c.dialog, index,
                                &fault, nullptr);
  if (o == Outcome::kFailed) {
    c.dialog.failed(
        open_failure(FailedFile::kRelative, relative_name, OpenFailure::kInvalid, fault));
  }
  return o;
}

}  // namespace indexgen
