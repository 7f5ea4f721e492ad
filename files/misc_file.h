// The MISC file: the system's marriage records, one per marriage after a
// header record. The system's other programs write it; this program only
// reads it (read-only, after the existence test), for the marriage date and
// for the husband's-surname substitution.
//
// A random-access file of 50-byte records numbered from 1. Record 1 is the
// header; the marriage with marriage number m is record m + 1. Numbers are
// 2-byte integers, signed, low byte first.
//
// Header record (record 1)
//   offset  width  type     meaning
//   0       1      char     type letter "M"
//   1       2      -        not used by this program
//   3       2      integer  record count: the number of marriage records
//   5       6      raw      file stamp: must equal the NAME header's
//   11      2      integer  update date: year
//   13      2      integer  update date: month × 100 + day
//   15      35     -        not used by this program
//
// Marriage record (record m + 1)
//   offset  width  type     meaning
//   0       4      -        not used by this program
//   4       2      integer  person number of one spouse (0 or less: none)
//   6       6      -        not used by this program
//   12      2      integer  marriage date: year
//   14      2      integer  marriage date: month × 100 + day
//   16      6      -        not used by this program
//   22      2      integer  person number of the other spouse
//   24      26     -        not used by this program
//
// Marriage date ordering image: record bytes 15, 14, 13, 12 (month-day word
// first, then the year), so marriages order by month, day, then year.
//
// The record count is taken as stored, also when the file cannot back it
// (below 0, or more marriages than the file holds whole records for): it
// is shown, and it says which marriage numbers name a record. A marriage
// record within the count that the file does not hold is missing, and is
// met where it is read (read_marriage: ShortRecord). Only the type letter
// and the file stamp are checks of the file, and a header record that
// cannot be read whole makes it unreadable.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "files/data_file.h"
#include "files/record_bytes.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace files {

namespace misc_layout {
inline constexpr int kRecordLength = 50;
inline constexpr long kHeaderRecord = 1;

// Header record.
inline constexpr int kType = 0;
inline constexpr std::uint8_t kTypeLetter = 'M';
inline constexpr int kRecordCount = 3;
inline constexpr int kStamp = 5;
inline constexpr int kUpdateDate = 11;  // year at 11, month-day at 13

// Marriage record.
inline constexpr int kSpouse = 4;
inline constexpr int kMarriageDate = 12;  // year at 12, month-day at 14
inline constexpr int kOtherSpouse = 22;
}  // namespace misc_layout

struct MiscHeader {
  std::uint8_t type = 0;
  std::int16_t record_count = 0;
  FileStamp stamp;
  DatePair update;
};

struct Marriage {
  std::int16_t spouse = 0;  // offset 4
  DatePair date;
  std::int16_t other_spouse = 0;  // offset 22
};

MiscHeader decode_misc_header(const std::uint8_t* rec);
// Writes the type letter and the header fields (for the sample family; the
// program never writes a MISC file).
void encode_misc_header(const MiscHeader& header, std::uint8_t* rec);
// Whether a file of `file_size` bytes can hold the records `header`
// announces: Ok, or Damaged with what is wrong. The open does not ask it;
// the dump of a file reports it.
platform::Status check_misc_counts(const MiscHeader& header, long file_size);

Marriage decode_marriage(const std::uint8_t* rec);
void encode_marriage(const Marriage& marriage, std::uint8_t* rec);

// The spouse of `person` in `marriage`: the person in the first spouse field
// unless that is `person` itself, then the one in the other field. A result
// of 0 or less means that no spouse is recorded.
std::int16_t spouse_of(const Marriage& marriage, int person);

// Bytes 15, 14, 13, 12 of the marriage record.
std::array<std::uint8_t, 4> marriage_image(const Marriage& marriage);

// The MISC file as opened: read-only, with 50-byte records. An open
// without a failure is what the status panel calls the MISC ok flag.
using MiscFile = DataFile<MiscHeader>;

// Opens and checks the MISC file `name` against `name_stamp`, the file stamp
// of the NAME file as last opened, silently. The failures, checked in this
// order:
//   - missing, unopenable or unreadable: OpenFailure::kUnreadable;
//   - type letter not "M": kInvalid;
//   - another NAME file's stamp: kUnmatched.
MiscFile open_misc_file(platform::FileSystem& fs, std::string_view name,
                        const FileStamp& name_stamp);

// Reads marriage `m` (record m + 1). A number below 1 names no marriage and
// is refused (NoRecord) without reading; a record the file does not hold
// whole is a ShortRecord failure.
platform::Status read_marriage(platform::RecordFile& file, int m, Marriage* out);
// The same for the MISC file as opened, whose header's record count says
// which numbers name a marriage: one above it is refused (NoRecord) without
// reading, as a number below 1 is. A record within the count that the file
// does not hold is missing: ShortRecord.
platform::Status read_marriage(MiscFile& misc_file, int m, Marriage* out);

}  // namespace files
