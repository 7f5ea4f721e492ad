// The console on a real terminal, through ncursesw.
//
// Output: present() compares the screen model with the last frame sent and
// writes only the cells that changed, each as its code page 437 glyph in the
// cell's colours (real blanks, not erase sequences), then the cursor. A
// terminal smaller than 80×25 shows a notice to enlarge it instead of the
// form, and keys typed meanwhile are refused with the bell; the form comes
// back, redrawn whole, once the terminal is large enough.
//
// Input: the bytes from the terminal go through the key decoder
// (key_decoder.h), so every form of Home, End, Ctrl+End and the function keys
// works whatever TERM says. The terminal is in non-canonical mode without
// echo, flow control or the quit character; Ctrl+C still sends SIGINT, which
// ends the program at once (cleanup.h): the terminal is given back and the
// clean-up hooks run. Ctrl+Z (SIGTSTP) stops the program at its next look at
// the keyboard, the terminal given back first; when it is continued (fg) the
// form is redrawn. While the program has the terminal, pasted text comes as
// one paste (bracketed paste, key_decoder.h).
//
// A TERM without a terminal description is driven by a common one
// (terminal_type.h); a line on standard error says so once the terminal is
// given back. A terminal smaller than 80×25 at the start is asked to become
// that large, and given a moment to.
//
// The terminal is restored when the Terminal is destroyed, at exit, on a
// fatal signal, and by suspend() before a hand-over. A terminal without a
// screen of the program's own (terminfo has no rmcup) is cleared then.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/render.h"
#include "platform/status.h"

namespace platform {

class Terminal : public Console {
 public:
  // Takes over the terminal on standard input and output into `out`. An
  // IoError saying why when there is none or it cannot be used (`out` is
  // then left alone). Only one Terminal may be open at a time.
  static Status open(std::unique_ptr<Terminal>* out);

  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Screen& screen() override { return screen_; }
  Key poll_key() override;
  Key wait_key() override;
  void beep(int frequency, int duration) override;
  void present() override;
  void suspend() override;
  void resume() override;
  std::string pasted() const override { return decoder_.pasted(); }

  // Gives the terminal back for good (the destructor does it too).
  void close();

 private:
  struct Unstarted {};
  explicit Terminal(Unstarted) {}
  Status start();

  std::int64_t now_ms() const;
  // Reads what the terminal has sent, waiting at most `timeout_ms` (-1: until
  // something comes), and deals with a change of size.
  void check_input(int timeout_ms);
  void handle_resize();
  // Gives the terminal back and stops, as SIGTSTP asked; takes the
  // terminal again and redraws when continued.
  void stop();
  void draw_notice();
  void redraw_all();
  void set_cursor(bool visible);
  Key take_key();

  Screen screen_;
  KeyDecoder decoder_;
  Palette palette_;
  Frame sent_{};        // what the terminal shows of the model
  bool redraw_ = true;  // the next present() sends every cell
  std::uint64_t sent_generation_ = ~std::uint64_t{0};
  int cursor_shown_ = -1;  // the terminal's cursor visibility; -1 unknown
  bool too_small_ = false;
  bool notice_shown_ = false;
  bool open_ = false;
  bool suspended_ = false;

  // poll_key asks the terminal only every few milliseconds.
  int polls_ = 0;
  std::int64_t clock_ms_ = 0;    // the last time read
  std::int64_t checked_ms_ = 0;  // when the terminal was last asked
  std::int64_t presented_ms_ = 0;
};

}  // namespace platform
