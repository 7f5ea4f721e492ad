// The console of the batch command: a screen model nobody sees and a
// keyboard that answers the prompts of index creation as the command line
// asked. No key is ever waiting for a poll, so the long phases run through;
// a message that is not one of the prompts (a file that cannot be opened, a
// full disk) is kept as the reason of the failure and answered with Esc.
#pragma once

#include <string>

#include "tools/lib/headless_console.h"

namespace vzindex {

struct Answers {
  bool relative = false;
  bool substitution = false;
  bool families = false;
  char drive = 'C';
};

class BatchConsole final : public tools::HeadlessConsole {
 public:
  explicit BatchConsole(const Answers& answers) : answers_(answers) {}

  // The last message that was not a prompt, without its blanks.
  const std::string& failure() const { return failure_; }

 private:
  platform::Key answer(const std::string& line) override;

  Answers answers_;
  std::string failure_;
  int drive_prompts_ = 0;
};

}  // namespace vzindex
