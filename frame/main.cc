// zizuvive: the index program of the VORUZAZ system. It takes no arguments;
// its only input is the common block in the carrier file that
// VORUZAZ_COMMON names.
//
// Exit statuses: 2 for a damaged common block (the terminal is not touched),
// 127 when the initialisation program cannot be started. Otherwise the
// program ends only by handing over to another program of the system.

#include <cstdio>
#include <memory>
#include <string>

#include "base/common_block.h"
#include "frame/menu.h"
#include "frame/startup.h"
#include "platform/carrier_file.h"
#include "platform/clock.h"
#include "platform/handover.h"
#include "platform/memory_budget.h"
#include "platform/output_posix.h"
#include "platform/posix_file_system.h"
#include "platform/terminal.h"

namespace {

constexpr int kExitDamaged = 2;
constexpr int kExitNoInitProgram = 127;

// No common block was handed over: the system's initialisation program
// takes this program's place.
int start_init_program() {
  const platform::Status s = platform::exec_program(frame::kInitProgram);

  std::fprintf(stderr, "zizuvive: cannot start %s: %s\n", frame::kInitProgram, s.message().c_str());
  return kExitNoInitProgram;
}

int damaged(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "zizuvive: %s: damaged common block (%s)\n", path.c_str(), what.c_str());
  return kExitDamaged;
}

}  // namespace

int main() {
  const std::string path = platform::carrier_path();
  if (path.empty()) return start_init_program();
  std::string bytes;
  const platform::Status read = platform::read_carrier(path, &bytes);
  if (read.code() == platform::Status::Code::kNotFound) return start_init_program();
  if (!read.ok()) return damaged(path, read.message());
  base::CommonBlock block;
  const platform::Status parsed = base::parse_common_block(bytes, &block);
  if (!parsed.ok()) return damaged(path, parsed.message());
  if (block.beep_frequency == 0) return start_init_program();

  std::unique_ptr<platform::Terminal> terminal;
  const platform::Status opened = platform::Terminal::open(&terminal);
  if (!opened.ok()) {
    std::fprintf(stderr, "zizuvive: %s\n", opened.message().c_str());
    return 1;
  }
  platform::PosixFileSystem files;
  platform::SystemClock clock;
  platform::HandOver starter(*terminal);
  platform::SystemMemoryBudget memory = platform::SystemMemoryBudget::from_environment();
  // A spooler command that dies must be a write error, not the end of the
  // program.
  platform::ignore_broken_pipe();
  platform::PosixOutputOpener output(terminal->screen());
  frame::Services services{
      *terminal, files, clock, starter, memory, output, [&path](const base::CommonBlock& b) {
        return platform::write_carrier(path, base::serialize_common_block(b));
      }};
  frame::Program program(services, std::move(block));
  frame::start_up(program);
  frame::menu_loop(program);
  return 0;
}
