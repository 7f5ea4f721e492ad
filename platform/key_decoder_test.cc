/*
 * Checks the key decoder by feeding it byte strings and comparing the keys that next() hands out.
 * Time is just a number passed to feed() and next(), so timeouts are tested to the millisecond
 * without sleeping. The table tests build a fresh decoder for each row and drain it until next()
 * gives no key; the timing tests make single calls around a deadline. Key lists are compared as
 * text made by describe(), so that a failure prints both lists readably.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

constexpr Key kUnknown = Key::Extended(scan::kUnknown);
// Must stay above both kWaitMs (30) and kPasteWaitMs (500) plus the time of the last feed, since
// the drains below count on it to resolve a held sequence or an unended paste.
constexpr std::int64_t kLate = 1000;  // well after any wait

// The kind is part of the text because character and extended codes overlap: Char(75) is 'K' while
// Extended(75) is the left arrow.
std::string describe(const Key& k) {
  switch (k.kind) {
    case Key::Kind::kNone:
      return "none";
    case Key::Kind::kChar:
      return "char " + std::to_string(k.code);
    case Key::Kind::kExtended:
      return "ext " + std::to_string(k.code);
  }
  // Reached only if kind holds a value outside the enum; it gives every path a return value.
  return "?";
}

// Brackets keep neighbouring keys apart: 'a' followed by the unknown key gives "[char 97][ext 0]",
// and no keys give an empty string.
std::string describe(const std::vector<Key>& keys) {
  std::string out;
  for (const Key& k : keys) out += "[" + describe(k) + "]";
  return out;
}

// Every key that `bytes`, arriving at once at time 0, make once nothing
// more can come.
std::vector<Key> decode_all(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes, 0);
  std::vector<Key> keys;
  // Asking at kLate resolves an incomplete tail as well. The loop stops at the first None, so the
  // holding() check below catches a decoder that stops while bytes remain.
  for (Key k = d.next(kLate); !k.none(); k = d.next(kLate)) keys.push_back(k);
  EXPECT_FALSE(d.holding());
  return keys;
}

struct Case {
  const char* what;
  // A literal converted to a string_view ends at its first zero byte, so a row that contains one
  // must give the length, as Ctrl+Space does.
  std::string_view bytes;
  std::vector<Key> keys;
};

TEST(KeyDecoder, WhatEachKeySends) {
  using K = Key;
  // A character after an unknown sequence shows that exactly the sequence was consumed: too little
  // would yield stray keys, too much would swallow the 'x'. Some literals are split in two because
  // a hex escape takes every hex digit that follows, so "\x80a" would not be the byte 80 and an
  // 'a'. In the row broken by Esc, ESC [ 1 2 becomes one unknown key and the second Esc still
  // starts the up arrow (72).
  const Case cases[] = {
      {"printable", "aZ ~", {K::Char('a'), K::Char('Z'), K::Char(' '), K::Char('~')}},
      {"Enter as CR", "\r", {K::Char(chr::kEnter)}},
      {"Enter as LF", "\n", {K::Char(chr::kEnter)}},
      {"Backspace as DEL", "\x7f", {K::Char(chr::kBackspace)}},
      {"Backspace as BS", "\x08", {K::Char(chr::kBackspace)}},
      {"Tab", "\t", {K::Char(chr::kTab)}},
      {"Ctrl+\\ and Ctrl+]",
       "\x1c\x1d",
       {K::Char(chr::kCtrlBackslash), K::Char(chr::kCtrlBracket)}},
      {"Ctrl+A keeps its code", "\x01", {K::Char(1)}},
      {"Ctrl+Space", std::string_view("\0", 1), {kUnknown}},
      {"F1-F4 SS3",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {K::Extended(59), K::Extended(60), K::Extended(61), K::Extended(62)}},
      {"F1-F4 CSI",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {K::Extended(59), K::Extended(60), K::Extended(61), K::Extended(62)}},
      {"F1-F5 Linux console",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {K::Extended(59), K::Extended(60), K::Extended(61), K::Extended(62), K::Extended(63)}},
      {"F5-F10",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {K::Extended(63), K::Extended(64), K::Extended(65), K::Extended(66), K::Extended(67),
        K::Extended(68)}},
      {"F11 is unknown", "\x1b[23~", {kUnknown}},
      {"Shift+Tab", "\x1b[Z", {K::Extended(scan::kShiftTab)}},
      {"Home",
       "\x1b[1~\x1bOH\x1b[H\x1b[7~",
       {K::Extended(71), K::Extended(71), K::Extended(71), K::Extended(71)}},
      {"End",
       "\x1b[4~\x1bOF\x1b[F\x1b[8~",
       {K::Extended(79), K::Extended(79), K::Extended(79), K::Extended(79)}},
      {"arrows CSI",
       "\x1b[A\x1b[D\x1b[C\x1b[B",
       {K::Extended(72), K::Extended(75), K::Extended(77), K::Extended(80)}},
      {"arrows SS3",
       "\x1bOA\x1bOD\x1bOC\x1bOB",
       {K::Extended(72), K::Extended(75), K::Extended(77), K::Extended(80)}},
      {"PgUp PgDn Ins Del",
       "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       {K::Extended(73), K::Extended(81), K::Extended(82), K::Extended(83)}},
      {"Ctrl+End",
       "\x1b[1;5F\x1b[4;5~\x1b[8^\x1bO5F",
       {K::Extended(117), K::Extended(117), K::Extended(117), K::Extended(117)}},
      {"keypad Enter and digits", "\x1bOM\x1bOp\x1bOy", {K::Char(13), K::Char('0'), K::Char('9')}},
      {"UTF-8 letters",
       "é\xc3\xbcÄß",
       {K::Char(0x82), K::Char(0x81), K::Char(0x8E), K::Char(0xE1)}},
      {"UTF-8 box drawing", "╔═", {K::Char(0xC9), K::Char(0xCD)}},
      {"UTF-8 the code page lacks", "€a", {kUnknown, K::Char('a')}},
      {"UTF-8 glyph of a control code", "←☺", {kUnknown, kUnknown}},
      {"UTF-8 house glyph", "⌂", {kUnknown}},
      {"4-byte UTF-8", "😀x", {kUnknown, K::Char('x')}},
      {"stray continuation byte",
       "\x80"
       "a",
       {kUnknown, K::Char('a')}},
      {"invalid lead bytes", "\xc0\xff", {kUnknown, kUnknown}},
      {"overlong", "\xe0\x80\x80", {kUnknown, kUnknown, kUnknown}},
      {"lead cut short by ASCII",
       "\xc3"
       "a",
       {kUnknown, K::Char('a')}},
      {"unknown CSI consumed whole",
       "\x1b[1;2H"
       "x",
       {kUnknown, K::Char('x')}},
      {"unknown CSI with intermediate",
       "\x1b[?1$y"
       "x",
       {kUnknown, K::Char('x')}},
      {"unknown SS3",
       "\x1bOX"
       "x",
       {kUnknown, K::Char('x')}},
      {"unknown Linux console form",
       "\x1b[[Z"
       "x",
       {kUnknown, K::Char('x')}},
      {"CSI broken by Esc", "\x1b[12\x1b[A", {kUnknown, K::Extended(72)}},
      {"CSI broken by a control", "\x1b[12\r", {kUnknown, K::Char(13)}},
      {"Alt+letter",
       "\x1bx"
       "y",
       {kUnknown, K::Char('y')}},
      {"Alt+é",
       "\x1b\xc3\xa9"
       "y",
       {kUnknown, K::Char('y')}},
      {"Esc Esc", "\x1b\x1b", {K::Char(27), K::Char(27)}},
      {"Esc before F1", "\x1b\x1bOP", {K::Char(27), K::Extended(59)}},
  };
  for (const Case& c : cases) {
    // The row's name goes into the message, and EXPECT lets the remaining rows run after a
    // mismatch.
    EXPECT_EQ(describe(decode_all(c.bytes)), describe(c.keys)) << c.what;
  }
}

TEST(KeyDecoder, EndlessParametersAreCutIntoAnUnknownKey) {
  // A sequence that does not reach its final byte within 32 bytes is cut
  // there into one unknown key, and the decoder does not hold it without
  // end. The cut is the same whether the bytes arrive one by one or at once
  // (the final byte at the end then counts as a character of its own).
  struct Run {
    const char* what;
    std::string bytes;
  };
  // The first 32 bytes become the unknown key and the rest come out singly: the 102 bytes of the
  // first run leave 70 characters, the 64 of the second leave 31 '<' and the '~', the 43 of the
  // third leave 10 spaces and the 'A'.
  const std::vector<Run> runs = {
      {"parameters", "\x1b[" + std::string(100, '1')},
      {"parameters with a final byte", "\x1b[1" + std::string(60, '<') + "~"},
      {"intermediates", "\x1b[" + std::string(40, ' ') + "A"},
  };
  for (const Run& r : runs) {
    for (bool one_by_one : {true, false}) {
      SCOPED_TRACE(std::string(r.what) + (one_by_one ? ", one by one" : ", at once"));
      KeyDecoder d;
      std::vector<Key> keys;
      const std::size_t step = one_by_one ? 1 : r.bytes.size();
      for (std::size_t at = 0; at < r.bytes.size(); at += step) {
        d.feed(std::string_view(r.bytes).substr(at, step), 0);
        // Draining at time 0 after every feed means that the cut must come from the length, not
        // from the wait running out.
        for (Key k = d.next(0); !k.none(); k = d.next(0)) keys.push_back(k);
      }
      for (Key k = d.next(kLate); !k.none(); k = d.next(kLate)) keys.push_back(k);
      std::vector<Key> expected = {kUnknown};
      // Past the cut every byte is printable ASCII, so its key code is the byte itself.
      for (std::size_t i = 32; i < r.bytes.size(); ++i) {
        expected.push_back(Key::Char(static_cast<unsigned char>(r.bytes[i])));
      }
      EXPECT_EQ(describe(keys), describe(expected));
    }
  }
}

TEST(KeyDecoder, NoSequenceStartsAnother) {
  for (const KeyBinding& a : key_bindings()) {
    for (const KeyBinding& b : key_bindings()) {
      // Entries are told apart by address, not by content, so two entries with the same bytes
      // still fail the check. This needs key_bindings() to view the same storage at each call.
      if (&a == &b) continue;
      EXPECT_FALSE(b.bytes.starts_with(a.bytes)) << describe(a.key) << " / " << describe(b.key);
    }
  }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder d;
  d.feed("\x1b", 100);
  EXPECT_TRUE(d.next(100).none());
  // Tests both sides of the limit: at 129 the Esc is still held, at 130 it is handed out.
  EXPECT_TRUE(d.next(100 + KeyDecoder::kWaitMs - 1).none());
  EXPECT_TRUE(d.holding());
  EXPECT_EQ(d.deadline_ms(), 100 + KeyDecoder::kWaitMs);
  EXPECT_EQ(d.next(100 + KeyDecoder::kWaitMs), Key::Char(chr::kEsc));
  EXPECT_FALSE(d.holding());
  EXPECT_TRUE(d.next(kLate).none());
}

TEST(KeyDecoder, EscStartsASequenceWhenTheRestComesInTime) {
  KeyDecoder d;
  d.feed("\x1b", 100);
  EXPECT_TRUE(d.next(110).none());
  d.feed("[", 120);
  EXPECT_TRUE(d.next(125).none());
  // The wait runs from the last byte: 145 is 45 ms after the Esc but only
  // 25 ms after the '['.
  EXPECT_TRUE(d.next(145).none());
  // The '[' at 120 moved the deadline to 150, so at 146 these bytes still join the held ones to
  // make ESC [ 4 ~, which is End.
  d.feed("4~", 146);
  EXPECT_EQ(d.next(146), Key::Extended(scan::kEnd));
  EXPECT_TRUE(d.next(kLate).none());
}

TEST(KeyDecoder, SequenceSplitAtEveryByte) {
  for (const KeyBinding& b : key_bindings()) {
    KeyDecoder d;
    std::int64_t t = 0;
    // Feeds all bytes but the last. Each beginning must be held, even ESC [ [ of the Linux console
    // keys, where '[' could by itself pass for a final byte.
    for (std::size_t i = 0; i + 1 < b.bytes.size(); ++i) {
      d.feed(b.bytes.substr(i, 1), t);
      EXPECT_TRUE(d.next(t + 1).none()) << describe(b.key) << " after " << i + 1 << " bytes";
      // The step must stay below kWaitMs, or the held beginning would be resolved before its next
      // byte.
      t += 5;
    }
    d.feed(b.bytes.substr(b.bytes.size() - 1), t);
    // The last byte completes the key at once, with no wait.
    EXPECT_EQ(d.next(t), b.key);
    EXPECT_FALSE(d.holding());
  }
}

TEST(KeyDecoder, Utf8SplitAcrossFeeds) {
  KeyDecoder d;
  d.feed("a\xe2\x95", 0);  // 'a' and the first two bytes of ╔
  // A finished key is handed out although the bytes after it are incomplete.
  EXPECT_EQ(d.next(1), Key::Char('a'));
  EXPECT_TRUE(d.next(2).none());
  d.feed("\x94", 3);
  EXPECT_EQ(d.next(3), Key::Char(0xC9));
}

TEST(KeyDecoder, IncompleteSequenceThatNeverEndsIsOneUnknownKey) {
  KeyDecoder d;
  d.feed("\x1b[1;", 0);
  EXPECT_TRUE(d.next(KeyDecoder::kWaitMs - 1).none());
  EXPECT_EQ(d.next(KeyDecoder::kWaitMs), kUnknown);
  EXPECT_FALSE(d.holding());
  // A cut UTF-8 character, too.
  d.feed("\xc3", 100);
  // The same decoder is used again, which also shows that the timed-out sequence left nothing
  // behind. C3 opens a two-byte character whose second byte has not come by 130.
  EXPECT_EQ(d.next(100 + KeyDecoder::kWaitMs), kUnknown);
  EXPECT_TRUE(d.next(kLate).none());
}

TEST(KeyDecoder, KeysBeforeAHeldSequenceComeAtOnce) {
  KeyDecoder d;
  d.feed("ab\x1b", 0);
  EXPECT_EQ(d.next(0), Key::Char('a'));
  EXPECT_EQ(d.next(0), Key::Char('b'));
  // Only the Esc is held back; the letters before it were not delayed by its wait.
  EXPECT_TRUE(d.next(0).none());
  EXPECT_EQ(d.next(KeyDecoder::kWaitMs), Key::Char(chr::kEsc));
}

// A bracketed paste: one paste key, its text in code page 437 codes.
TEST(KeyDecoder, PasteIsOneKeyWithItsText) {
  constexpr Key kPaste = Key::Extended(scan::kPaste);
  // In the texts, Esc and Tab inside a paste become 0 while the O and P between them stay, which
  // makes four codes. Such strings need an explicit length because they contain zero bytes.
  const struct {
    const char* what;
    std::string_view bytes;
    std::vector<Key> keys;
    std::string text;  // of the last paste
  } cases[] = {
      {"a path", "\x1b[200~/home/ann/NAME.DAT\x1b[201~", {kPaste}, "/home/ann/NAME.DAT"},
      {"keys around it", "a\x1b[200~b\x1b[201~c", {Key::Char('a'), kPaste, Key::Char('c')}, "b"},
      {"an empty paste", "\x1b[200~\x1b[201~", {kPaste}, ""},
      {"line ends, CR LF as one", "\x1b[200~a\r\nb\rc\n\x1b[201~", {kPaste}, "a\rb\rc\r"},
      {"key sequences inside are text",
       "\x1b[200~\x1bOP\t\x1b[201~",
       {kPaste},
       std::string("\0OP\0", 4)},
      {"UTF-8 to code page 437; what it lacks refused",
       "\x1b[200~\xc3\xbc\xe2\x82\xac\xe2\x98\xba\x1b[201~",
       {kPaste},
       std::string("\x81\0\0", 3)},
      {"malformed UTF-8 refused",
       "\x1b[200~\xff"
       "a\x1b[201~",
       {kPaste},
       std::string("\0a", 2)},
      {"no end marker: ends after the wait", "\x1b[200~abc", {kPaste}, "abc"},
      {"a stray end marker is an unknown key", "\x1b[201~", {kUnknown}, ""},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    d.feed(c.bytes, 0);
    std::vector<Key> keys;
    for (Key k = d.next(kLate); !k.none(); k = d.next(kLate)) keys.push_back(k);
    EXPECT_FALSE(d.holding()) << c.what;
    EXPECT_EQ(describe(keys), describe(c.keys)) << c.what;
    // The row with only a stray end marker expects an empty text because each row has its own
    // decoder, which has seen no paste.
    EXPECT_EQ(d.pasted(), c.text) << c.what;
    // The same bytes one by one, each in time for the one before.
    KeyDecoder split;
    std::vector<Key> split_keys;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
      // Byte i arrives at millisecond i, so no wait runs out between bytes. Markers, UTF-8
      // characters and CR LF pairs are all split across feeds here and must still be recognised.
      split.feed(c.bytes.substr(i, 1), static_cast<std::int64_t>(i));
      for (Key k = split.next(static_cast<std::int64_t>(i)); !k.none();
           k = split.next(static_cast<std::int64_t>(i))) {
        split_keys.push_back(k);
      }
    }
    // Ends the paste that has no end marker: its last byte came at 8, so its wait is over at 508.
    for (Key k = split.next(kLate); !k.none(); k = split.next(kLate)) split_keys.push_back(k);
    EXPECT_EQ(describe(split_keys), describe(c.keys)) << c.what << " (split)";
    EXPECT_EQ(split.pasted(), c.text) << c.what << " (split)";
  }
}

TEST(KeyDecoder, PasteWaitsForItsEndAndKeepsOnlyItsBeginning) {
  KeyDecoder d;
  d.feed("\x1b[200~ab", 0);
  // Text without its end is held, however long a lone Esc would wait.
  EXPECT_TRUE(d.next(KeyDecoder::kWaitMs * 2).none());
  EXPECT_TRUE(d.holding());
  // At 100 the paste is still open, since its wait runs to 500. With "ab" it now holds 4098 bytes,
  // two over the limit.
  d.feed(std::string(KeyDecoder::kMaxPasteBytes, 'x') + "\x1b[201~q", 100);
  EXPECT_EQ(d.next(100), Key::Extended(scan::kPaste));
  const std::string& text = d.pasted();
  // The 4096 bytes kept are ASCII, one code each, and the mark adds one. ASSERT stops the test
  // here on a mismatch, because back() below is undefined on an empty string.
  ASSERT_EQ(text.size(), KeyDecoder::kMaxPasteBytes + 1);
  EXPECT_EQ(text.substr(0, 3), "abx");
  EXPECT_EQ(text.back(), '\0');  // the mark of the cut
  // The end marker is still found beyond the cut, so the dropped text does not turn into keys and
  // typing goes on after it.
  EXPECT_EQ(d.next(100), Key::Char('q'));
}

}  // namespace
}  // namespace platform
