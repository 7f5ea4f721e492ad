/*
 * Turns the bytes of a GEDCOM file into trees of lines, one tree per level 0 record, and reads the
 * date values found in them. The bytes are first brought to UTF-8, the character set being chosen
 * from the bytes and the header together; the text is then cut into lines, each line is parsed
 * alone, and a builder hangs it under the open line one level up. A finished record goes to the
 * caller's sink when the next level 0 line arrives or the text ends, so a large file need not be
 * held as a whole. Trouble with single lines is added to a capped list of problems and reading
 * goes on; a file that does not open with HEAD is refused. Dates are read separately, on request,
 * from a value string.
 */
#include "gedcom/gedcom_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "family/family_dates.h"
#include "family/family_files.h"
#include "platform/cp437.h"

namespace gedcom {

// Looks at the direct children alone and gives the first whose tag matches exactly, capitals
// included; later ones with the same tag are passed over. The pointer leads into `children`, so it
// is void once that vector grows or the line is moved.
const GedcomLine* GedcomLine::child(std::string_view wanted) const {
  for (const GedcomLine& c : children)
    if (c.tag == wanted) return &c;
  return nullptr;
}

namespace {

// Past this many, problems are counted and one closing line says how many
// more there were, so that a file of garbage cannot grow the list without
// bound.
constexpr std::size_t kMostProblems = 1000;
// The deepest level the standard's two-digit level numbers reach.
constexpr int kDeepestLevel = 99;
constexpr char32_t kReplacement = 0xFFFD;

// ---------------------------------------------------------------------------
// Character sets

// The length of the well-formed UTF-8 sequence at s[at] (1 for an ASCII
// byte), or 0 when the bytes there are not one: overlong forms, surrogates,
// code points past U+10FFFF and cut sequences are refused.
std::size_t utf8_length(std::string_view s, std::size_t at) {
  // A plain char may be signed, in which case 0xC3 would compare as a negative number; the ranges
  // below need it as 0 to 255.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(at);
  if (b < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  // 0xC0 and 0xC1 are left out because they could begin nothing but overlong forms of ASCII
  // characters.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    // After 0xE0 a second byte under 0xA0 would spell a code point below U+0800, which has a
    // shorter form. After 0xED one above 0x9F would spell a surrogate, U+D800 to U+DFFF.
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    // The same two limits for four bytes: below 0x90 after 0xF0 the code point would fit in three
    // bytes, and above 0x8F after 0xF4 it would pass U+10FFFF.
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the bytes that follow are read: a sequence cut off by the end of the text
  // would otherwise be read past it. `at` has to be inside the string, so the subtraction cannot
  // wrap.
  if (s.size() - at < n) return 0;
  if (byte(at + 1) < lo || byte(at + 1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  return n;
}

struct Utf8Scan {
  bool high = false;       // a byte of 0x80 or above
  bool valid = true;       // every byte is part of a well-formed sequence
  bool multibyte = false;  // at least one well-formed multi-byte sequence
};

// Gathers in one pass what decode needs to weigh the header's claim against the bytes. A fault
// does not stop the scan, so a text can be both invalid and multibyte: that pair tells damaged
// UTF-8 from text in an 8-bit set.
Utf8Scan scan_utf8(std::string_view s) {
  Utf8Scan scan;
  for (std::size_t i = 0; i < s.size();) {
    // Runs of ASCII, the bulk of any file, eight bytes at a time.
    while (s.size() - i >= 8) {
      std::uint64_t word;
      // Copying into the word avoids an unaligned read. The mask picks the top bit of each of the
      // eight bytes, so the byte order of the machine does not matter.
      std::memcpy(&word, s.data() + i, 8);
      if (word & 0x8080808080808080u) break;
      i += 8;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    if (i == s.size()) break;
    const std::size_t n = utf8_length(s, i);
    if (static_cast<unsigned char>(s[i]) >= 0x80) scan.high = true;
    if (n == 0) {
      scan.valid = false;
      // Steps over one byte, not a presumed sequence, so that a well-formed sequence starting
      // right after the faulty byte is still found.
      ++i;
    } else {
      if (n > 1) scan.multibyte = true;
      i += n;
    }
  }
  return scan;
}

// Windows-1252: 0x80–0x9F as the code page has them (its five holes as
// U+FFFD), 0xA0–0xFF as Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Outside 0x80 to 0x9F the byte is its own code point. Inside, 0x93 takes entry 0x13 (19) of the
// table and gives U+201C, the left double quotation mark.
char32_t windows_1252(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kWindows1252High[b - 0x80];
  return b;
}

// Valid UTF-8 as it stands; every byte that is not part of a well-formed
// sequence read as Windows-1252. `bad` counts those bytes.
std::string utf8_or_1252(std::string_view s, long* bad) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = utf8_length(s, i);
    if (n == 0) {
      platform::append_utf8(out, windows_1252(static_cast<unsigned char>(s[i])));
      ++*bad;
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

// Code page 437 (a DOS program's "IBMPC"): its letters above 0x7F, the
// bytes below as ASCII.
std::string from_cp437(std::string_view s) {
  std::string out;
  // A character above 0x7F takes two or three bytes in UTF-8, so a quarter is set aside for
  // growth. It is an estimate: a text that needs more just makes the string grow.
  out.reserve(s.size() + s.size() / 4);
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    // The lower half is not sent through the code page, which keeps CR, LF and tab as the control
    // characters the line splitter looks for.
    platform::append_utf8(out, b < 0x80 ? char32_t{b} : platform::cp437_to_unicode(b));
  }
  return out;
}

std::string from_1252(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (char c : s) platform::append_utf8(out, windows_1252(static_cast<unsigned char>(c)));
  return out;
}

// UTF-16 without its mark. An unpaired surrogate becomes U+FFFD and counts
// in `bad`, as does an odd byte at the end.
std::string from_utf16(std::string_view s, bool big_endian, long* bad) {
  std::string out;
  out.reserve(s.size());
  const auto unit = [&](std::size_t i) -> char32_t {
    // Reads two bytes, so `i + 1` has to be inside the text; each of the two calls below has a
    // bound that ensures it.
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  std::size_t i = 0;
  for (; i + 1 < s.size(); i += 2) {
    const char32_t u = unit(i);
    // A pair needs four bytes. With fewer left, a high surrogate falls through to the unpaired
    // case.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
      const char32_t v = unit(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        // Each half brings ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        platform::append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        // Skips the low half; the loop's own step skips the high one.
        i += 2;
        continue;
      }
    }
    // Uses up this one unit. The unit after an unpaired high surrogate is read afresh on the next
    // turn, so an ordinary letter there is kept.
    if (u >= 0xD800 && u <= 0xDFFF) {
      platform::append_utf8(out, kReplacement);
      ++*bad;
    } else {
      platform::append_utf8(out, u);
    }
  }
  if (i < s.size()) ++*bad;
  return out;
}

// ANSEL (ANSI/NISO Z39.47) with the additions the GEDCOM standard makes to
// it (0xBE, 0xBF, 0xCD–0xCF, 0xFC). 0xA1–0xDF are spacing characters, 0 a
// byte the set leaves undefined; 0xE0–0xFE are combining marks, written
// before the letter they modify.
constexpr std::array<char16_t, 63> kAnselSpacing = {
    // 0xA1–0xAF
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0,
    0x01AF, 0x02BC, 0,
    // 0xB0–0xBF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, 0x0131, 0x00A3, 0x00F0, 0,
    0x01A1, 0x01B0, 0x25A1, 0x25A0,
    // 0xC0–0xCF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, 0x20AC, 0, 0, 0, 0, 0x0065,
    0x006F, 0x00DF,
    // 0xD0–0xDF
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Indexed by the byte less 0xE0, and in step with the range test in from_ansel. The 0 stands at
// 0xFD, which from_ansel reports as undefined instead of holding it as a mark.
constexpr std::array<char16_t, 31> kAnselMarks = {
    // 0xE0–0xEF
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A, 0xFE20,
    0xFE21, 0x0315, 0x030B, 0x0310,
    // 0xF0–0xFE
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23,
    0x0338, 0, 0x0313};

// The precomposed Latin letters: a letter and one combining mark, and the
// one character they compose to (sorted by letter, then mark). A letter
// with two marks composes in two steps (u, diaeresis: ü; ü, macron: ǖ).
struct Composition {
  // Sixteen bits are enough since each value in the table lies below U+10000. No entry composes to
  // 0, which leaves 0 free as compose's "no such letter".
  char16_t base, mark, composed;
};
// New entries have to go in at their sorted place: compose finds them by binary search, and one
// out of order can be missed without any sign of it.
constexpr Composition kCompositions[] = {
    {0x0041, 0x0300, 0x00C0}, {0x0041, 0x0301, 0x00C1}, {0x0041, 0x0302, 0x00C2},
    {0x0041, 0x0303, 0x00C3}, {0x0041, 0x0304, 0x0100}, {0x0041, 0x0306, 0x0102},
    {0x0041, 0x0307, 0x0226}, {0x0041, 0x0308, 0x00C4}, {0x0041, 0x0309, 0x1EA2},
    {0x0041, 0x030A, 0x00C5}, {0x0041, 0x030C, 0x01CD}, {0x0041, 0x030F, 0x0200},
    {0x0041, 0x0311, 0x0202}, {0x0041, 0x0323, 0x1EA0}, {0x0041, 0x0325, 0x1E00},
    {0x0041, 0x0328, 0x0104}, {0x0042, 0x0307, 0x1E02}, {0x0042, 0x0323, 0x1E04},
    {0x0042, 0x0331, 0x1E06}, {0x0043, 0x0301, 0x0106}, {0x0043, 0x0302, 0x0108},
    {0x0043, 0x0307, 0x010A}, {0x0043, 0x030C, 0x010C}, {0x0043, 0x0327, 0x00C7},
    {0x0044, 0x0307, 0x1E0A}, {0x0044, 0x030C, 0x010E}, {0x0044, 0x0323, 0x1E0C},
    {0x0044, 0x0327, 0x1E10}, {0x0044, 0x032D, 0x1E12}, {0x0044, 0x0331, 0x1E0E},
    {0x0045, 0x0300, 0x00C8}, {0x0045, 0x0301, 0x00C9}, {0x0045, 0x0302, 0x00CA},
    {0x0045, 0x0303, 0x1EBC}, {0x0045, 0x0304, 0x0112}, {0x0045, 0x0306, 0x0114},
    {0x0045, 0x0307, 0x0116}, {0x0045, 0x0308, 0x00CB}, {0x0045, 0x0309, 0x1EBA},
    {0x0045, 0x030C, 0x011A}, {0x0045, 0x030F, 0x0204}, {0x0045, 0x0311, 0x0206},
    {0x0045, 0x0323, 0x1EB8}, {0x0045, 0x0327, 0x0228}, {0x0045, 0x0328, 0x0118},
    {0x0045, 0x032D, 0x1E18}, {0x0045, 0x0330, 0x1E1A}, {0x0046, 0x0307, 0x1E1E},
    {0x0047, 0x0301, 0x01F4}, {0x0047, 0x0302, 0x011C}, {0x0047, 0x0304, 0x1E20},
    {0x0047, 0x0306, 0x011E}, {0x0047, 0x0307, 0x0120}, {0x0047, 0x030C, 0x01E6},
    {0x0047, 0x0327, 0x0122}, {0x0048, 0x0302, 0x0124}, {0x0048, 0x0307, 0x1E22},
    {0x0048, 0x0308, 0x1E26}, {0x0048, 0x030C, 0x021E}, {0x0048, 0x0323, 0x1E24},
    {0x0048, 0x0327, 0x1E28}, {0x0048, 0x032E, 0x1E2A}, {0x0049, 0x0300, 0x00CC},
    {0x0049, 0x0301, 0x00CD}, {0x0049, 0x0302, 0x00CE}, {0x0049, 0x0303, 0x0128},
    {0x0049, 0x0304, 0x012A}, {0x0049, 0x0306, 0x012C}, {0x0049, 0x0307, 0x0130},
    {0x0049, 0x0308, 0x00CF}, {0x0049, 0x0309, 0x1EC8}, {0x0049, 0x030C, 0x01CF},
    {0x0049, 0x030F, 0x0208}, {0x0049, 0x0311, 0x020A}, {0x0049, 0x0323, 0x1ECA},
    {0x0049, 0x0328, 0x012E}, {0x0049, 0x0330, 0x1E2C}, {0x004A, 0x0302, 0x0134},
    {0x004B, 0x0301, 0x1E30}, {0x004B, 0x030C, 0x01E8}, {0x004B, 0x0323, 0x1E32},
    {0x004B, 0x0327, 0x0136}, {0x004B, 0x0331, 0x1E34}, {0x004C, 0x0301, 0x0139},
    {0x004C, 0x030C, 0x013D}, {0x004C, 0x0323, 0x1E36}, {0x004C, 0x0327, 0x013B},
    {0x004C, 0x032D, 0x1E3C}, {0x004C, 0x0331, 0x1E3A}, {0x004D, 0x0301, 0x1E3E},
    {0x004D, 0x0307, 0x1E40}, {0x004D, 0x0323, 0x1E42}, {0x004E, 0x0300, 0x01F8},
    {0x004E, 0x0301, 0x0143}, {0x004E, 0x0303, 0x00D1}, {0x004E, 0x0307, 0x1E44},
    {0x004E, 0x030C, 0x0147}, {0x004E, 0x0323, 0x1E46}, {0x004E, 0x0327, 0x0145},
    {0x004E, 0x032D, 0x1E4A}, {0x004E, 0x0331, 0x1E48}, {0x004F, 0x0300, 0x00D2},
    {0x004F, 0x0301, 0x00D3}, {0x004F, 0x0302, 0x00D4}, {0x004F, 0x0303, 0x00D5},
    {0x004F, 0x0304, 0x014C}, {0x004F, 0x0306, 0x014E}, {0x004F, 0x0307, 0x022E},
    {0x004F, 0x0308, 0x00D6}, {0x004F, 0x0309, 0x1ECE}, {0x004F, 0x030B, 0x0150},
    {0x004F, 0x030C, 0x01D1}, {0x004F, 0x030F, 0x020C}, {0x004F, 0x0311, 0x020E},
    {0x004F, 0x031B, 0x01A0}, {0x004F, 0x0323, 0x1ECC}, {0x004F, 0x0328, 0x01EA},
    {0x0050, 0x0301, 0x1E54}, {0x0050, 0x0307, 0x1E56}, {0x0052, 0x0301, 0x0154},
    {0x0052, 0x0307, 0x1E58}, {0x0052, 0x030C, 0x0158}, {0x0052, 0x030F, 0x0210},
    {0x0052, 0x0311, 0x0212}, {0x0052, 0x0323, 0x1E5A}, {0x0052, 0x0327, 0x0156},
    {0x0052, 0x0331, 0x1E5E}, {0x0053, 0x0301, 0x015A}, {0x0053, 0x0302, 0x015C},
    {0x0053, 0x0307, 0x1E60}, {0x0053, 0x030C, 0x0160}, {0x0053, 0x0323, 0x1E62},
    {0x0053, 0x0326, 0x0218}, {0x0053, 0x0327, 0x015E}, {0x0054, 0x0307, 0x1E6A},
    {0x0054, 0x030C, 0x0164}, {0x0054, 0x0323, 0x1E6C}, {0x0054, 0x0326, 0x021A},
    {0x0054, 0x0327, 0x0162}, {0x0054, 0x032D, 0x1E70}, {0x0054, 0x0331, 0x1E6E},
    {0x0055, 0x0300, 0x00D9}, {0x0055, 0x0301, 0x00DA}, {0x0055, 0x0302, 0x00DB},
    {0x0055, 0x0303, 0x0168}, {0x0055, 0x0304, 0x016A}, {0x0055, 0x0306, 0x016C},
    {0x0055, 0x0308, 0x00DC}, {0x0055, 0x0309, 0x1EE6}, {0x0055, 0x030A, 0x016E},
    {0x0055, 0x030B, 0x0170}, {0x0055, 0x030C, 0x01D3}, {0x0055, 0x030F, 0x0214},
    {0x0055, 0x0311, 0x0216}, {0x0055, 0x031B, 0x01AF}, {0x0055, 0x0323, 0x1EE4},
    {0x0055, 0x0324, 0x1E72}, {0x0055, 0x0328, 0x0172}, {0x0055, 0x032D, 0x1E76},
    {0x0055, 0x0330, 0x1E74}, {0x0056, 0x0303, 0x1E7C}, {0x0056, 0x0323, 0x1E7E},
    {0x0057, 0x0300, 0x1E80}, {0x0057, 0x0301, 0x1E82}, {0x0057, 0x0302, 0x0174},
    {0x0057, 0x0307, 0x1E86}, {0x0057, 0x0308, 0x1E84}, {0x0057, 0x0323, 0x1E88},
    {0x0058, 0x0307, 0x1E8A}, {0x0058, 0x0308, 0x1E8C}, {0x0059, 0x0300, 0x1EF2},
    {0x0059, 0x0301, 0x00DD}, {0x0059, 0x0302, 0x0176}, {0x0059, 0x0303, 0x1EF8},
    {0x0059, 0x0304, 0x0232}, {0x0059, 0x0307, 0x1E8E}, {0x0059, 0x0308, 0x0178},
    {0x0059, 0x0309, 0x1EF6}, {0x0059, 0x0323, 0x1EF4}, {0x005A, 0x0301, 0x0179},
    {0x005A, 0x0302, 0x1E90}, {0x005A, 0x0307, 0x017B}, {0x005A, 0x030C, 0x017D},
    {0x005A, 0x0323, 0x1E92}, {0x005A, 0x0331, 0x1E94}, {0x0061, 0x0300, 0x00E0},
    {0x0061, 0x0301, 0x00E1}, {0x0061, 0x0302, 0x00E2}, {0x0061, 0x0303, 0x00E3},
    {0x0061, 0x0304, 0x0101}, {0x0061, 0x0306, 0x0103}, {0x0061, 0x0307, 0x0227},
    {0x0061, 0x0308, 0x00E4}, {0x0061, 0x0309, 0x1EA3}, {0x0061, 0x030A, 0x00E5},
    {0x0061, 0x030C, 0x01CE}, {0x0061, 0x030F, 0x0201}, {0x0061, 0x0311, 0x0203},
    {0x0061, 0x0323, 0x1EA1}, {0x0061, 0x0325, 0x1E01}, {0x0061, 0x0328, 0x0105},
    {0x0062, 0x0307, 0x1E03}, {0x0062, 0x0323, 0x1E05}, {0x0062, 0x0331, 0x1E07},
    {0x0063, 0x0301, 0x0107}, {0x0063, 0x0302, 0x0109}, {0x0063, 0x0307, 0x010B},
    {0x0063, 0x030C, 0x010D}, {0x0063, 0x0327, 0x00E7}, {0x0064, 0x0307, 0x1E0B},
    {0x0064, 0x030C, 0x010F}, {0x0064, 0x0323, 0x1E0D}, {0x0064, 0x0327, 0x1E11},
    {0x0064, 0x032D, 0x1E13}, {0x0064, 0x0331, 0x1E0F}, {0x0065, 0x0300, 0x00E8},
    {0x0065, 0x0301, 0x00E9}, {0x0065, 0x0302, 0x00EA}, {0x0065, 0x0303, 0x1EBD},
    {0x0065, 0x0304, 0x0113}, {0x0065, 0x0306, 0x0115}, {0x0065, 0x0307, 0x0117},
    {0x0065, 0x0308, 0x00EB}, {0x0065, 0x0309, 0x1EBB}, {0x0065, 0x030C, 0x011B},
    {0x0065, 0x030F, 0x0205}, {0x0065, 0x0311, 0x0207}, {0x0065, 0x0323, 0x1EB9},
    {0x0065, 0x0327, 0x0229}, {0x0065, 0x0328, 0x0119}, {0x0065, 0x032D, 0x1E19},
    {0x0065, 0x0330, 0x1E1B}, {0x0066, 0x0307, 0x1E1F}, {0x0067, 0x0301, 0x01F5},
    {0x0067, 0x0302, 0x011D}, {0x0067, 0x0304, 0x1E21}, {0x0067, 0x0306, 0x011F},
    {0x0067, 0x0307, 0x0121}, {0x0067, 0x030C, 0x01E7}, {0x0067, 0x0327, 0x0123},
    {0x0068, 0x0302, 0x0125}, {0x0068, 0x0307, 0x1E23}, {0x0068, 0x0308, 0x1E27},
    {0x0068, 0x030C, 0x021F}, {0x0068, 0x0323, 0x1E25}, {0x0068, 0x0327, 0x1E29},
    {0x0068, 0x032E, 0x1E2B}, {0x0068, 0x0331, 0x1E96}, {0x0069, 0x0300, 0x00EC},
    {0x0069, 0x0301, 0x00ED}, {0x0069, 0x0302, 0x00EE}, {0x0069, 0x0303, 0x0129},
    {0x0069, 0x0304, 0x012B}, {0x0069, 0x0306, 0x012D}, {0x0069, 0x0308, 0x00EF},
    {0x0069, 0x0309, 0x1EC9}, {0x0069, 0x030C, 0x01D0}, {0x0069, 0x030F, 0x0209},
    {0x0069, 0x0311, 0x020B}, {0x0069, 0x0323, 0x1ECB}, {0x0069, 0x0328, 0x012F},
    {0x0069, 0x0330, 0x1E2D}, {0x006A, 0x0302, 0x0135}, {0x006A, 0x030C, 0x01F0},
    {0x006B, 0x0301, 0x1E31}, {0x006B, 0x030C, 0x01E9}, {0x006B, 0x0323, 0x1E33},
    {0x006B, 0x0327, 0x0137}, {0x006B, 0x0331, 0x1E35}, {0x006C, 0x0301, 0x013A},
    {0x006C, 0x030C, 0x013E}, {0x006C, 0x0323, 0x1E37}, {0x006C, 0x0327, 0x013C},
    {0x006C, 0x032D, 0x1E3D}, {0x006C, 0x0331, 0x1E3B}, {0x006D, 0x0301, 0x1E3F},
    {0x006D, 0x0307, 0x1E41}, {0x006D, 0x0323, 0x1E43}, {0x006E, 0x0300, 0x01F9},
    {0x006E, 0x0301, 0x0144}, {0x006E, 0x0303, 0x00F1}, {0x006E, 0x0307, 0x1E45},
    {0x006E, 0x030C, 0x0148}, {0x006E, 0x0323, 0x1E47}, {0x006E, 0x0327, 0x0146},
    {0x006E, 0x032D, 0x1E4B}, {0x006E, 0x0331, 0x1E49}, {0x006F, 0x0300, 0x00F2},
    {0x006F, 0x0301, 0x00F3}, {0x006F, 0x0302, 0x00F4}, {0x006F, 0x0303, 0x00F5},
    {0x006F, 0x0304, 0x014D}, {0x006F, 0x0306, 0x014F}, {0x006F, 0x0307, 0x022F},
    {0x006F, 0x0308, 0x00F6}, {0x006F, 0x0309, 0x1ECF}, {0x006F, 0x030B, 0x0151},
    {0x006F, 0x030C, 0x01D2}, {0x006F, 0x030F, 0x020D}, {0x006F, 0x0311, 0x020F},
    {0x006F, 0x031B, 0x01A1}, {0x006F, 0x0323, 0x1ECD}, {0x006F, 0x0328, 0x01EB},
    {0x0070, 0x0301, 0x1E55}, {0x0070, 0x0307, 0x1E57}, {0x0072, 0x0301, 0x0155},
    {0x0072, 0x0307, 0x1E59}, {0x0072, 0x030C, 0x0159}, {0x0072, 0x030F, 0x0211},
    {0x0072, 0x0311, 0x0213}, {0x0072, 0x0323, 0x1E5B}, {0x0072, 0x0327, 0x0157},
    {0x0072, 0x0331, 0x1E5F}, {0x0073, 0x0301, 0x015B}, {0x0073, 0x0302, 0x015D},
    {0x0073, 0x0307, 0x1E61}, {0x0073, 0x030C, 0x0161}, {0x0073, 0x0323, 0x1E63},
    {0x0073, 0x0326, 0x0219}, {0x0073, 0x0327, 0x015F}, {0x0074, 0x0307, 0x1E6B},
    {0x0074, 0x0308, 0x1E97}, {0x0074, 0x030C, 0x0165}, {0x0074, 0x0323, 0x1E6D},
    {0x0074, 0x0326, 0x021B}, {0x0074, 0x0327, 0x0163}, {0x0074, 0x032D, 0x1E71},
    {0x0074, 0x0331, 0x1E6F}, {0x0075, 0x0300, 0x00F9}, {0x0075, 0x0301, 0x00FA},
    {0x0075, 0x0302, 0x00FB}, {0x0075, 0x0303, 0x0169}, {0x0075, 0x0304, 0x016B},
    {0x0075, 0x0306, 0x016D}, {0x0075, 0x0308, 0x00FC}, {0x0075, 0x0309, 0x1EE7},
    {0x0075, 0x030A, 0x016F}, {0x0075, 0x030B, 0x0171}, {0x0075, 0x030C, 0x01D4},
    {0x0075, 0x030F, 0x0215}, {0x0075, 0x0311, 0x0217}, {0x0075, 0x031B, 0x01B0},
    {0x0075, 0x0323, 0x1EE5}, {0x0075, 0x0324, 0x1E73}, {0x0075, 0x0328, 0x0173},
    {0x0075, 0x032D, 0x1E77}, {0x0075, 0x0330, 0x1E75}, {0x0076, 0x0303, 0x1E7D},
    {0x0076, 0x0323, 0x1E7F}, {0x0077, 0x0300, 0x1E81}, {0x0077, 0x0301, 0x1E83},
    {0x0077, 0x0302, 0x0175}, {0x0077, 0x0307, 0x1E87}, {0x0077, 0x0308, 0x1E85},
    {0x0077, 0x030A, 0x1E98}, {0x0077, 0x0323, 0x1E89}, {0x0078, 0x0307, 0x1E8B},
    {0x0078, 0x0308, 0x1E8D}, {0x0079, 0x0300, 0x1EF3}, {0x0079, 0x0301, 0x00FD},
    {0x0079, 0x0302, 0x0177}, {0x0079, 0x0303, 0x1EF9}, {0x0079, 0x0304, 0x0233},
    {0x0079, 0x0307, 0x1E8F}, {0x0079, 0x0308, 0x00FF}, {0x0079, 0x0309, 0x1EF7},
    {0x0079, 0x030A, 0x1E99}, {0x0079, 0x0323, 0x1EF5}, {0x007A, 0x0301, 0x017A},
    {0x007A, 0x0302, 0x1E91}, {0x007A, 0x0307, 0x017C}, {0x007A, 0x030C, 0x017E},
    {0x007A, 0x0323, 0x1E93}, {0x007A, 0x0331, 0x1E95}, {0x00C2, 0x0300, 0x1EA6},
    {0x00C2, 0x0301, 0x1EA4}, {0x00C2, 0x0303, 0x1EAA}, {0x00C2, 0x0309, 0x1EA8},
    {0x00C4, 0x0304, 0x01DE}, {0x00C5, 0x0301, 0x01FA}, {0x00C6, 0x0301, 0x01FC},
    {0x00C6, 0x0304, 0x01E2}, {0x00C7, 0x0301, 0x1E08}, {0x00CA, 0x0300, 0x1EC0},
    {0x00CA, 0x0301, 0x1EBE}, {0x00CA, 0x0303, 0x1EC4}, {0x00CA, 0x0309, 0x1EC2},
    {0x00CF, 0x0301, 0x1E2E}, {0x00D4, 0x0300, 0x1ED2}, {0x00D4, 0x0301, 0x1ED0},
    {0x00D4, 0x0303, 0x1ED6}, {0x00D4, 0x0309, 0x1ED4}, {0x00D5, 0x0301, 0x1E4C},
    {0x00D5, 0x0304, 0x022C}, {0x00D5, 0x0308, 0x1E4E}, {0x00D6, 0x0304, 0x022A},
    {0x00D8, 0x0301, 0x01FE}, {0x00DC, 0x0300, 0x01DB}, {0x00DC, 0x0301, 0x01D7},
    {0x00DC, 0x0304, 0x01D5}, {0x00DC, 0x030C, 0x01D9}, {0x00E2, 0x0300, 0x1EA7},
    {0x00E2, 0x0301, 0x1EA5}, {0x00E2, 0x0303, 0x1EAB}, {0x00E2, 0x0309, 0x1EA9},
    {0x00E4, 0x0304, 0x01DF}, {0x00E5, 0x0301, 0x01FB}, {0x00E6, 0x0301, 0x01FD},
    {0x00E6, 0x0304, 0x01E3}, {0x00E7, 0x0301, 0x1E09}, {0x00EA, 0x0300, 0x1EC1},
    {0x00EA, 0x0301, 0x1EBF}, {0x00EA, 0x0303, 0x1EC5}, {0x00EA, 0x0309, 0x1EC3},
    {0x00EF, 0x0301, 0x1E2F}, {0x00F4, 0x0300, 0x1ED3}, {0x00F4, 0x0301, 0x1ED1},
    {0x00F4, 0x0303, 0x1ED7}, {0x00F4, 0x0309, 0x1ED5}, {0x00F5, 0x0301, 0x1E4D},
    {0x00F5, 0x0304, 0x022D}, {0x00F5, 0x0308, 0x1E4F}, {0x00F6, 0x0304, 0x022B},
    {0x00F8, 0x0301, 0x01FF}, {0x00FC, 0x0300, 0x01DC}, {0x00FC, 0x0301, 0x01D8},
    {0x00FC, 0x0304, 0x01D6}, {0x00FC, 0x030C, 0x01DA}, {0x0102, 0x0300, 0x1EB0},
    {0x0102, 0x0301, 0x1EAE}, {0x0102, 0x0303, 0x1EB4}, {0x0102, 0x0309, 0x1EB2},
    {0x0103, 0x0300, 0x1EB1}, {0x0103, 0x0301, 0x1EAF}, {0x0103, 0x0303, 0x1EB5},
    {0x0103, 0x0309, 0x1EB3}, {0x0112, 0x0300, 0x1E14}, {0x0112, 0x0301, 0x1E16},
    {0x0113, 0x0300, 0x1E15}, {0x0113, 0x0301, 0x1E17}, {0x014C, 0x0300, 0x1E50},
    {0x014C, 0x0301, 0x1E52}, {0x014D, 0x0300, 0x1E51}, {0x014D, 0x0301, 0x1E53},
    {0x015A, 0x0307, 0x1E64}, {0x015B, 0x0307, 0x1E65}, {0x0160, 0x0307, 0x1E66},
    {0x0161, 0x0307, 0x1E67}, {0x0168, 0x0301, 0x1E78}, {0x0169, 0x0301, 0x1E79},
    {0x016A, 0x0308, 0x1E7A}, {0x016B, 0x0308, 0x1E7B}, {0x017F, 0x0307, 0x1E9B},
    {0x01A0, 0x0300, 0x1EDC}, {0x01A0, 0x0301, 0x1EDA}, {0x01A0, 0x0303, 0x1EE0},
    {0x01A0, 0x0309, 0x1EDE}, {0x01A0, 0x0323, 0x1EE2}, {0x01A1, 0x0300, 0x1EDD},
    {0x01A1, 0x0301, 0x1EDB}, {0x01A1, 0x0303, 0x1EE1}, {0x01A1, 0x0309, 0x1EDF},
    {0x01A1, 0x0323, 0x1EE3}, {0x01AF, 0x0300, 0x1EEA}, {0x01AF, 0x0301, 0x1EE8},
    {0x01AF, 0x0303, 0x1EEE}, {0x01AF, 0x0309, 0x1EEC}, {0x01AF, 0x0323, 0x1EF0},
    {0x01B0, 0x0300, 0x1EEB}, {0x01B0, 0x0301, 0x1EE9}, {0x01B0, 0x0303, 0x1EEF},
    {0x01B0, 0x0309, 0x1EED}, {0x01B0, 0x0323, 0x1EF1}, {0x01B7, 0x030C, 0x01EE},
    {0x01EA, 0x0304, 0x01EC}, {0x01EB, 0x0304, 0x01ED}, {0x0226, 0x0304, 0x01E0},
    {0x0227, 0x0304, 0x01E1}, {0x0228, 0x0306, 0x1E1C}, {0x0229, 0x0306, 0x1E1D},
    {0x022E, 0x0304, 0x0230}, {0x022F, 0x0304, 0x0231}, {0x0292, 0x030C, 0x01EF},
    {0x1E36, 0x0304, 0x1E38}, {0x1E37, 0x0304, 0x1E39}, {0x1E5A, 0x0304, 0x1E5C},
    {0x1E5B, 0x0304, 0x1E5D}, {0x1E62, 0x0307, 0x1E68}, {0x1E63, 0x0307, 0x1E69},
    {0x1EA0, 0x0302, 0x1EAC}, {0x1EA0, 0x0306, 0x1EB6}, {0x1EA1, 0x0302, 0x1EAD},
    {0x1EA1, 0x0306, 0x1EB7}, {0x1EB8, 0x0302, 0x1EC6}, {0x1EB9, 0x0302, 0x1EC7},
    {0x1ECC, 0x0302, 0x1ED8}, {0x1ECD, 0x0302, 0x1ED9},
};

// Gives the precomposed letter for one letter and one mark, or 0 when the table has none: e with
// U+0301 gives U+00E9, q with U+0301 gives 0.
char32_t compose(char32_t base, char32_t mark) {
  const auto* end = std::end(kCompositions);
  const auto* at = std::lower_bound(std::begin(kCompositions), end, std::pair{base, mark},
                                    [](const Composition& c, std::pair<char32_t, char32_t> key) {
                                      return std::pair<char32_t, char32_t>{c.base, c.mark} < key;
                                    });
  // lower_bound stops at the first entry not below the key, which may be a different pair or the
  // end of the table, so a hit has to be confirmed.
  if (at != end && at->base == base && at->mark == mark) return at->composed;
  return 0;
}

// ANSEL into UTF-8: the marks before a character follow it, composed with it
// where a precomposed letter exists. `bad` counts undefined bytes (each one
// U+FFFD).
std::string from_ansel(std::string_view s, long* bad) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  // The marks read since the last character, in the order of the file, waiting for the letter they
  // belong to.
  std::vector<char32_t> marks;
  const auto put_marks = [&] {
    for (char32_t m : marks) platform::append_utf8(out, m);
    marks.clear();
  };
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xE0 && b <= 0xFE && kAnselMarks[b - 0xE0] != 0) {
      marks.push_back(kAnselMarks[b - 0xE0]);
      continue;
    }
    char32_t cp = b;
    // Marks already waiting stay in the list, so they pass over the marker to the next letter.
    if (b == 0x88 || b == 0x89) continue;  // the non-sorting markers: no text
    // The two joiners GEDCOM places among the control bytes: zero width joiner and zero width
    // non-joiner. They are taken out before the range test below, which would count them as
    // undefined.
    if (b == 0x8D) {
      cp = 0x200D;
    } else if (b == 0x8E) {
      cp = 0x200C;
    } else if (b >= 0x80 && b < 0xA1) {
      cp = kReplacement;
      ++*bad;
    } else if (b >= 0xA1 && b <= 0xDF) {
      cp = kAnselSpacing[b - 0xA1];
      if (cp == 0) {
        cp = kReplacement;
        ++*bad;
      }
    } else if (b >= 0xE0) {
      cp = kReplacement;
      ++*bad;
    }
    if (cp == '\r' || cp == '\n') {
      // Written ahead of the line break. After it, the mark would stand before the next line's
      // level number and parse_line would refuse that line.
      put_marks();  // a mark at the end of a line modifies nothing
      platform::append_utf8(out, cp);
      continue;
    }
    // Marks are folded in one by one, each onto the result of the last. The bytes E8 E5 75 go from
    // u to U+00FC to U+01D6, while E5 E8 75 go through U+016B to U+1E7B: the order of the marks
    // decides the letter.
    std::size_t m = 0;
    for (; m < marks.size(); ++m) {
      const char32_t composed = compose(cp, marks[m]);
      // The first mark that does not compose ends the folding. It and those after it are written
      // behind the letter as combining characters, so their order is kept.
      if (composed == 0) break;
      cp = composed;
    }
    platform::append_utf8(out, cp);
    for (; m < marks.size(); ++m) platform::append_utf8(out, marks[m]);
    marks.clear();
  }
  // Marks at the very end of the text have no letter to follow; they are written rather than lost.
  put_marks();
  return out;
}

// kNone is a header without a CHAR value, kUnknown one whose value charset_named does not
// recognise. decode reports the second in every case, the first just when the bytes turn out to be
// neither ASCII nor UTF-8.
enum class Charset { kNone, kUtf8, kUtf16, kAnsel, kAscii, kAnsi, kIbmPc, kUnknown };

// Blanks, hyphens and underscores are dropped and the rest put in capitals before comparing, so
// "utf-8", "UTF 8" and "UTF8" are one name. The names tested below therefore have to be written
// without separators: "ISO-8859-1" is matched as ISO88591.
Charset charset_named(std::string_view declared) {
  std::string name;
  for (char c : declared)
    if (c != ' ' && c != '-' && c != '_')
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.empty()) return Charset::kNone;
  if (name == "UTF8") return Charset::kUtf8;
  if (name == "UNICODE" || name == "UTF16" || name == "UCS2") return Charset::kUtf16;
  if (name == "ANSEL") return Charset::kAnsel;
  if (name == "ASCII" || name == "USASCII") return Charset::kAscii;
  // Latin-1 goes with Windows-1252 because the two agree on every printing character of Latin-1;
  // they differ in 0x80 to 0x9F alone, which are control codes there.
  if (name == "ANSI" || name == "WINDOWS1252" || name == "CP1252" || name == "IBMWINDOWS" ||
      name == "ISO88591" || name == "LATIN1")
    return Charset::kAnsi;
  if (name == "IBMPC" || name == "CP437" || name == "IBM437") return Charset::kIbmPc;
  return Charset::kUnknown;
}

// Names the set that was used, for the document and the messages. The empty text covers kNone,
// kUtf16 and kUnknown; decode replaces each of them before it calls this, and names UTF-16 itself
// together with its byte order.
const char* charset_text(Charset c) {
  switch (c) {
    case Charset::kUtf8:
      return "UTF-8";
    case Charset::kAnsel:
      return "ANSEL";
    case Charset::kAscii:
      return "ASCII";
    case Charset::kAnsi:
      return "ANSI";
    case Charset::kIbmPc:
      return "IBMPC";
    default:
      return "";
  }
}

// ---------------------------------------------------------------------------
// Lines

// The lines of a text, ended by CR LF, LF or CR; `number` counts them from 1.
class LineSplitter {
 public:
  // Keeps a view, as do the lines it hands out, so the text has to outlive both.
  explicit LineSplitter(std::string_view text) : text_(text) {}
  // Gives the next line without its line end, or false when the text is used up. Empty lines in
  // between are handed out and counted, so the numbers match what an editor shows; a line end that
  // closes the text does not produce one more empty line.
  bool next(std::string_view* line) {
    if (at_ >= text_.size()) return false;
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    ++number_;
    // The last line may lack a line end. Putting `at_` at the end of the text makes the next call
    // return false.
    if (end == text_.size()) {
      *line = text_.substr(at_);
      at_ = text_.size();
      return true;
    }
    *line = text_.substr(at_, end - at_);
    at_ = end + 1;
    // CR LF is one line end. In "0 HEAD\r\n1 CHAR" the CR is at 6, `at_` becomes 7 and then 8, the
    // start of the second line; without this step an empty line would be counted between them.
    if (text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
    return true;
  }
  // The number of the line last handed out; 0 before the first.
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// What one line says, before its place in the tree is known. kBad differs from kNoLevel in that
// `level` can be relied on, which lets TreeBuilder drop the lines below the bad one as well.
struct ParsedLine {
  enum class Kind { kEmpty, kNoLevel, kBad, kGood } kind = Kind::kEmpty;
  int level = 0;
  // Views into the line that was parsed, valid as long as its text. TreeBuilder copies them into
  // strings for this reason.
  std::string_view xref, tag, value;
  std::string why;  // for kNoLevel and kBad
};

// "LEVEL [@XREF@] TAG [VALUE]", after leading blanks. The value is what
// follows the one space after the tag.
ParsedLine parse_line(std::string_view line) {
  ParsedLine p;
  std::size_t i = 0;
  while (i < line.size() && (is_blank(line[i]) || line[i] == '\0')) ++i;
  // Nothing but blanks and zero bytes: the kind is still kEmpty, which readers of the result pass
  // over without a report.
  if (i == line.size()) return p;
  if (line[i] < '0' || line[i] > '9') {
    p.kind = ParsedLine::Kind::kNoLevel;
    p.why = "a line that does not begin with a level number";
    return p;
  }
  long level = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    level = level * 10 + (line[i] - '0');
    // Tested after each digit, so a long run of digits stops at 999 at the most and `level` cannot
    // overflow.
    if (level > kDeepestLevel) {
      p.kind = ParsedLine::Kind::kNoLevel;
      p.why = "a level number above " + std::to_string(kDeepestLevel);
      return p;
    }
  }
  p.level = static_cast<int>(level);
  // Set ahead of the remaining checks: from here on the level is known, and each early return
  // leaves a kBad line with its level filled in. kGood is set as the last step.
  p.kind = ParsedLine::Kind::kBad;
  // Refuses "0HEAD". A line of digits alone passes here and is refused further down for want of a
  // tag.
  if (i < line.size() && !is_blank(line[i])) {
    p.why = "a level number run into the text after it";
    return p;
  }
  while (i < line.size() && is_blank(line[i])) ++i;
  if (i < line.size() && line[i] == '@') {
    std::size_t end = i + 1;
    while (end < line.size() && !is_blank(line[end])) ++end;
    const std::string_view xref = line.substr(i, end - i);
    // The word has to have something between its two signs: "@I1@" passes, "@@" and "@I1" do not.
    // Since the word ends at a blank, "@I 1@" is refused too.
    if (xref.size() < 3 || xref.back() != '@' ||
        xref.substr(1, xref.size() - 2).find('@') != std::string_view::npos) {
      p.why = "a cross-reference that is not \"@...@\"";
      return p;
    }
    // Kept with its "@" signs, as it stands in the file.
    p.xref = xref;
    i = end;
    while (i < line.size() && is_blank(line[i])) ++i;
  }
  std::size_t end = i;
  while (end < line.size() && !is_blank(line[end])) ++end;
  p.tag = line.substr(i, end - i);
  if (p.tag.empty()) {
    p.why = "a line without a tag";
    return p;
  }
  // Small letters pass, but the tag is not put in capitals, so a tag "head" is not taken for HEAD
  // later on.
  for (char c : p.tag) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) {
      p.why = "a tag of other characters than letters, digits and \"_\"";
      return p;
    }
  }
  // Drops exactly one blank; further ones belong to the value, so "1 NOTE  x" gives " x". With a
  // blank as the last character `end + 1` equals the length, which substr allows, and the value is
  // empty.
  if (end < line.size()) p.value = line.substr(end + 1);
  p.kind = ParsedLine::Kind::kGood;
  return p;
}

// A value as it stands in the file, its escaped "@" undone: in 5.5 and
// 5.5.1 every "@@" is one "@"; from 7.0 on only a leading "@@" is.
std::string unescaped(std::string_view value, bool version7) {
  if (version7 || value.find("@@") == std::string_view::npos) {
    if (value.substr(0, 2) == "@@") value.remove_prefix(1);
    return std::string(value);
  }
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    out += value[i];
    // Steps over the second sign of a pair, so signs are taken two by two: "@@@@" gives "@@", and
    // "@@@" gives "@@" as well, its last sign standing alone.
    if (value[i] == '@' && i + 1 < value.size() && value[i + 1] == '@') ++i;
  }
  return out;
}

// The "1 CHAR" value of the header, from a text whose line structure is
// ASCII (any 8-bit set, or UTF-16 once read); empty when it has none.
std::string declared_charset(std::string_view text) {
  LineSplitter lines(text);
  std::string_view line;
  bool in_head = false;
  while (lines.next(&line)) {
    const ParsedLine p = parse_line(line);
    // A malformed line is passed over here without a report; the main reading comes to it again
    // and reports it.
    if (p.kind != ParsedLine::Kind::kGood) continue;
    if (p.level == 0) {
      // The next level 0 line ends the header, and a first one other than HEAD ends the search at
      // once, so the rest of a long file is not read for this.
      if (in_head) break;
      if (p.tag != "HEAD") break;
      in_head = true;
    } else if (p.level == 1 && p.tag == "CHAR") {
      std::string_view v = p.value;
      while (!v.empty() && is_blank(v.back())) v.remove_suffix(1);
      while (!v.empty() && is_blank(v.front())) v.remove_prefix(1);
      // A copy, since the text it is cut from may be replaced by its converted form. The first
      // CHAR line decides, even when its value is blank.
      return std::string(v);
    }
  }
  return {};
}

// Adds to a list owned by the caller, which has to outlive it. With 1003 problems the list holds
// the first 1000 and, after close, an entry saying "3 more problems not listed".
class Problems {
 public:
  explicit Problems(std::vector<GedcomProblem>* list) : list_(list) {}
  void add(int line_number, std::string text) {
    if (list_->size() < kMostProblems) {
      list_->push_back({line_number, std::move(text)});
    } else {
      ++more_;
    }
  }
  // Meant to be called once, after the last add: its entry goes in past the limit, and a second
  // call would add it again. Line number 0 marks a problem of the file as a whole.
  void close() {
    if (more_ > 0) list_->push_back({0, std::to_string(more_) + " more problems not listed"});
  }

 private:
  std::vector<GedcomProblem>* list_;
  long more_ = 0;
};

// The tree of lines, built one line at a time. open_[k] is the line of
// level k that the next deeper line hangs under.
class TreeBuilder {
 public:
  // The sink is kept by reference and has to live as long as the builder.
  TreeBuilder(Problems* problems, const GedcomRecordSink& sink)
      : problems_(problems), sink_(sink) {}

  // Takes the lines in file order. The tests come in a fixed order: lines without a level first,
  // then lines under a dropped one, then the line's own faults, and last its place in the tree.
  void add(const ParsedLine& p, int line_number) {
    if (p.kind == ParsedLine::Kind::kEmpty) return;
    // With no level there is no telling what lies below it, so this line alone is dropped; neither
    // the open lines nor a skip under way changes.
    if (p.kind == ParsedLine::Kind::kNoLevel) {
      problems_->add(line_number, p.why + ": skipped");
      return;
    }
    // After a dropped line of level 2, lines of level 3 and deeper go with it, unreported since
    // its own message covers them. The first line of level 2 or less ends the skip and is handled
    // as usual.
    if (skip_below_ >= 0) {
      if (p.level > skip_below_) return;
      skip_below_ = -1;
    }
    if (p.kind == ParsedLine::Kind::kBad) {
      problems_->add(line_number, p.why + ": skipped, with the lines below it");
      skip_below_ = p.level;
      return;
    }
    // open_ holds levels 0 to size - 1, so a line may go at most one level deeper than the last.
    // After a line of level 1 the size is 2: level 2 fits, level 3 has no parent. Since reading
    // begins with a HEAD of level 0, open_ is not empty when a deeper line comes.
    if (p.level > static_cast<int>(open_.size())) {
      problems_->add(line_number, "level " + std::to_string(p.level) + " under a line of level " +
                                      std::to_string(static_cast<int>(open_.size()) - 1) +
                                      ": skipped, with the lines below it");
      skip_below_ = p.level;
      return;
    }
    // Continuation lines become part of the value above them and do not appear in the tree: CONT
    // begins a new line in the value, CONC joins on directly.
    if (p.tag == "CONC" || p.tag == "CONT") {
      if (p.level == 0) {
        problems_->add(line_number, std::string(p.tag) + " at level 0: skipped");
        return;
      }
      // Leaves the parent as the last open line. The continuation itself is not opened, so a line
      // one level below it finds no parent and is reported.
      open_.resize(static_cast<std::size_t>(p.level));
      GedcomLine* above = open_.back();
      if (p.tag == "CONT") above->value += '\n';
      above->value += unescaped(p.value, version7_);
      return;
    }
    // Closes the lines of this level and deeper. It has to come before the child is added: adding
    // may move the siblings in memory, and after this cut no pointer to any of them is left in
    // open_.
    open_.resize(static_cast<std::size_t>(p.level));
    if (p.level == 0) {
      // Sends off the record before, and has to come before fill: when that record is HEAD, it
      // settles how the "@" signs of this line are read.
      finish_record();
      record_ = GedcomLine{};
      have_record_ = true;
      fill(&record_, p, line_number);
      open_.push_back(&record_);
      return;
    }
    // The level is at least 1 here and open_ was just cut to that length, so its last entry is the
    // line one level up.
    GedcomLine* above = open_.back();
    // A record has several lines below it, a line below it few: room for
    // them at once rather than growth one at a time.
    if (above->children.empty()) above->children.reserve(p.level == 1 ? 12 : 2);
    above->children.emplace_back();
    fill(&above->children.back(), p, line_number);
    open_.push_back(&above->children.back());
  }

  // Hands the record under construction to the sink. Called at each new level 0 line and once more
  // at the end of the text; the flag makes it do nothing when there is no record.
  void finish_record() {
    if (!have_record_) return;
    have_record_ = false;
    // The pointers lead into record_, whose content is about to be moved away.
    open_.clear();
    if (record_.tag == "HEAD") {
      const GedcomLine* gedc = record_.child("GEDC");
      const GedcomLine* vers = gedc ? gedc->child("VERS") : nullptr;
      // Judged by the first character: "7.0" switches to the later rule for "@@", "5.5.1" does
      // not. The values of the first HEAD were already read by the older rule, since its version
      // is known just when it is complete.
      version7_ = vers && !vers->value.empty() && vers->value[0] >= '7' && vers->value[0] <= '9';
    }
    sink_(std::move(record_));
  }

 private:
  // Copies the views into strings, which lets a record outlive the text it came from.
  void fill(GedcomLine* line, const ParsedLine& p, int line_number) const {
    line->level = p.level;
    line->xref = std::string(p.xref);
    line->tag = std::string(p.tag);
    line->value = unescaped(p.value, version7_);
    line->line_number = line_number;
  }

  Problems* problems_;
  const GedcomRecordSink& sink_;
  std::vector<GedcomLine*> open_;
  GedcomLine record_;
  bool have_record_ = false;
  // False until a HEAD record with a version of 7 or later is finished; used for each value that
  // unescaped reads.
  bool version7_ = false;
  // The level of the dropped line whose descendants are being skipped, or -1 when nothing is.
  int skip_below_ = -1;
};

// "1 byte", "2 bytes".
std::string counted(long n, const std::string& one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

// The text in UTF-8 (in `storage` when it had to be converted, otherwise a
// view of `bytes` itself), with the character sets declared and read.
std::string_view decode(std::string_view bytes, std::string* storage, GedcomDocument* doc,
                        Problems* problems) {
  // substr gives less when the text is shorter than the mark, so a short text compares unequal
  // without a length test.
  const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  long bad = 0;
  std::string_view text;
  // Without a mark, UTF-16 shows by its zero bytes: the "0" that opens a GEDCOM file is 30 00 in
  // little endian and 00 30 in big endian. Exactly one of the first two bytes has to be zero,
  // which leaves out a file that starts with padding.
  if (starts("\xFF\xFE") || starts("\xFE\xFF") ||
      (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0'))) {
    const bool marked = starts("\xFF\xFE") || starts("\xFE\xFF");
    const bool big = marked ? starts("\xFE\xFF") : bytes[0] == '\0';
    *storage = from_utf16(bytes.substr(marked ? 2 : 0), big, &bad);
    text = *storage;
    doc->read_charset = big ? "UTF-16BE" : "UTF-16LE";
    // Read from the converted text, since the line parser could not find its way through the zero
    // bytes of the raw one.
    doc->declared_charset = declared_charset(text);
    const Charset declared = charset_named(doc->declared_charset);
    // The bytes have settled the matter, so a different declaration is reported and overruled. A
    // header that declares nothing is not reported.
    if (declared != Charset::kUtf16 && declared != Charset::kNone)
      problems->add(0, "the header declares the character set " + doc->declared_charset +
                           ", but the file is " + doc->read_charset + ": read as " +
                           doc->read_charset);
    if (bad > 0)
      problems->add(0, counted(bad, "unit") + (bad == 1 ? " that is not " : " that are not ") +
                           doc->read_charset + " read as U+FFFD");
    return text;
  }
  const bool utf8_mark = starts("\xEF\xBB\xBF");
  // The mark has to go before any line is parsed: it would stand ahead of the first level number.
  if (utf8_mark) bytes.remove_prefix(3);
  doc->declared_charset = declared_charset(bytes);
  const Charset declared = charset_named(doc->declared_charset);
  const Utf8Scan scan = scan_utf8(bytes);
  Charset read = declared;
  // Here the bytes outweigh the header. Text of an 8-bit set seldom happens to be well-formed
  // UTF-8 throughout, so valid sequences are believed even when the header says ANSEL.
  if (utf8_mark || (scan.high && scan.valid)) {
    read = Charset::kUtf8;
  } else if (!scan.high) {
    if (declared == Charset::kNone || declared == Charset::kUnknown) read = Charset::kAscii;
    if (declared == Charset::kUtf16) read = Charset::kAscii;
  } else if (declared != Charset::kAnsel && declared != Charset::kAnsi &&
             declared != Charset::kIbmPc) {
    read = scan.multibyte ? Charset::kUtf8 : Charset::kAnsi;
  }
  doc->read_charset = charset_text(read);
  const std::string declared_text = doc->declared_charset.empty()
                                        ? "no character set"
                                        : "the character set " + doc->declared_charset;
  // Decides whether the header deserves a report. The last case is for a file with the UTF-8 mark
  // and nothing but ASCII after it: whatever known 8-bit set it declares, the text comes out the
  // same.
  const bool agrees = read == declared || (declared == Charset::kNone && read == Charset::kUtf8) ||
                      (declared == Charset::kNone && read == Charset::kAscii) ||
                      (!scan.high && declared != Charset::kUtf16 && declared != Charset::kUnknown);
  if (declared == Charset::kUnknown) {
    problems->add(0, "the character set " + doc->declared_charset +
                         " of the header is not one the reader knows: read as " +
                         doc->read_charset + (read == Charset::kAnsi ? " (Windows-1252)" : ""));
  } else if (!agrees) {
    const std::string what = utf8_mark                 ? "begin with the UTF-8 byte order mark"
                             : read == Charset::kUtf8  ? "are UTF-8"
                             : read == Charset::kAscii ? "are ASCII"
                                                       : "are not UTF-8";
    problems->add(0, "the header declares " + declared_text + ", but the bytes " + what +
                         ": read as " + doc->read_charset +
                         (read == Charset::kAnsi ? " (Windows-1252)" : ""));
  }
  switch (read) {
    case Charset::kUtf8:
      // Nothing to convert: the result is a view of the caller's bytes, without a copy. The other
      // way is taken when a mark or some good sequences spoke for UTF-8 but single bytes are
      // faulty.
      if (scan.valid) return bytes;
      *storage = utf8_or_1252(bytes, &bad);
      problems->add(0, counted(bad, "byte") + (bad == 1 ? " that is" : " that are") +
                           " not UTF-8 read as Windows-1252");
      return *storage;
    case Charset::kAnsel:
      *storage = from_ansel(bytes, &bad);
      if (bad > 0)
        problems->add(0, counted(bad, "byte") + " that ANSEL does not define read as U+FFFD");
      return *storage;
    case Charset::kAnsi:
      *storage = from_1252(bytes);
      return *storage;
    case Charset::kIbmPc:
      *storage = from_cp437(bytes);
      return *storage;
    default:
      return bytes;  // ASCII: no byte above 0x7F
  }
}

}  // namespace

// Drives the whole reading and calls the sink once per record, in file order. Damaged is returned
// for a file without a line or without HEAD at the start, and then the sink has not been called;
// faults further on leave the status Ok and show in out->problems.
platform::Status read_gedcom_records(std::string_view bytes, GedcomDocument* out,
                                     const GedcomRecordSink& sink) {
  *out = GedcomDocument{};
  Problems problems(&out->problems);
  // `text` and every line cut from it may point into this string, so it has to live until the last
  // line is read.
  std::string storage;
  std::string_view text = decode(bytes, &storage, out, &problems);
  // A DOS end-of-file mark, or padding, after the last line.
  while (!text.empty() && (text.back() == '\x1A' || text.back() == '\0')) text.remove_suffix(1);

  TreeBuilder tree(&problems, sink);
  LineSplitter lines(text);
  std::string_view line;
  bool started = false, ended = false;
  int after_end = 0;
  while (lines.next(&line)) {
    const ParsedLine p = parse_line(line);
    // Blank lines are passed over here, before the tests below, so they may stand ahead of HEAD or
    // after TRLR without a report.
    if (p.kind == ParsedLine::Kind::kEmpty) continue;
    if (ended) {
      // The first line with content after TRLR is enough: its number is kept for the report and
      // reading stops. Numbers start at 1, so 0 can mean there was none.
      after_end = lines.number();
      break;
    }
    if (!started) {
      // The first line with content has to be a sound level 0 HEAD. This also gives TreeBuilder
      // the open record that deeper lines rely on.
      if (p.kind != ParsedLine::Kind::kGood || p.level != 0 || p.tag != "HEAD") {
        problems.add(lines.number(), "the file does not begin with a HEAD record");
        problems.close();
        return platform::Status::Damaged("not a GEDCOM file: it does not begin with a HEAD record");
      }
      started = true;
    }
    tree.add(p, lines.number());
    // TRLR goes into the tree like any other record before reading ends, so the sink receives it
    // too.
    if (p.kind == ParsedLine::Kind::kGood && p.level == 0 && p.tag == "TRLR") ended = true;
  }
  // The last record has no level 0 line after it to send it off.
  tree.finish_record();
  if (!started) {
    problems.add(0, "the file holds no GEDCOM line");
    problems.close();
    return platform::Status::Damaged("not a GEDCOM file: it holds no line");
  }
  if (after_end > 0) problems.add(after_end, "lines after the TRLR record: ignored");
  // Reported but not refused: what was read up to there has been handed over and remains of use.
  if (!ended)
    problems.add(lines.number(), "the file ends without its TRLR record: it may be cut short");
  problems.close();
  return platform::Status::Ok();
}

namespace {

// Gives back what the growth of the line's lists of children left over, so
// that a whole file's tree holds no more than its lines.
void shrink(GedcomLine& line) {
  // The room that TreeBuilder reserves ahead, 12 for a record and 2 for a deeper line, is mostly
  // what is given back. This may move the children, so it is done when the record is complete and
  // no open line points into it. The recursion is no deeper than the levels parse_line lets
  // through.
  line.children.shrink_to_fit();
  for (GedcomLine& c : line.children) shrink(c);
}

}  // namespace

// Collects the records that read_gedcom_records hands over into one document. On a Damaged status
// the list is empty, while the problems are still filled in.
platform::Status read_gedcom(std::string_view bytes, GedcomDocument* out) {
  std::vector<GedcomLine> records;
  const platform::Status status = read_gedcom_records(bytes, out, [&](GedcomLine&& record) {
    shrink(record);
    records.push_back(std::move(record));
  });
  records.shrink_to_fit();
  // Kept apart and moved in at the end, because the call above begins by resetting *out. Filling
  // out->records from the sink would tie this to when that happens.
  out->records = std::move(records);
  return status;
}

// ---------------------------------------------------------------------------
// Dates

namespace {

constexpr std::array<std::string_view, 12> kMonthTags = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// The most a year of the files can be: a signed 16-bit value, above 0.
constexpr long kLastYear = 32767;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Any run of blanks separates, and the words come out in capitals: "12  mar 1850" gives 12, MAR,
// 1850. No word is empty, so callers look at a first letter without testing the length.
std::vector<std::string> words(std::string_view value) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && is_blank(value[i])) ++i;
    std::size_t end = i;
    while (end < value.size() && !is_blank(value[end])) ++end;
    if (end > i) out.push_back(upper(value.substr(i, end - i)));
    i = end;
  }
  return out;
}

// The number a word of digits gives, or -1 (also when it has more than
// nine digits).
long digits(std::string_view w) {
  // Nine digits stay below 2^31, so the sum fits even where long has 32 bits. An empty word is
  // refused, as it would otherwise read as 0.
  if (w.empty() || w.size() > 9) return -1;
  long n = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The month from 1 to 12, or 0 for any other word. The word has to be in capitals already.
int month_number(std::string_view w) {
  for (std::size_t m = 0; m < kMonthTags.size(); ++m)
    if (w == kMonthTags[m]) return static_cast<int>(m) + 1;
  return 0;
}

// One date of a date value, as read.
struct OneDate {
  // The year, and month times 100 plus day: 12 March 1850 is 1850 and 312, March 1850 is 1850 and
  // 300, the year alone 1850 and 0.
  files::DatePair date;
  bool carried = false;  // otherwise `why` says why not
  bool julian = false;
  bool dual = false;  // "1750/51": carried as the second year
  std::string why;
};

// "[CALENDAR] [[DAY] MONTH] YEAR[/YY] [EPOCH]" from words[from, to).
// `lenient_day` lets the day run to 99, as the export's own phrases of a
// day past its month's end do.
OneDate read_one_date(const std::vector<std::string>& w, std::size_t from, std::size_t to,
                      bool lenient_day = false) {
  OneDate d;
  // The reason given by each return below that does not set one of its own.
  d.why = "not a date";
  if (from < to && w[from].rfind("@#D", 0) == 0) {
    // The older form of the calendar. "@#DFRENCH R@" holds a blank and was split by words, so the
    // pieces are joined again until one ends in "@".
    std::string escape = w[from++];
    while (escape.back() != '@' && from < to) escape += " " + w[from++];
    if (escape.size() < 4 || escape.back() != '@') return d;
    // Takes off the three characters in front and the one behind: of the ten in "@#DJULIAN@" the
    // six of JULIAN remain.
    const std::string calendar = escape.substr(3, escape.size() - 4);
    if (calendar == "JULIAN") {
      d.julian = true;
    } else if (calendar == "FRENCH R") {
      d.why = "French republican calendar not carried";
      return d;
    } else if (calendar != "GREGORIAN") {
      d.why = calendar == "HEBREW"    ? "Hebrew calendar not carried"
              : calendar == "ROMAN"   ? "Roman calendar not carried"
              : calendar == "UNKNOWN" ? "a date of an unknown calendar not carried"
                                      : "calendar " + calendar + " not carried";
      return d;
    }
  } else if (from < to) {
    // The form of 7.0, a bare keyword. A word that is none of these is left in place and read as
    // part of the date.
    const std::string& calendar = w[from];
    if (calendar == "JULIAN") {
      d.julian = true;
      ++from;
    } else if (calendar == "GREGORIAN") {
      ++from;
    } else if (calendar == "FRENCH_R") {
      d.why = "French republican calendar not carried";
      return d;
    } else if (calendar == "HEBREW") {
      d.why = "Hebrew calendar not carried";
      return d;
    } else if (calendar[0] == '_') {
      d.why = "calendar " + calendar + " not carried";
      return d;
    }
  }
  // Tested after the calendar is gone and before the words are counted, so that such a year gets
  // its own reason instead of "not a date".
  if (from < to &&
      (w[to - 1] == "B.C." || w[to - 1] == "BC" || w[to - 1] == "BCE" || w[to - 1] == "B.C")) {
    d.why = "a year before the common era not carried";
    return d;
  }
  const std::size_t n = to - from;
  if (n < 1 || n > 3) return d;
  std::string year_word = w[to - 1];
  long dual_part = -1;
  std::size_t dual_digits = 0;
  if (const std::size_t slash = year_word.find('/'); slash != std::string::npos) {
    // The number of digits matters as well as their value: "00" and "0" are both zero but replace
    // two digits or one.
    dual_digits = year_word.size() - slash - 1;
    dual_part = digits(std::string_view(year_word).substr(slash + 1));
    year_word.resize(slash);
    if (dual_part < 0) return d;
  }
  long year = digits(year_word);
  if (year < 0) return d;
  int month = 0;
  long day = 0;
  if (n >= 2) {
    month = month_number(w[to - 2]);
    if (month == 0) return d;
  }
  if (n == 3) {
    day = digits(w[from]);
    if (day < 1 || day > (lenient_day ? 99 : 31)) return d;
  }
  if (dual_part >= 0) {
    // The year that began on 1 January, as the files count years: the
    // second part gives its last digits ("1750/51": 1751; "1799/00": 1800).
    long modulus = 1;
    // Ten to the power of the digits written, held at 100000 so that a long part cannot run it up.
    for (std::size_t i = 0; i < dual_digits && modulus < 100000; ++i) modulus *= 10;
    // For "1750/51" the modulus is 100: 1750 - 50 + 51 = 1751. For "1799/00" it gives 1700, and
    // the test below accepts it because 1700 + 100 = 1800. "1750/52" gives 1752, not the following
    // year, and is refused.
    const long second = year - year % modulus + dual_part;
    if (second != year + 1 && !(second + modulus == year + 1)) return d;
    year = year + 1;
    d.dual = true;
  }
  // Tested after the step to the second year, so "32767/68" is out of range too.
  if (year < 1 || year > kLastYear) {
    d.why =
        "the year " + year_word + " is outside 1 to " + std::to_string(kLastYear) + ": not carried";
    return d;
  }
  // Both values fit 16 bits: the year was just checked, and month and day make 1299 at the most.
  d.date = {static_cast<std::int16_t>(year), static_cast<std::int16_t>(month * 100 + day)};
  d.carried = true;
  d.why.clear();
  return d;
}

// The export's own phrase of a date it cannot write as a GEDCOM date: no
// year ("(12 MAR)", "(MAR)"), or a day past its month's end
// ("(31 FEB 1850)").
bool read_export_phrase(std::string_view inside, files::DatePair* out) {
  const std::vector<std::string> w = words(inside);
  if (w.empty() || w.size() > 3) return false;
  const bool has_year = digits(w.back()) >= 0;
  if (has_year) {
    const OneDate d = read_one_date(w, 0, w.size(), true);
    // With a year, all three words are required: a year alone, or a month and year, could have
    // been written as a plain date and needs no phrase.
    if (!d.carried || d.julian || d.dual || w.size() != 3) return false;
    *out = d.date;
    return true;
  }
  if (w.size() > 2) return false;
  const int month = month_number(w.back());
  long day = 0;
  if (w.size() == 2) day = digits(w[0]);
  // A day that is no number is -1 and fails here with those out of range.
  if (month == 0 || (w.size() == 2 && (day < 1 || day > 99))) return false;
  *out = {0, static_cast<std::int16_t>(month * 100 + day)};
  return true;
}

// The one date nearest to both ends of a range: what the two have in
// common (the month or the year), otherwise the earlier.
files::DatePair nearest(files::DatePair a, files::DatePair b) {
  // A month of 0 means none is known, so two bare years are not said to share a month; they come
  // out as the year in the next step.
  if (a.year == b.year && a.month_day / 100 == b.month_day / 100 && a.month_day / 100 != 0)
    return {a.year, static_cast<std::int16_t>(a.month_day / 100 * 100)};
  if (a.year == b.year) return {a.year, 0};
  const bool a_first = a.year < b.year || (a.year == b.year && a.month_day <= b.month_day);
  return a_first ? a : b;
}

std::string carried_as(std::string_view value, files::DatePair date) {
  return std::string(value) + " carried as " + family::gedcom_date(date) + ", marked uncertain";
}

// The forms the export writes and most programs too: "12 MAR 1850",
// "MAR 1850", "1850", in capitals with one blank between the words, a day
// of 1 to 31 and a year of 1 to the last. Read without the general parse,
// to the same date; false for anything else, which that parse reads.
bool read_plain_date(std::string_view value, files::DatePair* out) {
  std::array<std::string_view, 3> w;
  std::size_t n = 0;
  for (std::size_t at = 0;;) {
    // Three words are filled and more text follows.
    if (n == w.size()) return false;
    const std::size_t blank = value.find(' ', at);
    w[n++] = value.substr(at, blank == std::string_view::npos ? blank : blank - at);
    // Two blanks in a row give an empty word here; the general parse takes them as one.
    if (w[n - 1].empty()) return false;
    if (blank == std::string_view::npos) break;
    at = blank + 1;
  }
  const std::string_view year_word = w[n - 1];
  if (year_word.size() > 5) return false;
  const long year = digits(year_word);
  if (year < 1 || year > kLastYear) return false;
  int month = 0;
  long day = 0;
  if (n >= 2) {
    month = month_number(w[n - 2]);
    if (month == 0) return false;
  }
  if (n == 3) {
    if (w[0].size() > 2) return false;
    day = digits(w[0]);
    if (day < 1 || day > 31) return false;
  }
  *out = {static_cast<std::int16_t>(year), static_cast<std::int16_t>(month * 100 + day)};
  return true;
}

}  // namespace

// Tries the plain form first, then a phrase in brackets, then a qualifier with one or two dates.
// An empty `change` means that the value was carried in full or was blank; otherwise it says what
// was altered or left out, and a date that could not be carried leaves `date` as it was.
GedcomDate read_gedcom_date(std::string_view value) {
  GedcomDate out;
  while (!value.empty() && is_blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && is_blank(value.back())) value.remove_suffix(1);
  if (value.empty()) return out;
  if (read_plain_date(value, &out.date)) return out;
  if (value.front() == '(') {
    // The closing bracket is tested first: it shows that there are at least two characters, so the
    // length less 2 cannot wrap.
    if (value.back() == ')' && read_export_phrase(value.substr(1, value.size() - 2), &out.date))
      return out;
    out.change = "date phrase not carried";
    return out;
  }
  const std::vector<std::string> w = words(value);
  // There is a first word, since the value was trimmed and found not empty.
  const std::string& first = w[0];
  // A qualifier, the dates it takes (one or two) and where they lie.
  std::size_t from = 0, to = w.size();
  std::size_t second_from = 0;
  bool two = false;
  bool qualified = true;
  bool interpreted = false;
  if (first == "ABT" || first == "EST" || first == "CAL" || first == "BEF" || first == "AFT" ||
      first == "TO") {
    from = 1;
  } else if (first == "INT") {
    // INT is followed by a date and a phrase in brackets. The date ends before the first word that
    // opens with "(", and whether such a word was found is used again for the message at the end.
    from = 1;
    interpreted = true;
    to = from;
    while (to < w.size() && w[to][0] != '(') ++to;
  } else if (first == "BET" || first == "FROM") {
    from = 1;
    // In "BET 3 MAR 1850 AND 20 MAR 1850" the joint is word 4, so the first date is words 1 to 3
    // and the second begins at 5; together they give March 1850. FROM without TO is a single date,
    // but BET without AND is refused.
    const std::string_view joint = first == "BET" ? "AND" : "TO";
    const auto at = std::find(w.begin() + 1, w.end(), joint);
    if (at != w.end()) {
      to = static_cast<std::size_t>(at - w.begin());
      second_from = to + 1;
      two = true;
    } else if (first == "BET") {
      out.change = "not a date: not carried";
      return out;
    }
  } else {
    qualified = false;
  }
  OneDate d = read_one_date(w, from, to);
  if (d.carried && two) {
    const OneDate e = read_one_date(w, second_from, w.size());
    if (!e.carried) {
      // A range needs both ends. The second one's result replaces the first, so that its reason is
      // the one reported.
      d = e;
    } else {
      d.date = nearest(d.date, e.date);
      // One Julian end is enough for the note below. `dual` need not be merged, because a range
      // has a qualifier and is marked uncertain in any case.
      d.julian = d.julian || e.julian;
    }
  }
  if (!d.carried) {
    out.change = d.why;
    return out;
  }
  out.date = d.date;
  // A qualifier is lost when a single date is carried, so the date is marked uncertain. The same
  // goes for a dual year: "1750/51" is carried as 1751.
  if (qualified || d.dual) {
    out.uncertain = true;
    out.change = carried_as(value, d.date);
    if (interpreted && to < w.size()) out.change += "; its phrase not carried";
  }
  // The day and month are not converted to the Gregorian calendar. The note is added to any
  // earlier one after a "; ", and on its own does not make the date uncertain.
  if (d.julian)
    out.change +=
        std::string(out.change.empty() ? "" : "; ") + "Julian calendar date carried as written";
  return out;
}

}  // namespace gedcom
