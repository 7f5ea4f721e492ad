// Start-up and the parts of the main form's refresh that every command
// shares: the information refresh (file names, file status, index field
// settings) and the main screen redraw.
#pragma once

#include "frame/program.h"

namespace frame {

// Steps of start-up after the common block was accepted: prepares the state,
// clears the work area, draws the form and runs the information refresh.
void start_up(Program& p);
// Frame, all items, information refresh (the caller then enters the menu).
void redraw_main_screen(Program& p);
void information_refresh(Program& p);
// The status refresh of the file status panel; an INDEX header it read
// leaves its key list in the program's key list.
void refresh_file_status(Program& p);

}  // namespace frame
