/*
 * Hands out a scripted queue of keys to polls and waits, both taking from its front through
 * take().
 */
#include "doubles/test_console.h"

namespace platform {

void TestConsole::push(std::initializer_list<Key> keys) {
  for (Key k : keys) push(k);
}

void TestConsole::type(std::string_view text) {
  for (char c : text) push(Key::Char(static_cast<unsigned char>(c)));
}

Key TestConsole::poll_key() {
  ++polls_;
  if (keys_.empty()) return Key::None();
  if (keys_.front().polls_before > 0) {
    --keys_.front().polls_before;
    return Key::None();
  }
  return take();
}

Key TestConsole::take() {
  // The queue must not be empty here; both callers test that first.
  const Key k = keys_.front().key;
  if (k.is_extended(scan::kPaste)) pasted_ = keys_.front().text;
  keys_.pop_front();
  return k;
}

Key TestConsole::wait_key() {
  // Noted before the test for an empty script, so the wait that throws is noted too.
  waits_.push_back({screen_.row(), screen_.col(), screen_.cursor_visible(), row_text(kRows)});
  if (keys_.empty()) {
    exhausted_ = true;
    throw ScriptExhausted{};
  }
  return take();
}

void TestConsole::beep(int frequency, int duration) {
  beeps_.push_back({frequency, duration});
}

}  // namespace platform
