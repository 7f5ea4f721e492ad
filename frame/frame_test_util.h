// A program on the test console and memory files, with fixtures of the data
// files written byte by byte, for the frame's tests.
#pragma once

#include <string>
#include <vector>

#include "base/common_block_text.h"
#include "doubles/fixed_clock.h"
#include "doubles/fixed_memory_budget.h"
#include "doubles/memory_file_system.h"
#include "doubles/memory_output.h"
#include "doubles/test_console.h"
#include "files/test_fixtures.h"
#include "frame/program.h"

namespace frame::testing {

class FakeStarter : public platform::ProgramStarter {
 public:
  platform::Status start(const std::string& name) override {
    started.push_back(name);
    if (failures > 0) {
      --failures;
      return missing ? platform::Status::NotFound(name + ": not found on PATH")
                     : platform::Status::IoError(name + ": Permission denied");
    }
    return platform::Status::Ok();
  }
  std::vector<std::string> started;
  int failures = 0;
  bool missing = false;  // the failures are "not found" rather than a failed start
};

// Data files for the frame's tests, made with the files tests' byte
// builders: one file stamp throughout; NAME updated 14 Mar 1998, MISC
// 2 Nov 1997, INDEX created 4 Jul 1999.
inline std::vector<std::uint8_t> name_file(int count) {
  return files::testing::name_file(count, 1998, 314);
}

inline std::vector<std::uint8_t> misc_file(int count) {
  return files::testing::misc_file(count, 1997, 1102);
}

// An INDEX file over persons 1 to `persons`, in that order, with `keys`.
inline std::vector<std::uint8_t> index_file(int persons, const std::vector<int>& keys) {
  std::vector<int> entries;
  for (int i = 1; i <= persons; ++i) entries.push_back(i);
  return files::testing::index_file(14 + 2 * static_cast<int>(keys.size()), keys, persons, 1999,
                                    704, entries);
}

// Colours chosen so that every slot the form uses is distinct.
inline base::CommonBlock test_common_block() {
  base::CommonBlock b = base::default_common_block();
  b.beep_frequency = 880;
  b.beep_duration = 4;
  return b;
}

struct ProgramFixture {
  explicit ProgramFixture(base::CommonBlock block = test_common_block())
      : program(Services{console, files, clock, starter, memory, output,
                         [this](const base::CommonBlock& b) {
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
  platform::FixedMemoryBudget memory{1L << 20};
  platform::MemoryOutputOpener output;
  std::vector<base::CommonBlock> saved;
  int save_fails = 0;
  Program program;
};

}  // namespace frame::testing
