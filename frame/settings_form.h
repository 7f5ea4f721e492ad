// The index field settings on the main form: showing them in the S, D and L
// items and the F2 command that edits them there.
#pragma once

#include <string_view>

#include "frame/program.h"

namespace frame {

void show_settings(Program& p);
void edit_settings(Program& p);

// The number a key length field holds, as it is read back: spaces ignored,
// the leading number taken (a fraction rounded), no number counting as 0,
// a negative number taken as 0 and anything above 35 as 35.
int read_length_field(std::string_view text);

}  // namespace frame
