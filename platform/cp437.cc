/*
 * Converts between code page 437 bytes, Unicode code points and UTF-8. kTable is the one source:
 * it is read directly from byte to character, while a sorted copy serves the way back and a table
 * of ready UTF-8 sequences serves whole strings, both made on first use and constant afterwards.
 * text_as_utf8 first runs the strict decoder over its input, and falls back to the code page only
 * when that finds malformed bytes or nothing beyond ASCII.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

// Code page 437, byte by byte. Row n holds bytes 16n to 16n + 15.
constexpr std::array<char16_t, 256> kTable = {
    // 0x00: blank and the glyphs of the control codes
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    // 0x10
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 0x20–0x7E: ASCII; 0x7F: house
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  //
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  //
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    // 0x80: accented letters and currency
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // 0xE0: Greek letters and mathematics
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

using ReverseTable = std::array<std::pair<char32_t, std::uint8_t>, 256>;

// (character, byte) sorted by character. The blank of 0x00 is left to 0x20;
// U+0000 stands for 0x00 instead.
ReverseTable make_reverse() {
  ReverseTable r{};
  for (int b = 0; b < 256; ++b) {
    // With its blank from kTable, byte 0 would give U+0020 a second entry, sorted before that of
    // 0x20, and a search for the blank would then find 0x00.
    r[b] = {b == 0 ? U'\0' : char32_t{kTable[b]}, static_cast<std::uint8_t>(b)};
  }
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  return kTable[byte];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t c) {
  // Printable ASCII is its own byte and needs no search. 0x7F is left out because that byte shows
  // U+2302, so U+007F itself is not found.
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  static const ReverseTable reverse = make_reverse();
  // Byte 0 makes the probe the smallest pair for its character, so the search stops at that
  // character or at the next greater one. For U+20AC, which the table lacks, it stops at U+2190,
  // and the comparison below turns that into nullopt.
  auto it =
      std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, std::uint8_t>{c, 0});
  if (it == reverse.end() || it->first != c) return std::nullopt;
  return it->second;
}

// The ranges choose the shortest form; the lead byte takes the top bits and each further byte six
// more. U+2554 splits into 2, 0x15 and 0x14 and becomes E2 95 94.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

Utf8Char decode_utf8(std::string_view s) {
  using Kind = Utf8Char::Kind;
  const auto byte = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {Kind::kChar, lead, 1};
  std::size_t count;
  char32_t c;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 are not accepted as leads: they could only begin two-byte forms of characters below
  // 0x80, which must take one byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3;
    c = lead & 0x0F;
    // E0 9F BF would decode to U+07FF, which fits in two bytes; a second byte of at least A0 keeps
    // such forms out.
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return {Kind::kMalformed, 0, 1};  // a stray continuation byte or an invalid lead
  }
  for (std::size_t i = 1; i < count; ++i) {
    // The end of the text is looked at byte by byte, so a wrong byte before it wins: E0 80 is
    // malformed, while E2 95 is incomplete.
    if (i >= s.size()) return {Kind::kIncomplete, 0, i};
    const std::uint8_t b = byte(i);
    const std::uint8_t lo = i == 1 ? low : 0x80;
    const std::uint8_t hi = i == 1 ? high : 0xBF;
    // The offending byte is not counted, so a caller can go on from it: E2 41 gives length 1 and
    // leaves 41 to be read as a letter.
    if (b < lo || b > hi) return {Kind::kMalformed, 0, i};
    c = (c << 6) | (b & 0x3F);
  }
  return {Kind::kChar, c, count};
}

namespace {

// Each byte's character in UTF-8, made once: its length, then its bytes.
struct Utf8Of {
  // Four places are enough: kTable holds 16-bit values, which take at most three bytes in UTF-8,
  // and the first place is the length.
  std::array<std::array<char, 4>, 256> bytes{};
};

const Utf8Of& utf8_of() {
  static const Utf8Of table = [] {
    Utf8Of t;
    for (int b = 0; b < 256; ++b) {
      std::string one;
      append_utf8(one, kTable[b]);
      t.bytes[b][0] = static_cast<char>(one.size());
      for (std::size_t i = 0; i < one.size(); ++i) t.bytes[b][i + 1] = one[i];
    }
    return t;
  }();
  return table;
}

}  // namespace

std::string cp437_to_utf8(std::string_view bytes) {
  const Utf8Of& table = utf8_of();
  std::string out;
  // Only a first guess at the size; a run of frame characters takes three bytes each and makes the
  // string grow.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    // char may be signed, so without the cast a byte from 0x80 up could become a negative index.
    const std::array<char, 4>& u = table.bytes[static_cast<std::uint8_t>(c)];
    out.append(u.data() + 1, static_cast<std::size_t>(u[0]));
  }
  return out;
}

void append_cp437_as_utf8(std::string& out, std::uint8_t byte) {
  const std::array<char, 4>& u = utf8_of().bytes[byte];
  out.append(u.data() + 1, static_cast<std::size_t>(u[0]));
}

namespace {

// Whether `text` is well-formed UTF-8 with a character beyond ASCII.
bool beyond_ascii_utf8(std::string_view text) {
  // Plain ASCII ends with this still false; the caller's byte-by-byte path then copies it
  // unchanged.
  bool beyond = false;
  while (!text.empty()) {
    const Utf8Char u = decode_utf8(text);
    if (u.kind != Utf8Char::Kind::kChar) return false;
    beyond = beyond || u.code >= 0x80;
    text.remove_prefix(u.length);
  }
  return beyond;
}

}  // namespace

std::string text_as_utf8(std::string_view text) {
  // Valid UTF-8 wins over the code page where bytes could be either: C3 BC stays ü and is not read
  // as ├╝.
  if (beyond_ascii_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // ASCII must not go through the table, which has glyphs for control codes: a line feed would
    // come out as ◙.
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      append_utf8(out, cp437_to_unicode(byte));
    }
  }
  return out;
}

char32_t cp437_capital(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - (U'a' - U'A');
  switch (c) {
    case U'\u00e7':  // ç Ç
    case U'\u00fc':  // ü Ü
    case U'\u00e9':  // é É
    case U'\u00e4':  // ä Ä
    case U'\u00e5':  // å Å
    case U'\u00e6':  // æ Æ
    case U'\u00f6':  // ö Ö
    case U'\u00f1':  // ñ Ñ
      // In each of these pairs the capital lies 0x20 below the small letter, as U+00C9 does below
      // U+00E9. A letter may join the list only if that holds for it too.
      return c - 0x20;
    default:
      return c;
  }
}

}  // namespace platform
