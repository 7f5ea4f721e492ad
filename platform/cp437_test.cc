#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Glyph {
  std::uint8_t byte;
  char32_t unicode;
};

// Fixed points of the table: the frame characters, accented letters of
// names, the glyphs of control codes, and the ends of the code page.
constexpr Glyph kGlyphs[] = {
    {0xC9, U'╔'}, {0xCD, U'═'}, {0xBB, U'╗'},      {0xBA, U'║'}, {0xC8, U'╚'},  {0xBC, U'╝'},
    {0xDA, U'┌'}, {0xC4, U'─'}, {0xBF, U'┐'},      {0xB3, U'│'}, {0xC0, U'└'},  {0xD9, U'┘'},
    {0xCC, U'╠'}, {0xB9, U'╣'}, {0xCB, U'╦'},      {0xCA, U'╩'}, {0xCE, U'╬'},  {0xC5, U'┼'},
    {0xB0, U'░'}, {0xB1, U'▒'}, {0xB2, U'▓'},      {0xDB, U'█'}, {0x82, U'é'},  {0x81, U'ü'},
    {0x8E, U'Ä'}, {0x94, U'ö'}, {0x99, U'Ö'},      {0x9A, U'Ü'}, {0x84, U'ä'},  {0x80, U'Ç'},
    {0x90, U'É'}, {0xA4, U'ñ'}, {0xA5, U'Ñ'},      {0xE1, U'ß'}, {0x9C, U'£'},  {0xE6, U'µ'},
    {0xF8, U'°'}, {0xFD, U'²'}, {0xFF, U'\u00A0'}, {0x01, U'☺'}, {0x02, U'☻'},  {0x07, U'•'},
    {0x08, U'◘'}, {0x0D, U'♪'}, {0x10, U'►'},      {0x1A, U'→'}, {0x1B, U'←'},  {0x1F, U'▼'},
    {0x7F, U'⌂'}, {0x20, U' '}, {0x41, U'A'},      {0x7E, U'~'}, {0x5C, U'\\'},
};

TEST(Cp437, FixedGlyphs) {
  for (const Glyph& g : kGlyphs) {
    // The byte is widened to int so that a failure prints its number and not a character.
    EXPECT_EQ(cp437_to_unicode(g.byte), g.unicode) << "byte " << int{g.byte};
    EXPECT_EQ(unicode_to_cp437(g.unicode), g.byte) << "byte " << int{g.byte};
  }
}

TEST(Cp437, NulShowsAsBlank) {
  EXPECT_EQ(cp437_to_unicode(0x00), U' ');
  EXPECT_EQ(unicode_to_cp437(U' '), 0x20);
  EXPECT_EQ(unicode_to_cp437(U'\0'), 0x00);
}

TEST(Cp437, EveryByteRoundTrips) {
  // Starts at 1, since byte 0 shows as a blank and comes back as 0x20. The round trip also proves
  // that no two of these bytes share a character.
  for (int b = 1; b < 256; ++b) {
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(b));
    EXPECT_GE(u, 0x20u) << "byte " << b << " shows as a control character";
    EXPECT_EQ(unicode_to_cp437(u), b) << "byte " << b;
  }
}

TEST(Cp437, CharactersTheCodePageLacks) {
  // U+0001 and U+007F are absent because bytes 0x01 and 0x7F stand for ☺ and ⌂.
  for (char32_t c : {U'€', U'ł', U'Œ', U'\u0001', U'\u007F', U'\u0080', U'😀', U'\uFFFD'}) {
    EXPECT_FALSE(unicode_to_cp437(c).has_value()) << "U+" << std::hex << std::uint32_t{c};
  }
}

TEST(Cp437, TextAsUtf8) {
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB M\x81ller \x01"), "╔═╗ Müller ☺");
  EXPECT_EQ(cp437_to_utf8(std::string_view("\0A", 2)), " A");
  // Every byte as its character's UTF-8, alone and in a run.
  std::string all, want;
  for (int b = 0; b < 256; ++b) {
    std::string one;
    append_utf8(one, cp437_to_unicode(static_cast<std::uint8_t>(b)));
    EXPECT_EQ(cp437_to_utf8(std::string(1, static_cast<char>(b))), one) << "byte " << b;
    std::string appended = "x";
    append_cp437_as_utf8(appended, static_cast<std::uint8_t>(b));
    EXPECT_EQ(appended, "x" + one) << "byte " << b;
    all += static_cast<char>(b);
    want += one;
  }
  EXPECT_EQ(cp437_to_utf8(all), want);
}

// Text that may hold code page 437 bytes: UTF-8 stays as it is, any other
// text has its bytes beyond ASCII as their characters, and what comes out
// reads back as itself.
TEST(Cp437, TextThatMayHoldTheCodePageAsUtf8) {
  const struct {
    std::string_view text, utf8;
  } cases[] = {
      {"NAME.DAT", "NAME.DAT"},
      {"M\x81LLER.DAT: no such file", "M\u00fcLLER.DAT: no such file"},
      {"M\u00fcller.DAT", "M\u00fcller.DAT"},
      {"\u0141\u00f3d\u017a\u20ac", "\u0141\u00f3d\u017a\u20ac"},
      {"\u00fc\x81", "\u251c\u255d\u00fc"},  // not UTF-8 as a whole: every byte its character
      {"\xc3", "\u251c"},                    // a UTF-8 character cut short
      {std::string_view("\x01\0\x7f", 3), std::string_view("\x01\0\x7f", 3)},  // ASCII as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_as_utf8(c.text), c.utf8) << c.text;
    EXPECT_EQ(text_as_utf8(c.utf8), c.utf8) << c.utf8;
  }
}

// A letter's capital is one only where the code page holds both cases, so
// that a name typed in either matches the other.
TEST(Cp437, CapitalsOfTheLettersTheCodePageHasInBothCases) {
  const std::u32string small =
      U"abcdefghijklmnopqrstuvwxyz\u00e7\u00fc\u00e9\u00e4\u00e5\u00e6\u00f6\u00f1";
  const std::u32string capital =
      U"ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00c7\u00dc\u00c9\u00c4\u00c5\u00c6\u00d6\u00d1";
  for (std::size_t i = 0; i < small.size(); ++i) {
    EXPECT_EQ(cp437_capital(small[i]), capital[i]) << "U+" << std::hex << std::uint32_t{small[i]};
  }
  for (int b = 0; b < 256; ++b) {
    const char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(b));
    if (small.find(c) != std::u32string::npos) continue;
    EXPECT_EQ(cp437_capital(c), c) << "byte " << b;
  }
  for (char32_t c : {U'\u00e2', U'\u00ff', U'\u00df', U'\u0142', U'\u20ac'})
    EXPECT_EQ(cp437_capital(c), c);
}

}  // namespace
}  // namespace platform
