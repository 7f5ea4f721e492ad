// A program on the test console and memory files, with fixtures of the data
// files written byte by byte, for the frame's tests.
#pragma once

#include <string>
#include <vector>

#include "frame/common_block_text.h"
#include "frame/program.h"
#include "platform/memory_file_system.h"
#include "platform/test_console.h"

namespace frame::testing {

class FakeStarter : public platform::ProgramStarter {
 public:
  platform::Status start(const std::string& name) override {
    started.push_back(name);
    if (failures > 0) {
      --failures;
      return platform::Status::IoError(name + ": not found");
    }
    return platform::Status::Ok();
  }
  std::vector<std::string> started;
  int failures = 0;
};

// Little-endian byte fixtures.
inline void put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// A NAME file of `count` blank persons: header record with the stamp
// 0x1111 0x2222 0x3333 and the update date 14 Mar 1998.
inline std::vector<std::uint8_t> name_file(int count, int stamp = 0x1111) {
  std::vector<std::uint8_t> b(100 * (count + 1), ' ');
  put16(b, 3, count);
  put16(b, 5, stamp);
  put16(b, 7, 0x2222);
  put16(b, 9, 0x3333);
  put16(b, 11, 1998);
  put16(b, 13, 314);
  return b;
}

inline std::vector<std::uint8_t> misc_file(int count) {
  std::vector<std::uint8_t> b(50 * (count + 1), 0);
  b[0] = 'M';
  put16(b, 3, count);
  put16(b, 5, 0x1111);
  put16(b, 7, 0x2222);
  put16(b, 9, 0x3333);
  put16(b, 11, 1997);
  put16(b, 13, 1102);
  return b;
}

// An INDEX file over `persons` persons with the given key list.
inline std::vector<std::uint8_t> index_file(int persons, const std::vector<int>& keys) {
  const int n = static_cast<int>(keys.size());
  std::vector<std::uint8_t> b(std::max(28, 14 + 2 * n + 2 * persons), 0);
  b[0] = 'X';
  b[1] = static_cast<std::uint8_t>(14 + 2 * n);
  put16(b, 2, 0x1111);
  put16(b, 4, 0x2222);
  put16(b, 6, 0x3333);
  put16(b, 8, 1999);
  put16(b, 10, 704);
  put16(b, 12, persons);
  for (int j = 0; j < n; ++j) put16(b, 14 + 2 * j, keys[j]);
  for (int i = 0; i < persons; ++i) put16(b, 14 + 2 * n + 2 * i, i + 1);
  return b;
}

// Colours chosen so that every slot the form uses is distinct.
inline CommonBlock test_common_block() {
  CommonBlock b = default_common_block();
  b.beep_frequency = 880;
  b.beep_duration = 4;
  return b;
}

struct ProgramFixture {
  explicit ProgramFixture(CommonBlock block = test_common_block())
      : program(Services{console, files, clock, starter,
                         [this](const CommonBlock& b) {
                           if (save_fails > 0) {
                             --save_fails;
                             return platform::Status::IoError("carrier: read-only");
                           }
                           saved.push_back(b);
                           return platform::Status::Ok();
                         }},
                std::move(block)) {}

  platform::TestConsole console;
  platform::MemoryFileSystem files;
  platform::FixedClock clock;
  FakeStarter starter;
  std::vector<CommonBlock> saved;
  int save_fails = 0;
  Program program;
};

}  // namespace frame::testing
