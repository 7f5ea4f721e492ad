// Shared by the files tests: a console that notes the message line each
// time the program waits for a key, a form engine over a common block with a
// distinct colour pair in every slot, and raw byte builders for fixture
// files. The builders write bytes at literal offsets, independently of the
// layout headers they test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/common_block.h"
#include "forms/form_engine.h"
#include "platform/memory_file_system.h"
#include "platform/test_console.h"

namespace files::testing {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kNormalAttr = 0x17;  // slot 1: 7 on 1
inline constexpr std::uint8_t kValueAttr = 0x1E;   // slot 4: 14 on 1

// A console that keeps row 25 as it stood at every wait for a key.
class SnapshotConsole : public platform::TestConsole {
 public:
  platform::Key wait_key() override {
    waits_.push_back(row_text(25));
    return TestConsole::wait_key();
  }
  const std::vector<std::string>& waits() const { return waits_; }

 private:
  std::vector<std::string> waits_;
};

inline base::CommonBlock test_block() {
  base::CommonBlock b;
  b.beep_frequency = 800;
  b.beep_duration = 3;
  b.frame_chars = "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC";
  //              slot:  0  1  2  3  4   5  6   7  8  9  10  11
  b.foreground = {2, 7, 3, 4, 14, 5, 15, 6, 0, 0, 9, 11};
  b.background = {0, 1, 2, 3, 1, 4, 1, 5, 7, 3, 6, 1};
  b.printer_texts.assign(base::kMinPrinterTexts, "");
  b.file_names.assign(base::kMinFileNames, "");
  b.file_names[base::kNameFileEntry] = "NAME.DAT      ";
  b.file_names[base::kMiscFileEntry] = "MISC.DAT      ";
  b.file_names[base::kIndexFileEntry] = "INDEX.DAT     ";
  b.file_names[base::kRelativeFileEntry] = "RELATIVE.DAT  ";
  return b;
}

// Everything an open needs: console, common block, form engine, files.
struct Env {
  SnapshotConsole console;
  base::CommonBlock block = test_block();
  forms::FormEngine form{console, block};
  platform::MemoryFileSystem fs;

  // Fills row 25 with `c` so that tests can see which columns were written.
  void fill_message_row(char c = 'x') {
    for (int col = 1; col <= 80; ++col) console.screen().put(25, col, c, kNormalAttr);
  }
  std::string row25() const { return console.row_text(25); }
};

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
