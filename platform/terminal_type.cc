#include "platform/terminal_type.h"

// term.h defines a macro for every terminfo capability (lines, columns,
// bell, ...), so it stays in this file of its own.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string>

namespace platform {

Status check_terminal_type(int fd) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return Status::IoError("TERM is not set");
  const std::string type = "TERM=" + std::string(term);
  int error = 0;
  if (setupterm(term, fd, &error) != OK) {
    // setupterm() keeps nothing when it fails.
    if (error == 1) return Status::IoError(type + " is a hard-copy terminal");
    if (error == 0) return Status::IoError(type + " is unknown");
    return Status::IoError("no terminal descriptions (terminfo) were found");
  }
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  // The description was only looked at: newterm() reads its own.
  del_curterm(cur_term);
  if (!addressable) return Status::IoError(type + " cannot place the cursor");
  return Status::Ok();
}

}  // namespace platform
