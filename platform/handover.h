// The hand-over to a sibling program: this program is replaced by the other
// one (an exec, no shell, no arguments, the environment passed on) after the
// terminal is given back. When the other program cannot be started this one
// carries on with the terminal taken again, and learns why.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/status.h"

namespace platform {

// The path of `program` on PATH (PATH unset: /bin:/usr/bin; an empty entry
// is the current directory); a name with a slash is taken as a path. Only an
// executable regular file counts. Empty when there is none.
std::string find_program(std::string_view program);

// Replaces this program with `program`, found on PATH, with argv[0] =
// `program` and nothing else, for use while no console is open. Returns only
// when that fails: NotFound when no PATH entry has it, IoError when the exec
// itself failed.
Status exec_program(const std::string& program);

// exec_program with the console given back first: suspended just before the
// exec, and resumed (redrawn) when the exec fails. A program not found on
// PATH leaves the console untouched.
Status hand_over(Console& console, const std::string& program);

// How the program starts its siblings, so that tests can put a recording
// double in its place.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Replaces this program with `name`; returns only when that failed.
  virtual Status start(const std::string& name) = 0;
};

// The real program starter: hand_over on the given console.
class HandOver : public ProgramStarter {
 public:
  explicit HandOver(Console& console) : console_(console) {}
  Status start(const std::string& name) override { return hand_over(console_, name); }

 private:
  Console& console_;
};

}  // namespace platform
