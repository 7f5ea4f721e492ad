// The console the program talks to: the screen model, the keyboard and the
// error beep. The terminal backend (terminal.h) is the real one; tests use
// TestConsole (test_console.h), which takes scripted keys and records beeps.
#pragma once

#include <string>

#include "platform/keys.h"
#include "platform/screen.h"

namespace platform {

class Console {
 public:
  virtual ~Console() = default;

  virtual Screen& screen() = 0;

  // Non-blocking keyboard test: a key when one is waiting, otherwise
  // Key::None(). Cheap enough to call after every step of long work.
  virtual Key poll_key() = 0;
  // Blocking read of one key. The terminal is brought up to date first.
  virtual Key wait_key() = 0;

  // The text of the paste that the last key handed out brought, when that
  // key was Key::Extended(scan::kPaste): code page 437 codes, 13 for each
  // line end, 0 for a character the screen cannot show (key_decoder.h).
  virtual std::string pasted() const { return {}; }

  // A tone of `frequency` hertz for `duration` ticks of 1/18.2 second.
  virtual void beep(int frequency, int duration) = 0;

  // Sends what changed in the screen model to the terminal.
  virtual void present() = 0;

  // Gives the terminal back before another program takes it over, and takes
  // it again (redrawing everything) when that program could not be started.
  virtual void suspend() = 0;
  virtual void resume() = 0;
};

}  // namespace platform
