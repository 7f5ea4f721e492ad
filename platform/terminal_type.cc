/*
 * Picks the terminfo description to drive the screen by: TERM's own if it is usable, or the first
 * usable fallback when TERM's is unknown. Each candidate is loaded, asked whether it can place the
 * cursor, and freed again before the answer is returned. The caller's result is written only on
 * success.
 */
#include "platform/terminal_type.h"

// term.h defines a macro for every terminfo capability (lines, columns,
// bell, ...), so it stays in this file of its own.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <errno.h>
#include <term.h>

#include <cstdlib>
#include <string>

namespace platform {

namespace {

enum class Looked { kUsable, kUnknown, kHardCopy, kNoDatabase, kNoCursor };

// Reads the description `term` and lets it go again: newterm() reads its own.
Looked look_up(const char* term, int fd) {
  int error = 0;
  // Given &error, setupterm() returns a code; with a null pointer it would print a message and
  // exit the process.
  if (setupterm(term, fd, &error) != OK) {
    // setupterm() keeps nothing when it fails.
    if (error == 1) return Looked::kHardCopy;
    if (error == 0) return Looked::kUnknown;
    return Looked::kNoDatabase;
  }
  const char* cup = tigetstr("cup");
  // tigetstr() has two ways to say no: null for an absent capability, (char*)-1 for a name that is
  // no string capability.
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  // The string belongs to the description freed here, so it is tested first.
  del_curterm(cur_term);
  return addressable ? Looked::kUsable : Looked::kNoCursor;
}

std::string program_name() {
  return program_invocation_short_name != nullptr ? program_invocation_short_name : "zizuvive";
}

}  // namespace

Status check_terminal_type(int fd, TerminalType* type, std::span<const char* const> fallbacks) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return Status::IoError("TERM is not set");
  const std::string named = "TERM=" + std::string(term);
  switch (look_up(term, fd)) {
    case Looked::kUsable:
      *type = TerminalType{term, ""};
      return Status::Ok();
    case Looked::kHardCopy:
      return Status::IoError(named + " is a hard-copy terminal");
    case Looked::kNoDatabase:
      return Status::IoError("no terminal descriptions (terminfo) were found");
    case Looked::kNoCursor:
      return Status::IoError(named + " cannot place the cursor");
    case Looked::kUnknown:
      // Only an unknown type goes on to the fallbacks; a known one that cannot serve has already
      // been refused.
      break;
  }
  for (const char* fallback : fallbacks) {
    // A fallback that exists but cannot place the cursor is passed over like a missing one.
    if (look_up(fallback, fd) != Looked::kUsable) continue;
    *type = TerminalType{
        fallback, program_name() + ": " + named + " has no terminal description (terminfo) here; " +
                      "the screen was driven as " + fallback +
                      ". Install the terminal's own description (on Debian the ncurses-term "
                      "package, or the terminal's terminfo package) to use it.\n"};
    return Status::Ok();
  }
  return Status::IoError(named + " is unknown");
}

}  // namespace platform
