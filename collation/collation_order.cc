// The collation, through ICU's C functions, loaded at the first collation
// opened (platform/shared_library.h) instead of linked: a command that
// only sometimes sorts names (the chart's index of names) does not pay for
// ICU's start in a run that sorts none. The functions' names carry ICU's
// version (ucol_open_72), as its headers name them; the libraries are
// those of the version the program was built with.
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/utypes.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "collation/unicode_text.h"
#include "platform/cp437.h"
#include "platform/shared_library.h"

namespace collation {

namespace {

// Two steps, because # takes its argument unexpanded: the outer macro lets ICU's renaming happen
// first, so the text is the exported name with its version.
#define ZIZUVIVE_ICU_TEXT2(x) #x
#define ZIZUVIVE_ICU_TEXT(x) ZIZUVIVE_ICU_TEXT2(x)
constexpr const char* kIcuCommon = "libicuuc.so." U_ICU_VERSION_SHORT;
constexpr const char* kIcuCollation = "libicui18n.so." U_ICU_VERSION_SHORT;

// Each library's functions, typed by ICU's headers, named as they export
// them (the headers' names, which carry the version).
// clang-format off
#define ZIZUVIVE_ICU_COMMON(F) \
  F(u_errorName)               \
  F(uloc_forLanguageTag)       \
  F(uloc_getISOLanguages)      \
  F(uloc_getLanguage)
#define ZIZUVIVE_ICU_COLLATION(F) \
  F(ucol_close)                   \
  F(ucol_getSortKey)              \
  F(ucol_open)                    \
  F(ucol_strcoll)
// clang-format on

#define ZIZUVIVE_ICU_MEMBER(name) decltype(&::name) name = nullptr;
#define ZIZUVIVE_ICU_NAME(name) ZIZUVIVE_ICU_TEXT(name),
// Takes the next address and moves on, so the addresses must come in the order of the function
// list.
#define ZIZUVIVE_ICU_BIND(name) functions.name = reinterpret_cast<decltype(&::name)>(*addresses++);

struct IcuCommon {
  ZIZUVIVE_ICU_COMMON(ZIZUVIVE_ICU_MEMBER)
};
struct IcuCollation {
  ZIZUVIVE_ICU_COLLATION(ZIZUVIVE_ICU_MEMBER)
};

// The names asked for and the members bound come from the same list, so the two orders cannot
// drift apart; a function added to the list is both looked up and bound. Null, with the reason in
// status, when loading fails.
const IcuCommon* load_common(platform::Status* status) {
  static constexpr const char* kNames[] = {ZIZUVIVE_ICU_COMMON(ZIZUVIVE_ICU_NAME)};
  return platform::loaded_functions<IcuCommon>(
      kIcuCommon, kNames,
      [](void* const* addresses) {
        IcuCommon functions;
        ZIZUVIVE_ICU_COMMON(ZIZUVIVE_ICU_BIND)
        return functions;
      },
      status);
}

const IcuCollation* load_collation(platform::Status* status) {
  static constexpr const char* kNames[] = {ZIZUVIVE_ICU_COLLATION(ZIZUVIVE_ICU_NAME)};
  return platform::loaded_functions<IcuCollation>(
      kIcuCollation, kNames,
      [](void* const* addresses) {
        IcuCollation functions;
        ZIZUVIVE_ICU_COLLATION(ZIZUVIVE_ICU_BIND)
        return functions;
      },
      status);
}

#undef ZIZUVIVE_ICU_BIND
#undef ZIZUVIVE_ICU_NAME
#undef ZIZUVIVE_ICU_MEMBER
#undef ZIZUVIVE_ICU_COLLATION
#undef ZIZUVIVE_ICU_COMMON
#undef ZIZUVIVE_ICU_TEXT
#undef ZIZUVIVE_ICU_TEXT2

// Code page 437 text in UTF-16, trailing blanks and 0x00 bytes off.
std::u16string from_cp437(std::string_view bytes) {
  while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.remove_suffix(1);
  std::u16string s;
  s.reserve(bytes.size());
  for (const char c : bytes) {
    const char32_t u = platform::cp437_to_unicode(static_cast<std::uint8_t>(c));
    if (u < 0x10000) {
      s += static_cast<char16_t>(u);
    } else {
      // A character above 0xFFFF becomes a surrogate pair. 0xD7C0 is 0xD800 less 0x10000 >> 10,
      // which takes the offset off in the same addition: 0x1F600 gives 0xD83D and 0xDE00.
      s += static_cast<char16_t>(0xD7C0 + (u >> 10));
      s += static_cast<char16_t>(0xDC00 + (u & 0x3FF));
    }
  }
  return s;
}

// The pointer is good only while s lives and is unchanged; callers pass the length beside it.
const UChar* chars(const std::u16string& s) {
  return reinterpret_cast<const UChar*>(s.data());
}

// The locale ID of a BCP 47 language tag, the whole tag read; nothing for
// a tag that is not one.
std::optional<std::string> locale_of_tag(const IcuCommon& icu, const std::string& tag) {
  std::string id(ULOC_FULLNAME_CAPACITY, '\0');
  // The first pass tries the usual capacity. On overflow ICU returns the length needed, and the
  // second pass has that much and one more for the terminator.
  for (int pass = 0; pass < 2; ++pass) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t parsed = 0;
    const int32_t n = icu.uloc_forLanguageTag(tag.c_str(), id.data(),
                                              static_cast<int32_t>(id.size()), &parsed, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && pass == 0) {
      id.assign(static_cast<std::size_t>(n) + 1, '\0');
      continue;
    }
    // ICU stops at the first malformed part of a tag and still reports success, so the count of
    // characters parsed must equal the whole tag. An ID that fills the buffer has no terminator
    // and is refused too.
    if (U_FAILURE(status) || n >= static_cast<int32_t>(id.size()) ||
        static_cast<std::size_t>(parsed) != tag.size())
      return std::nullopt;
    id.resize(static_cast<std::size_t>(n));
    return id;
  }
  return std::nullopt;
}

}  // namespace

struct Collation::Impl {
  const IcuCollation* icu = nullptr;
  UCollator* collator = nullptr;
  // The collator may be null here: open() drops a half-made Collation when ucol_open fails.
  ~Impl() {
    if (collator) icu->ucol_close(collator);
  }
};

Collation::Collation() : impl_(std::make_unique<Impl>()) {}
Collation::~Collation() = default;

platform::Status Collation::load() {
  platform::Status status;
  if (!load_common(&status) || !load_collation(&status)) return status;
  return platform::Status::Ok();
}

std::unique_ptr<Collation> Collation::open(std::string_view language, std::string* error) {
  platform::Status loaded;
  const IcuCommon* common = load_common(&loaded);
  // The second library is tried only after the first has loaded, so the message is that of the one
  // that failed.
  const IcuCollation* icu = common ? load_collation(&loaded) : nullptr;
  if (!icu) {
    *error = loaded.message();
    return nullptr;
  }
  const std::string tag(language);
  const std::optional<std::string> locale = locale_of_tag(*common, tag);
  // ucol_open falls back to the root collation for a language it does not know, so its success
  // proves nothing. The language part is looked up in ICU's ISO list first: "de-AT" passes by its
  // "de", "zz" is refused.
  bool known = false;
  if (locale) {
    char code[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = common->uloc_getLanguage(locale->c_str(), code, sizeof code, &status);
    if (U_SUCCESS(status) && n > 0 && n < static_cast<int32_t>(sizeof code)) {
      for (const char* const* l = common->uloc_getISOLanguages(); *l; ++l) {
        if (std::strcmp(*l, code) == 0) known = true;
      }
    }
  }
  if (!known) {
    *error = "unknown language \"" + tag + "\" (a language code such as sv, de, en, fr)";
    return nullptr;
  }
  std::unique_ptr<Collation> c(new Collation());
  UErrorCode status = U_ZERO_ERROR;
  c->impl_->icu = icu;
  c->impl_->collator = icu->ucol_open(locale->c_str(), &status);
  // U_FAILURE lets warnings through, and ICU gives one when a locale such as de_AT uses its
  // parent's rules.
  if (U_FAILURE(status) || !c->impl_->collator) {
    *error = "no collation for \"" + tag + "\": " + common->u_errorName(status);
    return nullptr;
  }
  return c;
}

std::string Collation::sort_key(std::string_view cp437) const {
  const std::u16string s = from_cp437(cp437);
  const IcuCollation& icu = *impl_->icu;
  // 64 bytes is a first guess. ucol_getSortKey returns the full length needed, terminator
  // included, even when the key does not fit; the buffer is then unusable, and a second call fills
  // one of the right size.
  std::vector<uint8_t> key(64);
  const int32_t length = static_cast<int32_t>(s.size());
  int32_t n = icu.ucol_getSortKey(impl_->collator, chars(s), length, key.data(),
                                  static_cast<int32_t>(key.size()));
  if (n > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<std::size_t>(n));
    n = icu.ucol_getSortKey(impl_->collator, chars(s), length, key.data(), n);
  }
  // The key ends in its 0x00 terminator, which is left off.
  return std::string(reinterpret_cast<const char*>(key.data()),
                     n > 0 ? static_cast<std::size_t>(n - 1) : 0);
}

// Trims and converts both texts as sort_key() does, so the two agree on order and equality. For
// many comparisons of the same texts, keys save repeating the conversion.
int Collation::compare(std::string_view a, std::string_view b) const {
  const std::u16string sa = from_cp437(a), sb = from_cp437(b);
  return impl_->icu->ucol_strcoll(impl_->collator, chars(sa), static_cast<int32_t>(sa.size()),
                                  chars(sb), static_cast<int32_t>(sb.size()));
}

namespace {

// A view into the caller's bytes, not a copy. add() and rank_of() both use it, so "Weber  " finds
// the rank of "Weber".
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

}  // namespace

void TextRanks::add(std::string_view cp437) {
  texts_.emplace_back(trimmed(cp437));
}

void TextRanks::rank(const Collation& collation) {
  // Bytewise order, only to bring duplicates together so that each text is keyed once.
  std::sort(texts_.begin(), texts_.end());
  texts_.erase(std::unique(texts_.begin(), texts_.end()), texts_.end());
  // The pointers lead into texts_, which must not change until the ranks are stored.
  std::vector<std::pair<std::string, const std::string*>> keyed;
  keyed.reserve(texts_.size());
  for (const std::string& t : texts_) keyed.emplace_back(collation.sort_key(t), &t);
  // std::string compares its bytes as unsigned, as sort keys require; equal keys end up side by
  // side.
  std::sort(keyed.begin(), keyed.end());
  ranks_.clear();
  count_ = 0;
  // count_ serves as the current rank here and rises only where the key changes: keys A, A, B give
  // ranks 0, 0, 1. The step after the loop turns the last rank into the number of ranks, 2; with
  // no texts it stays 0.
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i > 0 && keyed[i].first != keyed[i - 1].first) ++count_;
    ranks_.emplace(*keyed[i].second, count_);
  }
  if (!keyed.empty()) ++count_;
}

int TextRanks::rank_of(std::string_view cp437) const {
  const auto at = ranks_.find(std::string(trimmed(cp437)));
  // A text not added gets count_, one past the last rank, and so sorts after all the others.
  // Before rank() has run, that is 0 for every text.
  return at == ranks_.end() ? count_ : at->second;
}

}  // namespace collation
