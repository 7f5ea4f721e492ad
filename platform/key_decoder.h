// The key decoder: turns the bytes a terminal sends into the program's keys
// (platform/keys.h). It is fed raw bytes with the time they arrived and hands
// out one key at a time.
//
// Escape sequences are recognised by a table of every form the terminals in
// use send (tmux, xterm, rxvt, the Linux console). A sequence that is still
// incomplete is held, not guessed at: the decoder waits kWaitMs after its
// last byte, and only then takes a lone Esc as the Esc key, or the held bytes
// as one unknown key. A sequence that the table lacks is consumed whole (by
// the ECMA-48 grammar: parameters, intermediates, one final byte) and
// reported as one unknown key, never as Esc followed by stray characters.
//
// What the program gets:
//   printable ASCII            its code
//   UTF-8 character            its code page 437 code; unknown when the code
//                              page lacks it or gives a code below 32 or 127
//                              (those codes are keys of their own: ← would
//                              otherwise be Esc)
//   13 or 10                   Enter (13)
//   127 or 8                   Backspace (8)
//   other control bytes 1–31   their code (Tab 9, Ctrl+\ 28, Ctrl+] 29, Ctrl+A 1, ...)
//   0 (Ctrl+Space)             unknown
//   Esc Esc                    Esc, and the second Esc starts anew
//   Esc + character (Alt)      unknown
//   bytes not valid as UTF-8   unknown, one per byte
//   ESC [200~ text ESC [201~   one paste key, Key::Extended(scan::kPaste),
//                              whose text pasted() gives
//
// A bracketed paste (the terminal sends it so once the program has asked
// with ESC [?2004h) is one key whatever it holds: its bytes are text, never
// keys, until the end marker; a paste whose end marker does not come within
// kPasteWaitMs of its last byte ends there. The text is in code page 437
// codes: each line end (CR, LF or CR LF) is 13; a character that code page
// 437 lacks, one it gives a code below 32 or 127 for, a control byte and a
// byte not valid as UTF-8 become 0, which no field takes. Of a paste longer
// than kMaxPasteBytes only the beginning is kept, and a 0 marks the cut.
//
// The unknown key is Key::Extended(scan::kUnknown): every consumer refuses it
// with the error beep, as a PC program refuses a key it has no use for.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace platform {

struct KeyBinding {
  std::string_view bytes;  // the whole sequence, Esc included
  Key key;
};

// The table of escape sequences. No sequence in it is the beginning of
// another.
std::span<const KeyBinding> key_bindings();

class KeyDecoder {
 public:
  // How long an incomplete sequence waits for its next byte.
  static constexpr std::int64_t kWaitMs = 30;
  // How long a paste waits for more of its text or its end marker.
  static constexpr std::int64_t kPasteWaitMs = 500;
  static constexpr std::size_t kMaxPasteBytes = 4096;

  // Adds bytes that arrived at `now_ms` (any steady millisecond count).
  void feed(std::string_view bytes, std::int64_t now_ms);

  // The next complete key, or Key::None() when no key is complete at
  // `now_ms`. An incomplete sequence held for kWaitMs since its last byte is
  // resolved here.
  Key next(std::int64_t now_ms);

  // Bytes are held that do not make a key yet; next() resolves them at
  // deadline_ms() unless more bytes complete them first.
  bool holding() const { return in_paste_ || !held_.empty(); }
  std::int64_t deadline_ms() const { return last_byte_ms_ + (in_paste_ ? kPasteWaitMs : kWaitMs); }

  // The text of the last paste key that next() handed out.
  const std::string& pasted() const { return pasted_; }

 private:
  Key next_in_paste(std::int64_t now_ms);
  void add_to_paste(std::string_view bytes);
  Key finish_paste();

  std::string held_;
  std::int64_t last_byte_ms_ = 0;
  bool in_paste_ = false;
  std::string paste_bytes_;  // the paste so far, as the terminal sent it
  bool paste_cut_ = false;   // more came than kMaxPasteBytes
  std::string pasted_;
};

}  // namespace platform
