// The NAME file: the system's person file, one record per person after a
// header record. The system's other programs write it; this program only
// reads it, and opens it read-only after the existence test, so that a name
// that leads nowhere never creates a file.
//
// A random-access file of 100-byte records numbered from 1. Record 1 is the
// header; the person with person number p (1 to the record count) is record
// p + 1. Numbers are 2-byte integers, signed, low byte first; texts are
// fixed-width, left-aligned and space-padded, with no terminator.
//
// Header record (record 1)
//   offset  width  type     meaning
//   0       1      -        not used by this program
//   1       2      -        not used by this program
//   3       2      integer  record count: persons are numbered 1 to this
//   5       6      raw      file stamp, three words (copied into the MISC,
//                           RELATIVE and INDEX headers)
//   11      2      integer  update date: year
//   13      2      integer  update date: month × 100 + day
//   15      85     -        not used by this program
//
// Person record (record p + 1)
//   offset  width  type     meaning
//   0       1      -        not used by this program
//   1       2      integer  ID number
//   3       12     -        not used by this program
//   15      2      integer  marriage number: MISC record (number + 1);
//                           0 or less = no marriage recorded
//   17      16     -        not used by this program
//   33      1      byte     date mark flags: 16 birth "?", 32 birth "!",
//                           64 death "?", 128 death "!"
//   34      1      byte     bit 7 (128): substitution block bit
//   35      2      -        not used by this program
//   37      1      char     sex: "F" marks a woman
//   38      2      integer  birth date: year
//   40      2      integer  birth date: month × 100 + day
//   42      2      -        not used by this program
//   44      2      integer  death date: year
//   46      2      integer  death date: month × 100 + day
//   48      2      -        not used by this program
//   50      20     text     surname
//   70      30     text     given names
//
// Ordering images (record bytes in the order they are taken)
//   ID number             2, 1
//   birth, year first     39, 38, 41, 40   (index field "Birth (YMD)")
//   birth, month first    41, 40, 39, 38   (index field "Birth (MDY)")
//   death, year first     45, 44, 47, 46   (index field "Death Date")
//
// The record count is taken as stored, also when the file cannot back it
// (a count below 0, or more persons than the file holds whole records
// for): it is shown and it sizes every index, and a person record that is
// missing is met where it is read (read_person: ShortRecord). Only a file
// whose header record cannot be read whole fails to open.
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

namespace name_layout {
inline constexpr int kRecordLength = 100;
inline constexpr long kHeaderRecord = 1;

// Header record.
inline constexpr int kRecordCount = 3;
inline constexpr int kStamp = 5;
inline constexpr int kUpdateDate = 11;  // year at 11, month-day at 13

// Person record.
inline constexpr int kId = 1;
inline constexpr int kMarriageNumber = 15;
inline constexpr int kDateMarks = 33;
inline constexpr int kSubstitution = 34;
inline constexpr int kSex = 37;
inline constexpr int kBirthDate = 38;  // year at 38, month-day at 40
inline constexpr int kDeathDate = 44;  // year at 44, month-day at 46
inline constexpr int kSurname = 50;
inline constexpr int kSurnameWidth = 20;
inline constexpr int kGivenNames = 70;
inline constexpr int kGivenNamesWidth = 30;

// Date mark flags (offset 33) and the substitution block bit (offset 34).
inline constexpr std::uint8_t kBirthQuery = 16;  // "?" after the birth date
inline constexpr std::uint8_t kBirthBang = 32;   // "!" after the birth date
inline constexpr std::uint8_t kDeathQuery = 64;  // "?" after the death date
inline constexpr std::uint8_t kDeathBang = 128;  // "!" after the death date
inline constexpr std::uint8_t kSubstitutionBlockBit = 128;

inline constexpr std::uint8_t kWoman = 'F';
}  // namespace name_layout

struct NameHeader {
  std::int16_t record_count = 0;
  FileStamp stamp;
  DatePair update;
};

struct Person {
  std::int16_t id = 0;
  std::int16_t marriage_number = 0;
  std::uint8_t date_marks = 0;
  bool substitution_blocked = false;
  std::uint8_t sex = ' ';
  DatePair birth;
  DatePair death;
  std::array<std::uint8_t, name_layout::kSurnameWidth> surname{};
  std::array<std::uint8_t, name_layout::kGivenNamesWidth> given_names{};

  std::string_view surname_text() const {
    return {reinterpret_cast<const char*>(surname.data()), surname.size()};
  }
  std::string_view given_names_text() const {
    return {reinterpret_cast<const char*>(given_names.data()), given_names.size()};
  }
};

NameHeader decode_name_header(const std::uint8_t* rec);
// Writes the header fields into `rec`, leaving the bytes this program does
// not use as they are. (The sample family writes NAME files; the program
// never does.)
void encode_name_header(const NameHeader& header, std::uint8_t* rec);
// Whether a file of `file_size` bytes can hold what `header` announces: Ok,
// or Damaged with what is wrong. The open does not ask it; the dump of a
// file reports it.
platform::Status check_name_header(const NameHeader& header, long file_size);

Person decode_person(const std::uint8_t* rec);
void encode_person(const Person& person, std::uint8_t* rec);

// Ordering images, so that bytewise comparison orders by the field's value.
std::array<std::uint8_t, 2> id_image(const Person& person);
std::array<std::uint8_t, 4> birth_ymd_image(const Person& person);
std::array<std::uint8_t, 4> birth_mdy_image(const Person& person);
std::array<std::uint8_t, 4> death_image(const Person& person);

// The mark printed after a date: " " when neither of its two flags is set,
// "?" for the first alone, "!" for the second alone, and the character of
// code 64 for both (32, plus 31 for the first, plus 1 for the second).
std::uint8_t birth_mark(const Person& person);
std::uint8_t death_mark(const Person& person);

// Whether the husband's-surname substitution looks for this person's spouse:
// a woman ("F") with a marriage number above 0 and the block bit clear.
bool substitution_applies(const Person& person);

// The NAME file as opened: read-only, with 100-byte records.
using NameFile = DataFile<NameHeader>;

// Opens the NAME file `name` (a file-name entry of the common block),
// silently. Any failure (the file is missing, cannot be opened, or its
// header record cannot be read whole) is OpenFailure::kUnreadable.
NameFile open_name_file(platform::FileSystem& fs, std::string_view name);

// The NAME file `open` read again: another handle on the same open file and
// its header as the file holds it now, whatever has since come under its
// name. A failure to have the file again or to read its header is
// OpenFailure::kUnreadable.
NameFile reopen_name_file(const NameFile& open);

// Reads the record of person `person` (record person + 1). A person number
// outside 1 to the header's record count names no person and is refused
// (NoRecord) without reading; a person within the count whose record the
// file does not hold whole is missing (ShortRecord).
platform::Status read_person(platform::RecordFile& file, const NameHeader& header, int person,
                             Person* out);
platform::Status read_person(NameFile& name_file, int person, Person* out);

}  // namespace files
