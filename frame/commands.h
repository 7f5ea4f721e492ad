// The main menu's commands that run a subsystem above the form: F3 creates
// the INDEX file (indexgen/, with its dialog on the form from indexform/),
// F4 lists the NAME file through it (listing/).
// Each gathers what its subsystem needs from the program-wide state, runs
// it, and does the frame's part afterwards (the information refresh, the
// main screen redraw).
#pragma once

#include "frame/program.h"

namespace frame {

void create_index_command(Program& p);
void listing_command(Program& p);

}  // namespace frame
