// A console nobody sees, for the companion commands that run the program's
// own code without a terminal (vzindex, vzlist): a screen model, a keyboard
// that never has a key waiting when the long phases poll, and no sound.
// Each wait for a key hands the message line (row 25 without the blanks
// around its text) to answer(), and answer()'s key is the one pressed.
#pragma once

#include <string>

#include "platform/console.h"

namespace tools {

class HeadlessConsole : public platform::Console {
 public:
  platform::Screen& screen() override { return screen_; }
  platform::Key poll_key() override { return platform::Key::None(); }
  platform::Key wait_key() final;
  void beep(int, int) override {}
  void present() override {}
  void suspend() override {}
  void resume() override {}

 protected:
  virtual platform::Key answer(const std::string& message) = 0;

 private:
  platform::Screen screen_;
};

}  // namespace tools
