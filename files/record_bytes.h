// The pieces that the record layouts of the NAME, MISC, RELATIVE and INDEX
// files share:
//
//   2-byte integer   signed 16-bit, low byte first
//   ordering image   the same two bytes high byte first, so that comparing
//                    images byte by byte (unsigned, left to right) orders by
//                    value; a negative value's image orders after every
//                    non-negative one
//   date pair        a 2-byte year, then a 2-byte month × 100 + day; 0 marks
//                    a part that is not recorded
//   file stamp       three 2-byte words of the NAME header, copied into the
//                    MISC, RELATIVE and INDEX headers and compared byte for
//                    byte with them
//
// Offsets are always 0-based within one record; each layout header names its
// own offsets.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace files {

inline std::int16_t get_i16(const std::uint8_t* rec, int offset) {
  const unsigned v = rec[offset] | (static_cast<unsigned>(rec[offset + 1]) << 8);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

inline void put_i16(std::uint8_t* rec, int offset, std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  rec[offset] = static_cast<std::uint8_t>(v & 0xFF);
  rec[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Writes the ordering image of `value` (high byte, low byte) at `out`.
inline void put_image(std::int16_t value, std::uint8_t* out) {
  const auto v = static_cast<std::uint16_t>(value);
  out[0] = static_cast<std::uint8_t>(v >> 8);
  out[1] = static_cast<std::uint8_t>(v & 0xFF);
}

struct DatePair {
  std::int16_t year = 0;
  std::int16_t month_day = 0;  // month × 100 + day

  bool recorded() const { return year != 0 || month_day != 0; }
  bool operator==(const DatePair&) const = default;
};

inline DatePair get_date(const std::uint8_t* rec, int offset) {
  return DatePair{get_i16(rec, offset), get_i16(rec, offset + 2)};
}

inline void put_date(std::uint8_t* rec, int offset, DatePair date) {
  put_i16(rec, offset, date.year);
  put_i16(rec, offset + 2, date.month_day);
}

inline constexpr int kFileStampWords = 3;
inline constexpr int kFileStampWidth = 2 * kFileStampWords;

struct FileStamp {
  std::array<std::uint8_t, kFileStampWidth> bytes{};

  // Word w (0–2) as a 16-bit value, for display.
  std::uint16_t word(int w) const {
    return static_cast<std::uint16_t>(bytes[2 * w] | (bytes[2 * w + 1] << 8));
  }
  bool operator==(const FileStamp&) const = default;
};

inline FileStamp get_stamp(const std::uint8_t* rec, int offset) {
  FileStamp s;
  for (int i = 0; i < kFileStampWidth; ++i) s.bytes[i] = rec[offset + i];
  return s;
}

inline void put_stamp(std::uint8_t* rec, int offset, const FileStamp& stamp) {
  for (int i = 0; i < kFileStampWidth; ++i) rec[offset + i] = stamp.bytes[i];
}

// The three words of a stamp from their values (the sample family and tools
// make stamps; the program only copies and compares them).
inline FileStamp make_stamp(std::uint16_t w0, std::uint16_t w1, std::uint16_t w2) {
  FileStamp s;
  const std::uint16_t words[kFileStampWords] = {w0, w1, w2};
  for (int w = 0; w < kFileStampWords; ++w) {
    s.bytes[2 * w] = static_cast<std::uint8_t>(words[w] & 0xFF);
    s.bytes[2 * w + 1] = static_cast<std::uint8_t>(words[w] >> 8);
  }
  return s;
}

// The number of whole records of `record_length` bytes in a file of
// `file_size` bytes.
inline long whole_records(long file_size, int record_length) {
  return file_size <= 0 || record_length <= 0 ? 0 : file_size / record_length;
}

// A text field of a record as the files hold it: the text, cut to the
// field's width, then blanks.
template <std::size_t N>
void set_text(std::array<std::uint8_t, N>& field, std::string_view text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
}

}  // namespace files
