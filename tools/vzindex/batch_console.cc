#include "tools/vzindex/batch_console.h"

#include <algorithm>
#include <string_view>

#include "indexgen/progress_report.h"
#include "indexgen/prompts.h"

namespace vzindex {

namespace {

using platform::Key;

// Whether the message line shows `text` (its leading blanks aside: the
// line comes without them).
bool has(const std::string& line, std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return line.find(text) != std::string::npos;
}

}  // namespace

Key BatchConsole::answer(const std::string& line) {
  if (has(line, indexgen::kSelectPrompt)) return Key::Char(answers_.relative ? '2' : '1');
  if (has(line, indexgen::kSubstitutePrompt)) {
    return Key::Char(answers_.substitution ? 'Y' : 'N');
  }
  if (has(line, indexgen::kGroupByPrompt)) return Key::Char(answers_.families ? '2' : '1');
  if (has(line, indexgen::kDrivePrompt)) {
    // A second prompt means the drive did not do: the message before it
    // says why.
    if (drive_prompts_++ > 0) return Key::Char(platform::chr::kEsc);
    return Key::Char(answers_.drive);
  }
  if (has(line, indexgen::kCompleteText) || has(line, indexgen::kInterruptedText)) {
    return Key::Char(platform::chr::kEnter);
  }
  if (has(line, indexgen::kProcessingRelative) || has(line, indexgen::kWritingLine.text)) {
    return Key::Char(platform::chr::kEnter);
  }
  failure_ = line;
  return Key::Char(platform::chr::kEsc);
}

}  // namespace vzindex
