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
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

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

// Reads record `n`. A number below 1 is refused (Damaged) without reading;
// a record the file does not hold whole is a ShortRecord failure.
platform::Status read_relative_record(platform::RecordFile& file, long n, RelativeRecord* out);
platform::Status read_relative_record(RelativeFile& relative_file, long n, RelativeRecord* out);

}  // namespace files
