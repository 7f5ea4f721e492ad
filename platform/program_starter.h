// Starting a sibling program of the system in place of this one. The real
// starter execs the program found on PATH (see handover.h); tests record the
// names asked for and fail on demand.
#pragma once

#include <string>

#include "platform/status.h"

namespace platform {

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Replaces this program with `name`; returns only when that failed.
  virtual Status start(const std::string& name) = 0;
};

}  // namespace platform
