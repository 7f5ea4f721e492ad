// The RELATIVE file: the system's descent trees, generation by generation.
// The system's other programs write it; this program only reads it
// (read-only, after the existence test), to build a relative index.
//
// A random-access file of 12-byte records numbered from 1. Numbers are
// 2-byte integers, signed, low byte first. Record numbers stored in the file
// refer to records of this same file.
//
// Record 1 (header)
//   offset  width  type     meaning
//   0       1      char     type letter "W"
//   1       1      byte     must hold the value 3
//   2       6      raw      file stamp: must equal the NAME header's
//   8       4      -        not used by this program
//
// Record 2 (header)
//   0       6      -        not used by this program
//   6       2      integer  deepest level G (a progenitor's level is 0)
//   8       2      integer  last tree number N: root records are 3 to N + 3
//   10      2      -        not used by this program
//
// Root record (records 3 to N + 3, one per tree)
//   0       10     -        not used by this program
//   10      2      integer  record number of the tree's level-0 block header
//
// Block header (ahead of each level of a tree; the level's entries follow
// it directly, and the next level's block header follows them)
//   0       6      -        not used by this program
//   6       2      integer  record number of the next level's block header;
//                           0 or less: this is the tree's last level
//   8       2      integer  number of relative entries in this level
//   10      2      -        not used by this program
//
// Relative entry (one per person in a level)
//   0       2      -        not used by this program
//   2       2      integer  parent link: the parent's entry in the level above
//   4       2      integer  person number
//   6       2      -        not used by this program
//   8       2      integer  first-child link: the entry of the first child in
//                           the level below; negative: children not followed
//   10      1      byte     number of children in the level below (0–255)
//   11      1      -        not used by this program
//
// A header whose deepest level or last tree number is below 0, or whose root
// records lie beyond the end of the file, is refused as "Invalid RELATIVE
// File...".
//
// The trees are walked in one place, the layout walk at the end of this
// header: every command that reads the trees uses it rather than following
// the links itself, so that all of them hold the same files sound. A
// command reads the records (read_relative_records) and then either walks
// them with a RelativeWalker of its own (walk_relative_trees: each tree's
// root, block headers and entries in file order, each layout problem once)
// or, when it needs the families only (an export, a chart, a search), asks
// relative_families() for each tree's progenitor and its parent-child pairs
// in file order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/data_file.h"
#include "files/record_bytes.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace files {

namespace relative_layout {
inline constexpr int kRecordLength = 12;
inline constexpr long kFirstHeaderRecord = 1;
inline constexpr long kSecondHeaderRecord = 2;
inline constexpr long kFirstRootRecord = 3;  // the root of tree 0

// Record 1.
inline constexpr int kType = 0;
inline constexpr std::uint8_t kTypeLetter = 'W';
inline constexpr int kMarker = 1;
inline constexpr std::uint8_t kMarkerValue = 3;
inline constexpr int kStamp = 2;

// Record 2.
inline constexpr int kDeepestLevel = 6;
inline constexpr int kLastTree = 8;

// Root record.
inline constexpr int kLevel0Header = 10;

// Block header.
inline constexpr int kNextHeader = 6;
inline constexpr int kEntryCount = 8;

// Relative entry.
inline constexpr int kParent = 2;
inline constexpr int kPerson = 4;
inline constexpr int kFirstChild = 8;
inline constexpr int kChildCount = 10;
}  // namespace relative_layout

struct RelativeHeader {
  std::uint8_t type = 0;
  std::uint8_t marker = 0;
  FileStamp stamp;
  std::int16_t deepest_level = 0;
  std::int16_t last_tree = 0;

  // The root record of tree t (0 to last_tree).
  static long root_record(int t) { return relative_layout::kFirstRootRecord + t; }
};

// One 12-byte record in each of its three readings; the caller takes the
// fields of the reading by which it reached the record.
struct RelativeRecord {
  // As a root record.
  std::int16_t level0_header = 0;
  // As a block header.
  std::int16_t next_header = 0;
  std::int16_t entry_count = 0;
  // As a relative entry.
  std::int16_t parent = 0;
  std::int16_t person = 0;
  std::int16_t first_child = 0;
  std::uint8_t child_count = 0;
};

// Record 1 and record 2 of the file.
RelativeHeader decode_relative_header(const std::uint8_t* record1, const std::uint8_t* record2);
void encode_relative_header(const RelativeHeader& header, std::uint8_t* record1,
                            std::uint8_t* record2);
// Whether a file of `file_size` bytes holds what `header` announces (the
// deepest level and the last tree number are not negative, and every root
// record is in the file): Ok, or Damaged with what is wrong.
platform::Status check_relative_trees(const RelativeHeader& header, long file_size);

RelativeRecord decode_relative_record(const std::uint8_t* rec);
// Writers of the three readings (for the sample family).
void encode_root(std::int16_t level0_header, std::uint8_t* rec);
void encode_block_header(std::int16_t next_header, std::int16_t entry_count, std::uint8_t* rec);
void encode_relative_entry(std::int16_t parent, std::int16_t person, std::int16_t first_child,
                           std::uint8_t child_count, std::uint8_t* rec);

// The RELATIVE file as opened: read-only, with 12-byte records.
using RelativeFile = DataFile<RelativeHeader>;

// Opens and checks the RELATIVE file `name` against `name_stamp`, the file
// stamp of the NAME file as last opened, silently. The failures, checked in
// this order:
//   - missing, unopenable, record 1 unreadable: OpenFailure::kUnreadable;
//   - record 1 not starting with "W" and 3: kInvalid;
//   - another NAME file's stamp: kUnmatched;
//   - record 2 unreadable: kUnreadable;
//   - damaged tree counts: kInvalid.
RelativeFile open_relative_file(platform::FileSystem& fs, std::string_view name,
                                const FileStamp& name_stamp);

// Reads record `n`. A number below 1 is refused (NoRecord) without reading;
// a record the file does not hold whole is a ShortRecord failure.
platform::Status read_relative_record(platform::RecordFile& file, long n, RelativeRecord* out);
platform::Status read_relative_record(RelativeFile& relative_file, long n, RelativeRecord* out);

// --- The layout walk ---------------------------------------------------------
//
// The one walk of the trees: every command that reads the trees (the
// relative index, the file dump, exports, charts, searches) walks them here,
// so that all of them hold one file sound or damaged for the same reasons.
//
// The records are read into memory first (read_relative_records: at most
// 32767, the most a record number can name). walk_relative_trees then
// visits, for each tree in tree order, its root record, and level by level
// each block header and the level's entries in file order:
//
//   level 0's block header is the record the root record names; a level's
//   entries are the records after its block header, up to the record before
//   the next level's block header, or, on the last level (a next-level link
//   of 0 or less), as many as its entry count says.
//
// A tree is refused where it first breaks one of these rules (a problem):
//
//   kNoLevel0       its root record's level-0 link is 0 or less;
//   kOutside        a block header or an entry lies outside the file;
//   kTaken          a block header or an entry is already a header record,
//                   a root record or part of a level: a next-level chain
//                   that loops, or trees that share their level blocks;
//   kTooManyLevels  level G, the deepest level the header announces, has a
//                   next-level link: more than G + 1 levels.
//
// Each record is thereby part of at most one level of one tree. A refused
// tree holds none of the records it took before its problem showed (a last
// level whose count runs on over the next tree's records), so a later tree
// may take them; a record is given back once at most. The walk takes one
// step per block header and entry it visits, at most two a record and one
// more a tree: its work follows the size of the file, whatever the links
// say. A walker may go on with the next
// tree after a problem (the dump does) or stop (the relative index does).
//
// Departures from the layout that the rules let pass are noted, and the walk
// goes on:
//
//   kLinkBack           a next-level link points at or before its own block
//                       header (that level holds no entries);
//   kNegativeCount      a last level's entry count is negative (no entries);
//   kParentNotAbove     an entry below level 0 whose parent link names no
//                       entry of the level above in its tree;
//   kFirstChildOutside  an entry with children to follow (a first-child link
//                       above 0, a child count above 0) whose first-child
//                       link lies outside the file.
//
// For a command that needs the families only, relative_families() gives for
// each tree its progenitor (the person of level 0's first entry) and every
// parent-child pair (an entry and the entry its parent link names in the
// level above), in file order; its walk stops at the first problem. Person
// numbers come as stored: a caller checks them against the NAME file.

// The records of a RELATIVE file as the walk takes them: records[n] is
// record n (records[0] is not used).
using RelativeRecords = std::vector<RelativeRecord>;

// The most records a record number (a 2-byte integer) can name.
inline constexpr long kMostRelativeRecords = 32767;

// Reads every whole record of `file` (at most kMostRelativeRecords) into
// `records`. A read error is returned as it came; `read` counts the records
// read.
platform::Status read_relative_records(platform::RecordFile& file, RelativeRecords* records,
                                       long* read = nullptr);

// What a record already is when a tree reaches it.
struct RelativeOwner {
  enum class Kind { kFree, kHeader, kRoot, kBlockHeader, kEntry };
  Kind kind = Kind::kFree;
  int tree = 0;   // kRoot, kBlockHeader, kEntry
  int level = 0;  // kBlockHeader, kEntry
};

enum class RelativeProblemKind { kNoLevel0, kOutside, kTaken, kTooManyLevels };

// A problem, where the walk met it.
struct RelativeProblem {
  RelativeProblemKind kind = RelativeProblemKind::kOutside;
  int tree = 0;
  int level = 0;
  bool block_header = false;  // kOutside, kTaken: the record is a block header (not an entry)
  long record = 0;            // the record at fault; kNoLevel0: the level-0 link
  long held = 0;              // the records in the file
  long level_end = 0;         // kOutside entries: the level's last entry record
  RelativeOwner owner;        // kTaken: what the record already is
  int deepest_level = 0;      // kTooManyLevels
};

enum class RelativeDepartureKind { kLinkBack, kNegativeCount, kParentNotAbove, kFirstChildOutside };

struct RelativeDeparture {
  RelativeDepartureKind kind;
  int tree = 0;
  int level = 0;
  long record = 0;  // the block header or the entry
  long link = 0;    // the next-level, parent or first-child link; kNegativeCount: the count
  long held = 0;    // the records in the file
};

// One entry as the walk visits it.
struct RelativeEntry {
  int tree = 0;
  int level = 0;
  long record = 0;
  const RelativeRecord* fields = nullptr;  // read as a relative entry
  // The entry of the level above that its parent link names, in this tree;
  // 0 on level 0 and for a parent link that names none (kParentNotAbove).
  long parent = 0;
};

// The caller's side of the walk. Every call is optional.
class RelativeWalker {
 public:
  virtual ~RelativeWalker() = default;
  // Tree t starts at its root record `root`, which holds the level-0 link.
  virtual void tree(int /*t*/, long /*root*/, int /*level0_link*/) {}
  // Level `level` of tree t, with its block header (record `header`).
  virtual void level(int /*t*/, int /*level*/, long /*header*/, const RelativeRecord& /*h*/) {}
  virtual void entry(const RelativeEntry& /*e*/) {}
  // Tree t was walked whole: its last level was `level`.
  virtual void tree_done(int /*t*/, int /*level*/) {}
  // Tree p.tree is refused; true goes on with the next tree, false ends the
  // walk.
  virtual bool problem(const RelativeProblem& /*p*/) { return false; }
  virtual void departure(const RelativeDeparture& /*d*/) {}
};

// Walks the trees of `records` as `header` announces them (its tree counts
// checked by check_relative_trees). Ok when the walk found no problem;
// otherwise Damaged with the first problem's text (relative_problem_text).
// Root records beyond the records read (past the 32767 a link can name) are
// Damaged before any tree is walked. `steps` (when given) grows by one for
// every block header and entry the walk took.
platform::Status walk_relative_trees(const RelativeHeader& header, const RelativeRecords& records,
                                     RelativeWalker& walker, long* steps = nullptr);

// "tree 0 (root record 3): level 1, entry 9 lies outside the file (8
// records)", and the like for the other problems.
std::string relative_problem_text(const RelativeProblem& p);

// One tree's families: its progenitor and every parent-child pair.
struct RelativeFamilies {
  int tree = 0;
  int progenitor = 0;                      // as stored; 0 also when level 0 holds no entry
  std::vector<std::pair<int, int>> pairs;  // {parent person, child person}
};

// The families of every tree, in tree order, until the first problem (then
// Damaged, with the trees before it in `trees`).
platform::Status relative_families(const RelativeHeader& header, const RelativeRecords& records,
                                   std::vector<RelativeFamilies>* trees);

}  // namespace files
