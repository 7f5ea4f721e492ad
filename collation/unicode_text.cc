#include "collation/unicode_text.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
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

struct Collation::Impl {
  std::unique_ptr<icu::Collator> collator;
};

Collation::Collation() : impl_(std::make_unique<Impl>()) {}
Collation::~Collation() = default;

std::unique_ptr<Collation> Collation::open(std::string_view language, std::string* error) {
  const std::string tag(language);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  bool known = false;
  if (U_SUCCESS(status) && !locale.isBogus() && std::strlen(locale.getLanguage()) > 0) {
    for (const char* const* l = icu::Locale::getISOLanguages(); *l; ++l) {
      if (std::strcmp(*l, locale.getLanguage()) == 0) known = true;
    }
  }
  if (!known) {
    *error = "unknown language \"" + tag + "\" (a language code such as sv, de, en, fr)";
    return nullptr;
  }
  std::unique_ptr<Collation> c(new Collation());
  status = U_ZERO_ERROR;
  c->impl_->collator.reset(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !c->impl_->collator) {
    *error = "no collation for \"" + tag + "\": " + u_errorName(status);
    return nullptr;
  }
  return c;
}

std::string Collation::sort_key(std::string_view cp437) const {
  const icu::UnicodeString s = from_cp437(cp437);
  std::vector<uint8_t> key(64);
  int32_t n = impl_->collator->getSortKey(s, key.data(), static_cast<int32_t>(key.size()));
  if (n > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(n));
    n = impl_->collator->getSortKey(s, key.data(), n);
  }
  // The key ends in its 0x00 terminator, which is left off.
  return std::string(reinterpret_cast<const char*>(key.data()),
                     n > 0 ? static_cast<std::size_t>(n - 1) : 0);
}

int Collation::compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  return impl_->collator->compare(from_cp437(a), from_cp437(b), status);
}

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

}  // namespace

void TextRanks::add(std::string_view cp437) {
  texts_.emplace_back(trimmed(cp437));
}

void TextRanks::rank(const Collation& collation) {
  std::sort(texts_.begin(), texts_.end());
  texts_.erase(std::unique(texts_.begin(), texts_.end()), texts_.end());
  std::vector<std::pair<std::string, const std::string*>> keyed;
  keyed.reserve(texts_.size());
  for (const std::string& t : texts_) keyed.emplace_back(collation.sort_key(t), &t);
  std::sort(keyed.begin(), keyed.end());
  ranks_.clear();
  count_ = 0;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i > 0 && keyed[i].first != keyed[i - 1].first) ++count_;
    ranks_.emplace(*keyed[i].second, count_);
  }
  if (!keyed.empty()) ++count_;
}

int TextRanks::rank_of(std::string_view cp437) const {
  const auto at = ranks_.find(std::string(trimmed(cp437)));
  return at == ranks_.end() ? count_ : at->second;
}

}  // namespace collation
