// The order of a relative index: the persons of the NAME file arranged by
// their place in the descent trees of the RELATIVE file, generation by
// generation or family by family, followed by everyone in no tree. It asks
// its own question (which order) of the dialog and tells it its failures.
//
// The RELATIVE file (files/relative_file.h) is read once, record by record,
// into memory (at most 32767 records, the most a record number can name),
// and every tree's levels are laid out and checked by the layout walk of
// files/relative_file.h before anything is asked; a file the walk refuses
// is refused here ("Invalid RELATIVE File..."). The layout is kept as level
// starts:
//
//   level starts   for the tree's levels 0 to m: level starts[j] = the
//                  record of level j's first entry (its block header + 1);
//                  level starts[m + 1] = level m's last entry + 2, and
//                  level starts[m + 2] = 0 ends the list. The entries of
//                  level j are the records level starts[j] to
//                  level starts[j + 1] − 2.
//
// Each record is part of at most one level of one tree, so the walks below
// visit every entry at most once. A level whose next-level link points back,
// or a last level with a negative entry count, simply holds no entries; in
// a tree whose level 0 holds none, families order finds no progenitor and
// lists nobody. An entry whose person number lies outside 1 to R is visited
// (its family is followed) but lists nobody.
//
// Generations order: each tree's level 0 in file order, then its level 1,
// and so on. Families order: from the first entry of level 0, a depth-first
// walk with one cursor per level, taking the children of the entry being
// visited from the cursor of the level below as long as its child count
// lasts; a negative first-child link stops the walk below that entry. When
// an entry's parent link does not name the entry visited in the level above
// (a file that departs from the layout), the chain of visited entries is
// re-aligned along the parent links. Re-aligning may re-read at most four
// entries per record of the file in all; a file that needs more is refused,
// as is one whose parent links lead outside the file.
//
// Every person is listed once, at the first visit; the keyboard is tested
// after every visited entry, and Esc stops the ordering at once. Persons
// who are in no tree follow, in increasing person number.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "files/name_file.h"
#include "files/relative_file.h"
#include "indexgen/context.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace indexgen {

// Opens and checks the RELATIVE file `relative_name` against the NAME file
// whose header is `name_header` (record count R, at least 1), asks the
// dialog for the order and builds it. kCompleted: `index` holds R person
// numbers in index order (the writer stores them with an empty key list and
// the substitution flag clear). kCancelled: the dialog gave up (Esc).
// kFailed: the RELATIVE file was missing or refused (told to the dialog).
// All files are closed on return.
platform::Outcome relative_ordering(const Context& c, std::string_view relative_name,
                                    const files::NameHeader& name_header,
                                    std::vector<std::int16_t>* index);

// --- The steps of the ordering, for the companion command and tests --------

// What one ordering did: the records read from the file and the steps taken
// over them (block headers followed, level records checked, entries visited
// and entries re-read to re-align), so that a test can hold the work to the
// size of the file.
struct RelativeWork {
  long records_read = 0;
  long steps = 0;
  long visits = 0;     // visited entries; the keyboard is tested after each
  long realigned = 0;  // entries re-read to re-align the chain of visits
  long unlisted = 0;   // visited entries whose person number is outside 1 to R
};

// The file as read and laid out: record n is records[n] (records[0] is not
// used), and tree t's level starts are level_starts[tree_levels[t]] on, up to
// and including the 0 that ends them.
struct RelativeTrees {
  int deepest_level = 0;
  std::vector<files::RelativeRecord> records;
  std::vector<int> level_starts;
  std::vector<int> tree_levels;  // one per tree, in tree order
};

// Reads every record of the open `file` and lays out its trees. A layout
// that the walk refuses is a Damaged status that names the tree and the
// record (files::relative_problem_text); a read error is returned as it
// came.
platform::Status read_relative_trees(files::RelativeFile& file, RelativeTrees* trees,
                                     RelativeWork* work = nullptr);

// Builds the order `order` of `trees` for persons 1 to `persons` (at most
// 32767) into
// `index` (emptied first). `keyboard` is tested after every visited entry
// (none: never). kCompleted: `index` holds the `persons` person numbers.
// kCancelled: Esc. kFailed: the file needed re-aligning outside itself or
// beyond its size; `fault` says where.
platform::Outcome order_relative_trees(const RelativeTrees& trees, int persons, RelativeOrder order,
                                       platform::Console* keyboard,
                                       std::vector<std::int16_t>* index,
                                       platform::Status* fault = nullptr,
                                       RelativeWork* work = nullptr);

}  // namespace indexgen
