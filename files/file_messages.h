// The message that the opens of the NAME, MISC and RELATIVE files (and the
// INDEX file writer) show when a file cannot be opened or read:
// "Unable to open file " followed by the file's name proper and "...".
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace files {

inline std::string unable_to_open_text(std::string_view file_name) {
  return "Unable to open file " + platform::name_proper(file_name) + "...";
}

}  // namespace files
