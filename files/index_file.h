// The INDEX file: what this program produces. The persons of one NAME file
// as a list of person numbers in a chosen order, after a short header that
// ties the index to its NAME file, says when it was made and for how many
// persons, whether the husband's-surname substitution was applied and which
// index fields (direction, length) the order was built from.
//
// A plain sequence of bytes, handled as a random-access file with 28-byte
// records for the header and 2-byte records for the entries. Numbers are
// 2-byte integers, signed, low byte first. With n key list entries (0–7):
//
// Header (the first 14 + 2n bytes; written as one whole 28-byte record)
//   offset  width  type      meaning
//   0       1      char      type letter "X"
//   1       1      byte      header length byte: bits 0–6 = 14 + 2n;
//                            bit 7 (128): the substitution flag
//   2       6      raw       file stamp: copy of the NAME header's
//   8       2      integer   creation date: year
//   10      2      integer   creation date: month × 100 + day
//   12      2      integer   record count: the NAME record count when the
//                            index was made, and the number of entries
//   14      2n     key list  n entries, most significant first: high byte
//                            field number 1–8, bit 7 descending, bits 0–6
//                            key length
//
// Entries: entry i (1 to the record count) is the person number at byte
// 14 + 2n + 2(i − 1), which as a 2-byte record is record n + 7 + i. The file
// is 14 + 2n + 2 × record count bytes long, but at least 28; header bytes
// from 14 + 2n to 27 are filler (written as 0) that entries overwrite.
//
// Earlier field numbering: a key list whose last entry is not field 8 comes
// from before "Birth (MDY)" was added; its fields 5, 6 and 7 are read as 6,
// 7 and 8.
//
// The reader is silent: a file that is missing, unreadable (its 28-byte
// header record cannot be read whole) or not a valid header (type letter
// not "X"; a header length byte, after the substitution flag, that is odd,
// below 14 or above 28 (so also a byte of exactly 128); a key list field
// outside 1–8) is not usable, with a failure and every value 0.
//
// The record count is taken as stored, also when the file holds fewer
// entries (or it is below 0): it is shown and compared with the NAME
// file's, and an entry within the count that the file does not hold is
// missing (read_index_entry: ShortRecord), which the listing shows as an
// entry that names no person.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/index_settings.h"
#include "files/data_file.h"
#include "files/name_file.h"
#include "files/record_bytes.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace files {

namespace index_layout {
inline constexpr int kHeaderRecordLength = 28;
inline constexpr int kEntryRecordLength = 2;
inline constexpr long kHeaderRecord = 1;

inline constexpr int kType = 0;
inline constexpr std::uint8_t kTypeLetter = 'X';
inline constexpr int kLengthByte = 1;
inline constexpr std::uint8_t kSubstitutionFlag = 128;
inline constexpr int kStamp = 2;
inline constexpr int kCreationDate = 8;  // year at 8, month-day at 10
inline constexpr int kRecordCount = 12;
inline constexpr int kKeyList = 14;

inline constexpr int kMinHeaderLength = kKeyList;                             // no key list
inline constexpr int kMaxHeaderLength = kKeyList + 2 * base::kMaxKeyEntries;  // 28

// The header length for n key list entries, and the 2-byte record that
// holds entry i.
constexpr int header_length(int n) {
  return kKeyList + 2 * n;
}
constexpr long entry_record(int n, long i) {
  return n + 7 + i;
}
}  // namespace index_layout

struct IndexHeader {
  bool substitution = false;
  base::KeyList key_list;  // count n, entries 1–n
  FileStamp stamp;
  DatePair creation;
  std::int16_t record_count = 0;
  // The key list was stored in the earlier field numbering and converted.
  bool earlier_numbering = false;
};

// Decodes and checks header record 1 (28 bytes). On Damaged (type letter,
// header length byte, key list field) `out` is left as it was.
platform::Status decode_index_header(const std::uint8_t* rec, IndexHeader* out);
// Record 1 as the writer builds it: "X", the header length byte (with the
// substitution flag), the stamp, the creation date, the record count and
// the key list; the rest of the 28 bytes 0.
void encode_index_header(const IndexHeader& header, std::uint8_t* rec);
// The bytes a file with `header` must have: 14 + 2n + 2 × count, at least 28.
long index_file_length(const IndexHeader& header);

// Today's date from the clock as a creation date (year; month × 100 + day).
DatePair creation_date(platform::Clock& clock);

// The header a new index gets: the key list and substitution flag it was
// made with, the NAME header's stamp and record count, and its creation
// date.
IndexHeader make_index_header(const base::KeyList& key_list, bool substitution,
                              const NameHeader& name_header, DatePair creation);

// The INDEX file as its header was read: read-only, with 28-byte records.
using IndexFile = DataFile<IndexHeader>;

// Reads the header of the INDEX file `name`, silently: a file that is
// missing or unreadable is OpenFailure::kUnreadable, one that is not a valid
// header kInvalid. Its length is not checked against the record count.
IndexFile read_index_header(platform::FileSystem& fs, std::string_view name);

// The INDEX file whose header `index` holds, read-only with 2-byte records,
// for reading its entries: the same open file, so that the entries are
// those of that header even when another run has meanwhile put a new INDEX
// file in its place. Null (with `status`) when `index` holds no open file
// or the file cannot be had again.
std::unique_ptr<platform::RecordFile> open_index_entries(const IndexFile& index,
                                                         platform::Status* status);
// Reads entry i (record n + 7 + i of a file open with 2-byte records). An i
// outside 1 to the header's record count is refused (NoRecord) without
// reading; one within the count that the file does not hold is missing
// (ShortRecord). The person number is returned as stored; whether it names a
// person is the caller's to check (read_person refuses one that does not).
platform::Status read_index_entry(platform::RecordFile& file, const IndexHeader& header, long i,
                                  std::int16_t* person);

// Writes a new INDEX file in place of the old one: checks the arguments
// (key list count 0–7, record count not negative, enough persons), writes
// record 1 and then the entries in large blocks into a temporary file beside
// `name`, flushes it and renames it over the existing INDEX file (found as
// `match` says: whatever the case of its name, or exactly that name), then
// flushes the folder. On any failure (create,
// write, flush, rename) the old file stays as it was, byte for byte, and the
// temporary file is gone; the result says what failed (NoSpace for a full
// disk).
platform::Status write_index_file(platform::FileSystem& fs, std::string_view name,
                                  const IndexHeader& header, std::span<const std::int16_t> persons,
                                  platform::Match match = platform::Match::kAnyCase);

}  // namespace files
