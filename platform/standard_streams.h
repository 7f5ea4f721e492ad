// What the standard streams are connected to, for the companion commands
// that show progress only to a person watching.
#pragma once

namespace platform {

// Whether standard error is a terminal.
bool standard_error_is_terminal();

// The width in columns of the terminal on standard error; 0 when it is no
// terminal or does not tell.
int standard_error_columns();

// From now on a change of the terminal's size (SIGWINCH) is noted, and
// terminal_resized() says whether one came since it was last asked.
void watch_terminal_size();
bool terminal_resized();

}  // namespace platform
