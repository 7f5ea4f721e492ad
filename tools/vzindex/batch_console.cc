#include "tools/vzindex/batch_console.h"

namespace vzindex {

namespace {

using platform::Key;

bool has(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

}  // namespace

Key BatchConsole::answer(const std::string& line) {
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
