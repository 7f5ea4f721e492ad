// The main menu: the program's resting state between commands, with the F1
// (change file names) and F9 (return to the main-menu program) commands.
#pragma once

#include "frame/program.h"

namespace frame {

// Runs until the hand-over to the main-menu program succeeds (in the real
// program that hand-over replaces the process, so it never returns), or
// until the user leaves at F9 because there is no main-menu program at all.
void menu_loop(Program& p);
void change_file_names(Program& p);
// F9: writes the carrier and hands over, retrying after a key as long as
// either fails. When the main-menu program is not found at all, Esc at the
// retry message returns, the carrier written, and the program ends.
void return_to_main_menu(Program& p);

}  // namespace frame
