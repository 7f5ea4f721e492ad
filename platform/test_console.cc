/*
 * Plays scripted keys, first in, first out, from one queue that polling and waiting share.
 */
#include "platform/test_console.h"

namespace platform {

void TestConsole::push(std::initializer_list<Key> keys) {
  for (Key k : keys) keys_.push_back(k);
}

void TestConsole::type(std::string_view text) {
  // Without the cast, a byte such as 0x81 would turn negative where char is signed.
  for (char c : text) keys_.push_back(Key::Char(static_cast<unsigned char>(c)));
}

Key TestConsole::poll_key() {
  if (keys_.empty()) return Key::None();
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

Key TestConsole::wait_key() {
  if (keys_.empty()) {
    // Set before the throw, so exhausted() still tells once the exception is caught.
    exhausted_ = true;
    throw ScriptExhausted{};
  }
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

void TestConsole::beep(int frequency, int duration) {
  beeps_.push_back({frequency, duration});
}

}  // namespace platform
