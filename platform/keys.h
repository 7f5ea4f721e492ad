// Key codes as the program sees them: a key is either a character (its code
// in code page 437) or an extended key reported by its PC scan code. This is
// the one place that names them.
#pragma once

#include <cstdint>

namespace platform {

struct Key {
  enum class Kind : std::uint8_t { kNone, kChar, kExtended };
  Kind kind = Kind::kNone;
  int code = 0;

  static constexpr Key None() { return Key{}; }
  static constexpr Key Char(int c) { return Key{Kind::kChar, c}; }
  static constexpr Key Extended(int scan) { return Key{Kind::kExtended, scan}; }

  constexpr bool none() const { return kind == Kind::kNone; }
  constexpr bool is_char() const { return kind == Kind::kChar; }
  constexpr bool is_extended() const { return kind == Kind::kExtended; }
  constexpr bool is_char(int c) const { return kind == Kind::kChar && code == c; }
  constexpr bool is_extended(int scan) const { return kind == Kind::kExtended && code == scan; }
  constexpr bool operator==(const Key&) const = default;
};

// Character codes.
namespace chr {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kCtrlBackslash = 28;
inline constexpr int kCtrlBracket = 29;
inline constexpr int kSpace = 32;
}  // namespace chr

// Scan codes of extended keys.
namespace scan {
// A key the keyboard sent that has no code of its own here (an unknown escape
// sequence, Alt+letter, a character that code page 437 lacks). No consumer
// accepts it, so it gets the error beep wherever a key is refused.
inline constexpr int kUnknown = 0;
inline constexpr int kShiftTab = 15;
inline constexpr int kF1 = 59;
inline constexpr int kF2 = 60;
inline constexpr int kF3 = 61;
inline constexpr int kF4 = 62;
inline constexpr int kF5 = 63;
inline constexpr int kF6 = 64;
inline constexpr int kF7 = 65;
inline constexpr int kF8 = 66;
inline constexpr int kF9 = 67;
inline constexpr int kF10 = 68;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPgUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPgDn = 81;
inline constexpr int kIns = 82;
inline constexpr int kDel = 83;
inline constexpr int kCtrlEnd = 117;
// Text pasted into the terminal (a bracketed paste), no key of the PC
// keyboard: the console gives its text (Console::pasted()). A consumer that
// takes no paste refuses it as it refuses the unknown key.
inline constexpr int kPaste = 256;
}  // namespace scan

}  // namespace platform
