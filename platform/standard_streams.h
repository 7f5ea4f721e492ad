// What the standard streams are connected to, for the companion commands
// that show progress only to a person watching.
#pragma once

namespace platform {

// Whether standard error is a terminal.
bool standard_error_is_terminal();

}  // namespace platform
