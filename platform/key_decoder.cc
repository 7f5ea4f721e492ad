#include "platform/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr char kEscByte = '\x1b';
constexpr Key kUnknownKey = Key::Extended(scan::kUnknown);
constexpr Key kPasteKey = Key::Extended(scan::kPaste);

// The brackets of a paste.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// A code in a paste's text that no field takes.
constexpr char kRefused = '\0';

// A sequence longer than this without its final byte is not a key: it is
// consumed as unknown so that a stream of parameter bytes cannot grow the
// held buffer without end.
constexpr std::size_t kMaxSequence = 32;

constexpr Key ext(int scan) {
  return Key::Extended(scan);
}

// Every escape sequence the program knows. tmux sends the first form of
// each key; the others come from terminfo entries (xterm's ESC O H/F for
// Home/End), keypad application mode, rxvt and the Linux console.
constexpr std::array kBindings = {
    // F1–F10
    KeyBinding{"\x1bOP", ext(scan::kF1)},
    KeyBinding{"\x1bOQ", ext(scan::kF2)},
    KeyBinding{"\x1bOR", ext(scan::kF3)},
    KeyBinding{"\x1bOS", ext(scan::kF4)},
    KeyBinding{"\x1b[11~", ext(scan::kF1)},
    KeyBinding{"\x1b[12~", ext(scan::kF2)},
    KeyBinding{"\x1b[13~", ext(scan::kF3)},
    KeyBinding{"\x1b[14~", ext(scan::kF4)},
    KeyBinding{"\x1b[[A", ext(scan::kF1)},
    KeyBinding{"\x1b[[B", ext(scan::kF2)},
    KeyBinding{"\x1b[[C", ext(scan::kF3)},
    KeyBinding{"\x1b[[D", ext(scan::kF4)},
    KeyBinding{"\x1b[[E", ext(scan::kF5)},
    KeyBinding{"\x1b[15~", ext(scan::kF5)},
    KeyBinding{"\x1b[17~", ext(scan::kF6)},
    KeyBinding{"\x1b[18~", ext(scan::kF7)},
    KeyBinding{"\x1b[19~", ext(scan::kF8)},
    KeyBinding{"\x1b[20~", ext(scan::kF9)},
    KeyBinding{"\x1b[21~", ext(scan::kF10)},
    // Shift+Tab
    KeyBinding{"\x1b[Z", ext(scan::kShiftTab)},
    // Arrows, normal and keypad application mode
    KeyBinding{"\x1b[A", ext(scan::kUp)},
    KeyBinding{"\x1b[B", ext(scan::kDown)},
    KeyBinding{"\x1b[C", ext(scan::kRight)},
    KeyBinding{"\x1b[D", ext(scan::kLeft)},
    KeyBinding{"\x1bOA", ext(scan::kUp)},
    KeyBinding{"\x1bOB", ext(scan::kDown)},
    KeyBinding{"\x1bOC", ext(scan::kRight)},
    KeyBinding{"\x1bOD", ext(scan::kLeft)},
    // Home and End
    KeyBinding{"\x1b[1~", ext(scan::kHome)},
    KeyBinding{"\x1b[7~", ext(scan::kHome)},
    KeyBinding{"\x1b[H", ext(scan::kHome)},
    KeyBinding{"\x1bOH", ext(scan::kHome)},
    KeyBinding{"\x1b[4~", ext(scan::kEnd)},
    KeyBinding{"\x1b[8~", ext(scan::kEnd)},
    KeyBinding{"\x1b[F", ext(scan::kEnd)},
    KeyBinding{"\x1bOF", ext(scan::kEnd)},
    // Ins, Del, PgUp, PgDn
    KeyBinding{"\x1b[2~", ext(scan::kIns)},
    KeyBinding{"\x1b[3~", ext(scan::kDel)},
    KeyBinding{"\x1b[5~", ext(scan::kPgUp)},
    KeyBinding{"\x1b[6~", ext(scan::kPgDn)},
    // Ctrl+End: xterm's modifier forms, old xterm, rxvt
    KeyBinding{"\x1b[1;5F", ext(scan::kCtrlEnd)},
    KeyBinding{"\x1b[4;5~", ext(scan::kCtrlEnd)},
    KeyBinding{"\x1b[8;5~", ext(scan::kCtrlEnd)},
    KeyBinding{"\x1b[5F", ext(scan::kCtrlEnd)},
    KeyBinding{"\x1bO5F", ext(scan::kCtrlEnd)},
    KeyBinding{"\x1b[8^", ext(scan::kCtrlEnd)},
    KeyBinding{"\x1b[4^", ext(scan::kCtrlEnd)},
    // The numeric keypad in application mode: the characters on its keys
    KeyBinding{"\x1bOM", Key::Char(chr::kEnter)},
    KeyBinding{"\x1bOj", Key::Char('*')},
    KeyBinding{"\x1bOk", Key::Char('+')},
    KeyBinding{"\x1bOl", Key::Char(',')},
    KeyBinding{"\x1bOm", Key::Char('-')},
    KeyBinding{"\x1bOn", Key::Char('.')},
    KeyBinding{"\x1bOo", Key::Char('/')},
    KeyBinding{"\x1bOp", Key::Char('0')},
    KeyBinding{"\x1bOq", Key::Char('1')},
    KeyBinding{"\x1bOr", Key::Char('2')},
    KeyBinding{"\x1bOs", Key::Char('3')},
    KeyBinding{"\x1bOt", Key::Char('4')},
    KeyBinding{"\x1bOu", Key::Char('5')},
    KeyBinding{"\x1bOv", Key::Char('6')},
    KeyBinding{"\x1bOw", Key::Char('7')},
    KeyBinding{"\x1bOx", Key::Char('8')},
    KeyBinding{"\x1bOy", Key::Char('9')},
};

// What the bytes at the front of the buffer make.
struct Decoded {
  bool complete = false;  // false: more bytes are needed to tell
  Key key;
  std::size_t length = 0;  // bytes the key takes
};

constexpr Decoded key_of(Key key, std::size_t length) {
  return Decoded{true, key, length};
}
constexpr Decoded incomplete() {
  return Decoded{};
}

std::uint8_t byte_at(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

// One UTF-8 character at the front of `s` (s[0] >= 0x80): its code page 437
// key, unknown, or incomplete. A malformed character is one unknown key of
// the bytes before the first that does not belong to it.
Decoded decode_utf8_key(std::string_view s) {
  const Utf8Char u = platform::decode_utf8(s);
  if (u.kind == Utf8Char::Kind::kIncomplete) return incomplete();
  if (u.kind == Utf8Char::Kind::kMalformed) return key_of(kUnknownKey, u.length);
  const std::size_t count = u.length;
  const std::optional<std::uint8_t> code = unicode_to_cp437(u.code);
  // Codes below 32 and 127 are keys (Enter, Esc, Backspace, ...), not
  // characters one types as their glyphs.
  if (!code || *code < 0x20 || *code == 0x7F) return key_of(kUnknownKey, count);
  return key_of(Key::Char(*code), count);
}

// A control sequence (ESC [) or single shift (ESC O) that the table lacks:
// its length by the ECMA-48 grammar (parameter bytes 0x30–0x3F,
// intermediate bytes 0x20–0x2F, one final byte 0x40–0x7E).
Decoded decode_unknown_sequence(std::string_view s) {
  std::size_t i = 2;
  if (s[1] == '[' && i < s.size() && s[i] == '[') {
    // Linux console function keys: ESC [ [ and one letter.
    return s.size() < 4 ? incomplete() : key_of(kUnknownKey, 4);
  }
  // The cut comes at kMaxSequence bytes however the bytes arrived: fed at
  // once or one by one, the same bytes give the same keys.
  while (i < s.size() && i < kMaxSequence && byte_at(s, i) >= 0x30 && byte_at(s, i) <= 0x3F) ++i;
  while (i < s.size() && i < kMaxSequence && byte_at(s, i) >= 0x20 && byte_at(s, i) <= 0x2F) ++i;
  if (i >= kMaxSequence) return key_of(kUnknownKey, kMaxSequence);
  if (i >= s.size()) return incomplete();
  const std::uint8_t last = byte_at(s, i);
  if (last >= 0x40 && last <= 0x7E) return key_of(kUnknownKey, i + 1);
  // A byte that cannot be part of the sequence ends it; it starts the next key.
  return key_of(kUnknownKey, i);
}

Decoded decode_char(std::string_view s);

// A key starting with Esc.
Decoded decode_escape(std::string_view s) {
  if (s.size() < 2) return incomplete();
  if (s[1] == kEscByte) return key_of(Key::Char(chr::kEsc), 1);
  // The start of a paste (next() takes the text that follows).
  if (s.starts_with(kPasteStart)) return key_of(kPasteKey, kPasteStart.size());
  bool partial = kPasteStart.starts_with(s);
  for (const KeyBinding& b : kBindings) {
    if (s.starts_with(b.bytes)) return key_of(b.key, b.bytes.size());
    if (b.bytes.starts_with(s)) partial = true;
  }
  if (partial) return incomplete();
  if (s[1] == '[' || s[1] == 'O') return decode_unknown_sequence(s);
  // Esc and a character: Alt with that key.
  const Decoded d = decode_char(s.substr(1));
  if (!d.complete) return incomplete();
  return key_of(kUnknownKey, 1 + d.length);
}

// A key that does not start with Esc.
Decoded decode_char(std::string_view s) {
  const std::uint8_t b = byte_at(s, 0);
  switch (b) {
    case 0x00:
      return key_of(kUnknownKey, 1);
    case '\r':
    case '\n':
      return key_of(Key::Char(chr::kEnter), 1);
    case 0x7F:
    case 0x08:
      return key_of(Key::Char(chr::kBackspace), 1);
    default:
      break;
  }
  if (b < 0x80) return key_of(Key::Char(b), 1);
  return decode_utf8_key(s);
}

Decoded decode(std::string_view s) {
  return s[0] == kEscByte ? decode_escape(s) : decode_char(s);
}

// The text of a paste, as the terminal sent it, in code page 437 codes.
std::string paste_text(std::string_view bytes) {
  std::string text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t b = byte_at(bytes, i);
    if (b == '\r' || b == '\n') {
      text += static_cast<char>(chr::kEnter);
      i += b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
    } else if (b < 0x20 || b == 0x7F) {
      text += kRefused;
      ++i;
    } else if (b < 0x80) {
      text += static_cast<char>(b);
      ++i;
    } else {
      const Utf8Char u = platform::decode_utf8(bytes.substr(i));
      if (u.kind != Utf8Char::Kind::kChar) {
        // Cut short or malformed: refused, like the key it would have been.
        text += kRefused;
        i += u.kind == Utf8Char::Kind::kIncomplete ? bytes.size() - i : u.length;
        continue;
      }
      const std::optional<std::uint8_t> code = unicode_to_cp437(u.code);
      text += code && *code >= 0x20 && *code != 0x7F ? static_cast<char>(*code) : kRefused;
      i += u.length;
    }
  }
  return text;
}

}  // namespace

std::span<const KeyBinding> key_bindings() {
  return kBindings;
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms) {
  if (bytes.empty()) return;
  held_.append(bytes);
  last_byte_ms_ = now_ms;
}

Key KeyDecoder::next(std::int64_t now_ms) {
  if (in_paste_) return next_in_paste(now_ms);
  if (held_.empty()) return Key::None();
  Decoded d = decode(held_);
  if (!d.complete) {
    if (now_ms < deadline_ms()) return Key::None();
    // Nothing more came: a lone Esc is the Esc key, anything else held is
    // one unknown key.
    d = held_.size() == 1 && held_[0] == kEscByte ? key_of(Key::Char(chr::kEsc), 1)
                                                  : key_of(kUnknownKey, held_.size());
  }
  held_.erase(0, d.length);
  if (d.key == kPasteKey) {
    in_paste_ = true;
    paste_bytes_.clear();
    paste_cut_ = false;
    return next_in_paste(now_ms);
  }
  return d.key;
}

void KeyDecoder::add_to_paste(std::string_view bytes) {
  const std::size_t room = kMaxPasteBytes - paste_bytes_.size();
  if (bytes.size() > room) paste_cut_ = true;
  paste_bytes_.append(bytes.substr(0, std::min(room, bytes.size())));
}

Key KeyDecoder::finish_paste() {
  in_paste_ = false;
  pasted_ = paste_text(paste_bytes_);
  if (paste_cut_) pasted_ += kRefused;
  paste_bytes_.clear();
  return kPasteKey;
}

Key KeyDecoder::next_in_paste(std::int64_t now_ms) {
  const std::size_t end = held_.find(kPasteEnd);
  if (end != std::string::npos) {
    add_to_paste(std::string_view(held_).substr(0, end));
    held_.erase(0, end + kPasteEnd.size());
    return finish_paste();
  }
  // The text so far, but for a tail that may be the start of the end marker.
  std::size_t keep = std::min(held_.size(), kPasteEnd.size() - 1);
  while (keep > 0 && !kPasteEnd.starts_with(std::string_view(held_).substr(held_.size() - keep))) {
    --keep;
  }
  add_to_paste(std::string_view(held_).substr(0, held_.size() - keep));
  held_.erase(0, held_.size() - keep);
  if (now_ms < deadline_ms()) return Key::None();
  // The end marker never came: the paste ends with what did.
  add_to_paste(held_);
  held_.clear();
  return finish_paste();
}

}  // namespace platform
