// The program-wide state: everything start-up prepares and the commands of
// the main menu share for the whole run, with the platform services they
// reach it through. Tests build one on the test console and memory files.
#pragma once

#include <functional>
#include <string>

#include "base/common_block.h"
#include "base/index_settings.h"
#include "forms/form_engine.h"
#include "panel/status_panel.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/handover.h"
#include "platform/memory_budget.h"
#include "platform/output_channel.h"

namespace frame {

// The sibling programs of the system.
inline constexpr const char* kInitProgram = "vozavid";
inline constexpr const char* kMenuProgram = "davivez";

struct Services {
  platform::Console& console;
  platform::FileSystem& files;
  platform::Clock& clock;
  platform::ProgramStarter& starter;
  platform::MemoryBudget& memory;  // for the sort keys of index creation
  platform::OutputOpener& output;  // the listing's output channel
  // Writes the common block back for the next program; a failure counts as a
  // failed hand-over.
  std::function<platform::Status(const base::CommonBlock&)> save_common;
  // The carrier's path, which no output may be written over; empty: none.
  std::string carrier = {};
};

// What the program gives Services::save_common: the common block written to
// the carrier at `path` through `files` (platform::write_carrier).
std::function<platform::Status(const base::CommonBlock&)> carrier_saver(platform::FileSystem& files,
                                                                        std::string path);

struct Program {
  Program(const Services& services, base::CommonBlock block);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Services services;
  base::CommonBlock common;
  forms::FormEngine form;  // draws with `common`'s colours
  base::IndexSettings settings;
  base::KeyList key_list;
  int last_command_key = 0;  // the last main-menu command, 0 before the first
  int page_length = 0;
  int page_width = 0;
  panel::StatusRefresh status;  // what the last status refresh found
};

}  // namespace frame
