// The main menu: the program's resting state between commands, with the F1
// (change file names) and F9 (return to the main-menu program) commands.
#pragma once

#include "frame/program.h"

namespace frame {

// Runs until the hand-over to the main-menu program succeeds (in the real
// program that hand-over replaces the process, so it never returns).
void menu_loop(Program& p);
void change_file_names(Program& p);
void return_to_main_menu(Program& p);

}  // namespace frame
