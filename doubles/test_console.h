// A console for tests: keys come from a script, beeps are counted, every
// wait for a key is noted (where the cursor stood, and the message line as
// it read then), and the screen is the plain model that tests read cell by
// cell. A scripted key can be held back for a number of keyboard polls, so
// that long work sees it only after so many steps. When the script runs
// out, wait_key() throws ScriptExhausted, so that a test of a loop that
// never returns on its own (the menu loop) can end it.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace platform {

class TestConsole : public Console {
 public:
  Screen& screen() override { return screen_; }

  // Keys handed out in order by wait_key() and poll_key().
  void push(Key key) { keys_.push_back({key, 0}); }
  void push(std::initializer_list<Key> keys);
  // `key` after the keys already scripted, but poll_key() finds it only at
  // its `polls` + 1-th call from the moment the key is next in line (the
  // polls before answer that no key is waiting). wait_key() takes it at
  // once, as a blocking read would once it came.
  void push_after_polls(int polls, Key key) { keys_.push_back({key, polls}); }
  // Each byte of `text` as a character key.
  void type(std::string_view text);
  // A paste of `text` (code page 437 codes, as pasted() gives them).
  void paste(std::string_view text) {
    keys_.push_back({Key::Extended(scan::kPaste), 0, std::string(text)});
  }
  std::string pasted() const override { return pasted_; }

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
  int polls() const { return polls_; }

  // One wait for a key: the cursor then, and row 25 as text.
  struct Wait {
    int row;
    int col;
    bool cursor_visible;
    std::string message_row;
  };
  const std::vector<Wait>& waits() const { return waits_; }
  // True once wait_key() was called with no key left in the script.
  bool exhausted() const { return exhausted_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }

  // Row `row` as text (80 characters).
  std::string row_text(int row) const { return screen_.text(row, 1, kCols); }

 private:
  struct Scripted {
    Key key;
    int polls_before;       // polls that find no key before this one shows
    std::string text = {};  // a paste's
  };
  Key take();
  Screen screen_;
  std::deque<Scripted> keys_;
  std::vector<Wait> waits_;
  int polls_ = 0;
  std::vector<Beep> beeps_;
  bool exhausted_ = false;
  std::string pasted_;
  int presents_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
};

// Thrown by TestConsole::wait_key() when the script is exhausted, so that a
// test of a loop that never returns (the menu loop) can end it. Only tests
// see it; it never crosses a subsystem boundary in the program.
struct ScriptExhausted {};

}  // namespace platform
