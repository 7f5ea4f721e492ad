// Shared by the files tests: raw byte builders for fixture files and the
// memory files they are opened from. The builders write bytes at literal
// offsets, independently of the layout headers they test. The opens as the
// main form meets them, with their messages, are panel/test_fixtures.h's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "doubles/memory_file_system.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"

namespace files::testing {

using Bytes = std::vector<std::uint8_t>;

// The files of a test in memory, and their opens.
struct Env {
  platform::MemoryFileSystem fs;

  NameFile open_name(std::string_view name) { return open_name_file(fs, name); }
  MiscFile open_misc(std::string_view name, const FileStamp& stamp) {
    return open_misc_file(fs, name, stamp);
  }
  RelativeFile open_relative(std::string_view name, const FileStamp& stamp) {
    return open_relative_file(fs, name, stamp);
  }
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

// A RELATIVE file written at the layout's literal offsets, record by record
// (12-byte records from 1): the two header records, then roots, level
// headers and entries wherever a test puts them. The file grows to hold
// the last record written.
struct RelativeBytes {
  Bytes b;

  // Byte offset of record r.
  static std::size_t at(int r) { return 12u * static_cast<std::size_t>(r - 1); }

  // Record 1: "W", 3 and the stamp; record 2: the deepest level at 6 and the
  // last tree at 8.
  RelativeBytes(int deepest_level, int last_tree, const std::uint8_t* stamp = kStamp) {
    b = testing::records(2, 12);
    b[at(1)] = 'W';
    b[at(1) + 1] = 3;
    put_stamp_bytes(b, at(1) + 2, stamp);
    put16(b, at(2) + 6, deepest_level);
    put16(b, at(2) + 8, last_tree);
  }
  void grow(int r) {
    if (b.size() < at(r + 1)) b.resize(at(r + 1), 0);
  }
  // A root record: its level 0 header at 10.
  void root(int r, int level0) {
    grow(r);
    put16(b, at(r) + 10, level0);
  }
  // A level header: the next level's header at 6, the entry count at 8.
  void block(int r, int next, int count) {
    grow(r);
    put16(b, at(r) + 6, next);
    put16(b, at(r) + 8, count);
  }
  // An entry: the parent entry at 2, the person at 4, the first child at 8
  // and the child count (one byte) at 10.
  void entry(int r, int parent, int person, int first_child = 0, int children = 0) {
    grow(r);
    put16(b, at(r) + 2, parent);
    put16(b, at(r) + 4, person);
    put16(b, at(r) + 8, first_child);
    b[at(r) + 10] = static_cast<std::uint8_t>(children);
  }
  int records() const { return static_cast<int>(b.size() / 12); }
};

// One tree of two levels: the progenitor (person 1) with children 2 and 3.
//   1 "W", 3, stamp        2 deepest level 1, last tree 0
//   3 root -> 4            4 level 0 header: next 6, 1 entry
//   5 person 1, children from 7, 2 of them
//   6 level 1 header: last level, 2 entries
//   7 person 2 (parent 5), first-child link -1
//   8 person 3 (parent 5), child count 200
inline Bytes one_relative_tree() {
  RelativeBytes f(1, 0);
  f.root(3, 4);
  f.block(4, 6, 1);
  f.entry(5, 0, 1, 7, 2);
  f.block(6, 0, 2);
  f.entry(7, 5, 2, -1);
  f.entry(8, 5, 3, 0, 200);
  return f.b;
}

}  // namespace files::testing
