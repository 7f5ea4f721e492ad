// The inputs of the fuzz targets that take more than one file: a first byte
// of options (which settings the target runs with), then each file but the
// last as a 2-byte length (low byte first) and that many bytes, and the
// last file as every byte that is left. A length that runs past the end
// takes what is there, so every input splits, and the fuzzer's mutations of
// a length simply move bytes from one file to the next.
//
// The seed writer (fuzz/fuzz_seeds.cc) joins files the same way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "doubles/memory_file_system.h"
#include "platform/keys.h"

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

struct Parts {
  std::uint8_t options = 0;
  std::vector<Bytes> files;
};

inline Parts split_input(const std::uint8_t* data, std::size_t size, int files) {
  Parts p;
  std::size_t at = 0;
  if (size > 0) p.options = data[at++];
  for (int f = 0; f < files; ++f) {
    std::size_t length = size - at;
    if (f + 1 < files) {
      length = 0;
      if (at < size) length = data[at++];
      if (at < size) length |= static_cast<std::size_t>(data[at++]) << 8;
      if (length > size - at) length = size - at;
    }
    p.files.emplace_back(data + at, data + at + length);
    at += length;
  }
  return p;
}

inline std::string join_input(std::uint8_t options, const std::vector<Bytes>& files) {
  std::string out(1, static_cast<char>(options));
  for (std::size_t f = 0; f < files.size(); ++f) {
    if (f + 1 < files.size()) {
      out.push_back(static_cast<char>(files[f].size() & 0xFF));
      out.push_back(static_cast<char>((files[f].size() >> 8) & 0xFF));
    }
    out.append(files[f].begin(), files[f].end());
  }
  return out;
}

// A key from one input byte, for the targets that drive the program with
// keys: bytes below 128 are those characters (Enter 13, Esc 27, digits,
// letters), bytes from 240 code page 437 characters, bytes 128 to 223 the
// extended keys of kExtendedKeys in turn, and bytes 224 to 239 no key
// (Key::None(); the targets give them a meaning of their own).
inline constexpr int kExtendedKeys[] = {
    platform::scan::kF1,       platform::scan::kF2,      platform::scan::kF3,
    platform::scan::kF4,       platform::scan::kF9,      platform::scan::kUp,
    platform::scan::kDown,     platform::scan::kLeft,    platform::scan::kRight,
    platform::scan::kHome,     platform::scan::kEnd,     platform::scan::kIns,
    platform::scan::kDel,      platform::scan::kPgUp,    platform::scan::kPgDn,
    platform::scan::kShiftTab, platform::scan::kCtrlEnd, platform::scan::kF5,
    platform::scan::kF10,      platform::scan::kUnknown};
inline constexpr int kExtendedKeyCount = sizeof kExtendedKeys / sizeof kExtendedKeys[0];

inline platform::Key key_of_byte(std::uint8_t b) {
  if (b < 0x80 || b >= 0xF0) return platform::Key::Char(b);
  if (b >= 0xE0) return platform::Key::None();
  return platform::Key::Extended(kExtendedKeys[(b - 0x80) % kExtendedKeyCount]);
}

// The byte key_of_byte turns into extended key `scan` (which must be one of
// kExtendedKeys).
inline std::uint8_t byte_of_extended(int scan) {
  for (int i = 0; i < kExtendedKeyCount; ++i) {
    if (kExtendedKeys[i] == scan) return static_cast<std::uint8_t>(0x80 + i);
  }
  return 0x80;
}

// Stops the run with a finding: libFuzzer reports the input that led here.
[[noreturn]] inline void fail(const char* what, long a = 0, long b = 0) {
  std::fprintf(stderr, "fuzz finding: %s (%ld, %ld)\n", what, a, b);
  std::abort();
}

// The NAME, MISC and RELATIVE files of a family target (three files), with
// the MISC and RELATIVE files given the type letters and the stamp of this
// NAME file unless `own_stamps`, so that the target gets past the opens.
inline void match_family_stamps(Parts& in, bool own_stamps) {
  Bytes& name = in.files[0];
  Bytes& misc = in.files[1];
  Bytes& relative = in.files[2];
  if (own_stamps || name.size() < 11) return;
  if (misc.size() >= 11) {
    misc[0] = 'M';
    std::copy(name.begin() + 5, name.begin() + 11, misc.begin() + 5);
  }
  if (relative.size() >= 8) {
    relative[0] = 'W';
    relative[1] = 3;
    std::copy(name.begin() + 5, name.begin() + 11, relative.begin() + 2);
  }
}

// Puts the three files of a family target into `fs` as NAME.DAT, MISC.DAT
// and RELATIVE.DAT, with their stamps matched (match_family_stamps) unless
// bit 0 of the options byte says they keep their own.
inline void put_family_files(Parts& in, platform::MemoryFileSystem& fs) {
  match_family_stamps(in, (in.options & 1) != 0);
  fs.put("NAME.DAT", in.files[0]);
  fs.put("MISC.DAT", in.files[1]);
  fs.put("RELATIVE.DAT", in.files[2]);
}

// A check that holds for every input.
inline void check(bool holds, const char* what, long a = 0, long b = 0) {
  if (!holds) fail(what, a, b);
}

}  // namespace fuzz
