#include "collation/unicode_text.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace collation {

namespace {

icu::UnicodeString from_cp437(std::string_view bytes) {
  while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.remove_suffix(1);
  icu::UnicodeString s;
  for (const char c : bytes) {
    // The cast keeps bytes from 0x80 up positive where char is signed: 0x81 goes in as 129, not
    // -127.
    s.append(static_cast<UChar32>(platform::cp437_to_unicode(static_cast<std::uint8_t>(c))));
  }
  return s;
}

// Blanks at either end off, runs of blanks as one.
std::string tidy(const std::string& s) {
  std::string out;
  bool blank = false;
  for (const char c : s) {
    if (c == ' ') {
      // A blank is only noted here and written once another character follows, so trailing blanks
      // vanish; while out is empty it is not even noted, which drops leading ones. "  de  la Cruz
      // " becomes "de la Cruz".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace

struct Folder::Impl {
  const icu::Normalizer2* nfd = nullptr;
  // Made when first needed: ICU takes a while to build it, and a family
  // whose names are all of the code page never does.
  mutable std::unique_ptr<icu::Transliterator> ascii;
  mutable bool ascii_made = false;

  icu::Transliterator* latin_ascii() const {
    if (!ascii_made) {
      ascii_made = true;
      UErrorCode status = U_ZERO_ERROR;
      ascii.reset(
          icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
      if (U_FAILURE(status)) ascii.reset();
    }
    return ascii.get();
  }
  // The fold of each code page 437 character alone, made by ICU at the
  // first fold. The fold of code page 437 text is that of its characters
  // one by one: none of them is a combining mark, their decompositions
  // are a letter and nonspacing marks (which go), and case folding takes
  // each character alone; so a name is folded by the table, not by a
  // normalization and a case folding of its own.
  mutable std::array<std::string, 256> by_byte;
  mutable bool by_byte_made = false;
  mutable std::size_t longest_fold = 0;
  // The fold when it is one byte (most of them: ASCII), 0 otherwise.
  mutable std::array<char, 256> one_byte{};

  const std::array<std::string, 256>& byte_folds() const {
    if (!by_byte_made) {
      by_byte_made = true;
      for (int b = 0; b < 256; ++b) {
        std::string& f = by_byte[static_cast<std::size_t>(b)];
        f = fold_untidied(icu::UnicodeString(
            static_cast<UChar32>(platform::cp437_to_unicode(static_cast<std::uint8_t>(b)))));
        longest_fold = std::max(longest_fold, f.size());
        if (f.size() == 1) one_byte[static_cast<std::size_t>(b)] = f[0];
      }
    }
    return by_byte;
  }

  std::string fold(const icu::UnicodeString& text) const { return tidy(fold_untidied(text)); }

  std::string fold_untidied(const icu::UnicodeString& text) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString decomposed = nfd ? nfd->normalize(text, status) : text;
    if (U_FAILURE(status)) decomposed = text;
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length();) {
      const UChar32 c = decomposed.char32At(i);
      if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
      i += U16_LENGTH(c);
    }
    bare.foldCase();
    std::string out;
    bare.toUTF8String(out);
    return out;
  }

  std::string letters(icu::UnicodeString text) const {
    if (icu::Transliterator* t = latin_ascii()) t->transliterate(text);
    std::string utf8;
    text.toUTF8String(utf8);
    std::string out;
    for (const char c : utf8) {
      if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
      if (c >= 'A' && c <= 'Z') out += c;
    }
    return out;
  }
};

Folder::Folder() : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) impl_->nfd = nullptr;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
Folder::~Folder() = default;

std::string Folder::fold(std::string_view cp437) const {
  // Trailing blanks and 0x00 bytes off (a name's field is padded with
  // them), eight at a time first: a byte is one of them when it has no bit
  // but 0x20.
  while (cp437.size() >= 8) {
    std::uint64_t last8 = 0;
    std::memcpy(&last8, cp437.data() + cp437.size() - 8, 8);
    if ((last8 & ~0x2020202020202020ULL) != 0) break;
    cp437.remove_suffix(8);
  }
  while (!cp437.empty() && (cp437.back() == ' ' || cp437.back() == '\0')) cp437.remove_suffix(1);
  const std::array<std::string, 256>& folds = impl_->byte_folds();
  // Tidied as it is made (as tidy() does), into room for the longest: a
  // name's field on the stack.
  const std::size_t room = cp437.size() * (impl_->longest_fold + 1);
  char field[512];
  std::string longer(room > sizeof field ? room : 0, '\0');
  char* const start = room > sizeof field ? longer.data() : field;
  char* end = start;
  bool blank = false;
  const auto put = [&](char c) {
    if (c == ' ') {
      blank = end != start;
      return;
    }
    if (blank) *end++ = ' ';
    blank = false;
    *end++ = c;
  };
  const std::array<char, 256>& one_byte = impl_->one_byte;
  for (const char b : cp437) {
    const auto at = static_cast<std::uint8_t>(b);
    if (one_byte[at] != 0) {
      put(one_byte[at]);
    } else {
      for (const char c : folds[at]) put(c);
    }
  }
  return std::string(start, end);
}

// Bypasses the cache, whose keys are code page 437 bytes: the same bytes can mean other characters
// in UTF-8.
std::string Folder::fold_utf8(std::string_view utf8) const {
  return impl_->fold(icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))));
}

std::string Folder::letters(std::string_view cp437) const {
  return impl_->letters(from_cp437(cp437));
}

std::string Folder::letters_utf8(std::string_view utf8) const {
  return impl_->letters(icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))));
}

std::string Folder::cp437_text(std::string_view utf8, bool* transliterated) const {
  *transliterated = false;
  // Printable ASCII is the code page's own, as it stands.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
    return std::string(utf8);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_SUCCESS(status) && nfc) {
    icu::UnicodeString composed = nfc->normalize(text, status);
    if (U_SUCCESS(status)) text = composed;
  }
  std::string out;
  auto put = [&](UChar32 c) {
    if (const auto b = platform::unicode_to_cp437(static_cast<char32_t>(c)); b && *b >= 0x20) {
      out += static_cast<char>(*b);
      return true;
    }
    return false;
  };
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    i += U16_LENGTH(c);
    if (put(c)) continue;
    *transliterated = true;
    icu::UnicodeString one(c);
    if (icu::Transliterator* t = impl_->latin_ascii()) t->transliterate(one);
    for (int32_t j = 0; j < one.length();) {
      const UChar32 d = one.char32At(j);
      j += U16_LENGTH(d);
      // Modifier letters (the transliteration's ʿ and ʾ) are marks, not
      // letters of the name.
      if (d >= 0x02B0 && d <= 0x02FF) continue;
      if (d == c || !put(d)) out += '?';
    }
  }
  return out;
}

}  // namespace collation
