// Shared by the files tests: a test console, a form engine over the tests'
// common block (base/test_block.h), and raw byte builders for fixture
// files. The builders write bytes at literal offsets, independently of the
// layout headers they test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/common_block.h"
#include "base/test_block.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/open_report.h"
#include "files/relative_file.h"
#include "forms/form_engine.h"
#include "platform/memory_file_system.h"
#include "platform/test_console.h"

namespace files::testing {

using Bytes = std::vector<std::uint8_t>;

using base::testing::kNormalAttr;
using base::testing::kValueAttr;
using base::testing::test_block;

// Everything an open needs: console, common block, form engine, files.
struct Env {
  platform::TestConsole console;
  base::CommonBlock block = test_block();
  forms::FormEngine form{console, block};
  platform::MemoryFileSystem fs;

  // Fills row 25 with `c` so that tests can see which columns were written.
  void fill_message_row(char c = 'x') {
    for (int col = 1; col <= 80; ++col) console.screen().put(25, col, c, kNormalAttr);
  }
  std::string row25() const { return console.row_text(25); }

  // The opens as the main form meets them: the silent open, then its
  // message on the message line.
  NameFile open_name(std::string_view name, bool key_pressed) {
    NameFile f = open_name_file(fs, name);
    report_open_failure(form, DataFileKind::kName, f.failure, name, key_pressed);
    return f;
  }
  MiscFile open_misc(std::string_view name, const FileStamp& stamp, bool key_pressed) {
    MiscFile f = open_misc_file(fs, name, stamp);
    report_open_failure(form, DataFileKind::kMisc, f.failure, name, key_pressed);
    return f;
  }
  RelativeFile open_relative(std::string_view name, const FileStamp& stamp) {
    RelativeFile f = open_relative_file(fs, name, stamp);
    report_open_failure(form, DataFileKind::kRelative, f.failure, name, true);
    return f;
  }
};

// The open failure a message stands for, by its first word.
inline OpenFailure failure_of_message(std::string_view text) {
  if (text.starts_with("Unable")) return OpenFailure::kUnreadable;
  if (text.starts_with("Invalid")) return OpenFailure::kInvalid;
  if (text.starts_with("Unmatched")) return OpenFailure::kUnmatched;
  return OpenFailure::kNone;
}

// `n` records of `length` zero bytes.
inline Bytes records(int n, int length) {
  return Bytes(static_cast<std::size_t>(n) * length, 0);
}

// A 2-byte integer, low byte first, at byte `at` of the file.
inline void put16(Bytes& b, std::size_t at, int v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  const auto u = static_cast<std::uint16_t>(v);
  b[at] = static_cast<std::uint8_t>(u & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(u >> 8);
}

inline int get16(const Bytes& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}

// `text` space-padded to `width` bytes at byte `at`.
inline void put_text(Bytes& b, std::size_t at, std::string_view text, std::size_t width) {
  if (b.size() < at + width) b.resize(at + width, 0);
  for (std::size_t i = 0; i < width; ++i) {
    b[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
  }
}

// The stamp used by matching fixtures, and one of another NAME file.
inline constexpr std::uint8_t kStamp[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
inline constexpr std::uint8_t kOtherStamp[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x67};

inline void put_stamp_bytes(Bytes& b, std::size_t at, const std::uint8_t* stamp) {
  if (b.size() < at + 6) b.resize(at + 6, 0);
  for (int i = 0; i < 6; ++i) b[at + i] = stamp[i];
}

// A NAME file: header record and `persons` blank person records (100 bytes
// each). Header: count at 3, stamp at 5, update date at 11 and 13.
inline Bytes name_file(int count, int year, int month_day, int persons = -1,
                       const std::uint8_t* stamp = kStamp) {
  Bytes b = records(1 + (persons < 0 ? count : persons), 100);
  put16(b, 3, count);
  put_stamp_bytes(b, 5, stamp);
  put16(b, 11, year);
  put16(b, 13, month_day);
  return b;
}

// A MISC file: "M", count at 3, stamp at 5, update date at 11 and 13, and
// `marriages` blank 50-byte records after the header.
inline Bytes misc_file(int count, int year, int month_day, int marriages = -1,
                       const std::uint8_t* stamp = kStamp) {
  Bytes b = records(1 + (marriages < 0 ? count : marriages), 50);
  b[0] = 'M';
  put16(b, 3, count);
  put_stamp_bytes(b, 5, stamp);
  put16(b, 11, year);
  put16(b, 13, month_day);
  return b;
}

// An INDEX file header (28 bytes) with the key list `keys`, followed by the
// entries; the file is at least 28 bytes long.
inline Bytes index_file(int length_byte, const std::vector<int>& keys, int count, int year,
                        int month_day, const std::vector<int>& entries,
                        const std::uint8_t* stamp = kStamp) {
  Bytes b = records(1, 28);
  b[0] = 'X';
  b[1] = static_cast<std::uint8_t>(length_byte);
  put_stamp_bytes(b, 2, stamp);
  put16(b, 8, year);
  put16(b, 10, month_day);
  put16(b, 12, count);
  std::size_t at = 14;
  for (int k : keys) {
    put16(b, at, k);
    at += 2;
  }
  for (int e : entries) {
    put16(b, at, e);
    at += 2;
  }
  return b;
}

}  // namespace files::testing
