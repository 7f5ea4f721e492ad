#include "tools/vzindex/batch_console.h"

namespace vzindex {

namespace {

using platform::Key;

std::string trimmed(std::string s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

}  // namespace

Key BatchConsole::wait_key() {
  const std::string line = trimmed(screen_.text(platform::kRows, 1, platform::kCols));
  if (has(line, "Select:  1)SORTed Index")) return Key::Char(answers_.relative ? '2' : '1');
  if (has(line, "Substitute Husband's Surname")) {
    return Key::Char(answers_.substitution ? 'Y' : 'N');
  }
  if (has(line, "Group By 1)GENERATIONS")) return Key::Char(answers_.families ? '2' : '1');
  if (has(line, "Enter Drive ID")) {
    // A second prompt means the drive did not do: the message before it
    // says why.
    if (drive_prompts_++ > 0) return Key::Char(platform::chr::kEsc);
    return Key::Char(answers_.drive);
  }
  if (has(line, "Process Complete at ") || has(line, "Process Interrupted at ")) {
    return Key::Char(platform::chr::kEnter);
  }
  if (has(line, "Processing RELATIVE File") || has(line, "Creating Index File")) {
    return Key::Char(platform::chr::kEnter);
  }
  failure_ = line;
  return Key::Char(platform::chr::kEsc);
}

}  // namespace vzindex
