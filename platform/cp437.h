// Code page 437, the screen's character set, and Unicode. The table is the
// program's own and pinned: codes below 32 and 127 are their code-page glyphs
// (0x01 ☺, 0x07 •, 0x1B ←, 0x7F ⌂), not control characters, and 0x00 shows
// as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The character the terminal shows for a code page 437 byte. 0x00 is a
// blank (U+0020); every other byte has a character of its own.
char32_t cp437_to_unicode(std::uint8_t byte);

// The code page 437 byte of a character, or nullopt when the code page lacks
// it. The inverse of cp437_to_unicode for every byte but 0x00 (whose blank
// comes back as 0x20); U+0000 gives 0x00.
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

// Appends the UTF-8 form of `c` to `out`.
void append_utf8(std::string& out, char32_t c);

// The UTF-8 character at the front of `s` (not empty): kChar with its code
// point and length in bytes; kIncomplete when `s` ends inside it; kMalformed
// when the bytes make none (overlong forms and surrogates included), with
// the length of the bytes before the first that does not belong to it (at
// least 1).
struct Utf8Char {
  enum class Kind { kChar, kIncomplete, kMalformed };
  Kind kind = Kind::kMalformed;
  char32_t code = 0;
  std::size_t length = 0;
};
Utf8Char decode_utf8(std::string_view s);

// Code page 437 text as UTF-8, for text shown outside the screen model
// (standard error, test output).
std::string cp437_to_utf8(std::string_view bytes);
// One byte of code page 437 appended to `out` in UTF-8, as cp437_to_utf8
// gives it.
void append_cp437_as_utf8(std::string& out, std::uint8_t byte);

// Text that may hold code page 437 bytes as UTF-8: text that is
// well-formed UTF-8 with a character beyond ASCII as it stands, and in any
// other each byte beyond ASCII as its code page 437 character (ASCII, the
// codes below 32 included, is left as it is). Its result is its own image.
std::string text_as_utf8(std::string_view text);

// The capital of a letter that code page 437 holds in both cases: a to z,
// and the pairs beyond ASCII (ç Ç, ü Ü, é É, ä Ä, å Å, æ Æ, ö Ö, ñ Ñ); any other
// character (â, whose capital the code page lacks) is itself.
char32_t cp437_capital(char32_t c);

}  // namespace platform
