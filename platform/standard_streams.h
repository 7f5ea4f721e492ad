// The standard streams: that each command starts with all three, and what
// they are connected to, for the companion commands that show progress only
// to a person watching.
#pragma once

namespace platform {

// Fills each of the descriptors 0, 1 and 2 that the command was started
// without with /dev/null, so that no file it opens later lands there and
// takes the stream's reads or writes (diagnostics in an output file). Every
// main calls it first. Each is opened in the direction its stream is not
// used in (0 for writing, 1 and 2 for reading), so that a use of it still
// fails as on a closed descriptor: a listing sent to a closed standard
// output is a write error, not lost in silence. When /dev/null cannot be
// opened the command ends at once with exit status 127.
void open_missing_standard_streams();

// Whether standard error is a terminal.
bool standard_error_is_terminal();

// Whether standard output is a terminal and the user's locale (LC_ALL,
// LC_CTYPE, LANG) speaks UTF-8 there; the command's own locale is left as
// it is.
bool standard_output_is_utf8_terminal();

// The width in columns of the terminal on standard error; 0 when it is no
// terminal or does not tell.
int standard_error_columns();

// From now on a change of the terminal's size (SIGWINCH) is noted, and
// terminal_resized() says whether one came since it was last asked.
void watch_terminal_size();
bool terminal_resized();

}  // namespace platform
