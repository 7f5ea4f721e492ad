// Start-up and the parts of the main form's refresh that every command
// shares: the information refresh (file names, file status, index field
// settings) and the main screen redraw.
#pragma once

#include "frame/program.h"

namespace frame {

// Page width and length from printer text 0 (characters 3 and 4); the width
// is at most 132. A text shorter than four characters gives the defaults of
// an 80-column, 66-line page for what it lacks.
void page_settings(const base::CommonBlock& common, int* width, int* length);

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
