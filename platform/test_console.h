// A console for tests: keys come from a script, beeps are counted, and the
// screen is the plain model that tests read cell by cell. When the script
// runs out, wait_key() throws ScriptExhausted, so that a test of a loop that
// never returns on its own (the menu loop) can end it.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace platform {

class TestConsole : public Console {
 public:
  Screen& screen() override { return screen_; }

  // Keys handed out in order by wait_key() and poll_key().
  void push(Key key) { keys_.push_back(key); }
  void push(std::initializer_list<Key> keys);
  // Each byte of `text` as a character key.
  void type(std::string_view text);

  Key poll_key() override;
  Key wait_key() override;
  void beep(int frequency, int duration) override;
  void present() override { ++presents_; }
  void suspend() override { ++suspends_; }
  void resume() override { ++resumes_; }

  int beeps() const { return static_cast<int>(beeps_.size()); }
  struct Beep {
    int frequency;
    int duration;
  };
  const std::vector<Beep>& beep_log() const { return beeps_; }
  void clear_beeps() { beeps_.clear(); }
  std::size_t keys_left() const { return keys_.size(); }
  // True once wait_key() was called with no key left in the script.
  bool exhausted() const { return exhausted_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }

  // Row `row` as text (80 characters).
  std::string row_text(int row) const { return screen_.text(row, 1, kCols); }

 private:
  Screen screen_;
  std::deque<Key> keys_;
  std::vector<Beep> beeps_;
  bool exhausted_ = false;
  int presents_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
};

// Thrown by TestConsole::wait_key() when the script is exhausted, so that a
// test of a loop that never returns (the menu loop) can end it. Only tests
// see it; it never crosses a subsystem boundary in the program.
struct ScriptExhausted {};

}  // namespace platform
