// Whether the terminal that TERM names can show the form, asked of its
// terminal description alone (terminfo): nothing is sent to the terminal and
// its mode is not changed, so that a terminal that cannot show the form is
// refused with the shell's screen as it was.
//
// Many newer terminal emulators set a TERM of their own (xterm-kitty,
// alacritty, foot, wezterm, xterm-ghostty) whose description is often not
// installed; they all speak xterm's language, so an unknown TERM is driven
// by the first description of kFallbackTerminals that exists, and the user
// is told so once the terminal is given back.
#pragma once

#include <array>
#include <span>
#include <string>

#include "platform/status.h"

namespace platform {

inline constexpr std::array<const char*, 2> kFallbackTerminals = {"xterm-256color", "xterm"};

struct TerminalType {
  std::string name;  // the description to drive the terminal by
  // Empty when TERM's own description is used; otherwise the line for
  // standard error that says which one was used instead, and how to mend it.
  std::string note;
};

// Ok when TERM names a known terminal type that can place the cursor, or an
// unknown one for which one of `fallbacks` can; `*type` then says which.
// Otherwise an IoError saying why ("TERM is not set", "TERM=dumb cannot
// place the cursor", ...), and `*type` is left alone. `fd` is the terminal's
// descriptor.
Status check_terminal_type(int fd, TerminalType* type,
                           std::span<const char* const> fallbacks = kFallbackTerminals);

}  // namespace platform
