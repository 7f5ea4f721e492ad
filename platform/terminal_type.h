// Whether the terminal that TERM names can show the form, asked of its
// terminal description alone (terminfo): nothing is sent to the terminal and
// its mode is not changed, so that a terminal that cannot show the form is
// refused with the shell's screen as it was.
#pragma once

#include "platform/status.h"

namespace platform {

// Ok when TERM names a known terminal type that can place the cursor;
// otherwise an IoError saying why ("TERM is not set", "TERM=dumb cannot
// place the cursor", ...). `fd` is the terminal's descriptor.
Status check_terminal_type(int fd);

}  // namespace platform
