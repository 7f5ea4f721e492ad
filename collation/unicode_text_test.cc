#include "collation/unicode_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace collation {
namespace {

TEST(Folder, CaseAndAccentsFoldAlike) {
  const Folder f;
  // Some bytes are octal escapes because a hex escape takes in every hex digit after it: the b and
  // e of "berg" would become part of \x99.
  const struct {
    const char* cp437;
    const char* folded;
  } cases[] = {
      {"M\x81ller", "muller"},          {"MULLER", "muller"},       {"m\x81ller", "muller"},
      {"M\x9ALLER", "muller"},          {"Stra\341er", "strasser"},  // 0xE1 ß
      {"\x8Fkesson", "akesson"},        {"\231berg  ", "oberg"},     // 0x99 Ö
      {"  de  la Cruz ", "de la cruz"}, {"Gar\x87on", "garcon"},    {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(f.fold(c.cp437), c.folded) << c.cp437;
  EXPECT_EQ(f.fold_utf8("M\xC3\xBCller"), "muller");
  EXPECT_EQ(f.fold_utf8("ANNA M\xC3\x9CLLER"), "anna muller");
}

// A name of code page 437 is folded character by character; that must give
// what ICU gives for the whole text: every pair of the code page's
// characters, in either order, as the same text in UTF-8 folds.
TEST(Folder, CodePageTextFoldsAsTheWholeTextInUtf8) {
  const Folder f;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string cp437 = {static_cast<char>(a), static_cast<char>(b), 'x'};
      std::string utf8;
      for (const char c : cp437) {
        platform::append_utf8(utf8, platform::cp437_to_unicode(static_cast<std::uint8_t>(c)));
      }
      ASSERT_EQ(f.fold(cp437), f.fold_utf8(utf8)) << a << " " << b;
    }
  }
  // A field's padding of blanks and 0x00 bytes, of any length, is no part
  // of it; a blank inside is one.
  for (std::size_t pad = 0; pad <= 20; ++pad) {
    std::string padding;
    for (std::size_t i = 0; i < pad; ++i) padding += i % 3 == 1 ? '\0' : ' ';
    EXPECT_EQ(f.fold("M\x81ller" + padding), "muller") << pad;
    EXPECT_EQ(f.fold("de" + padding + "la" + padding), pad == 0 ? "dela" : "de la") << pad;
    EXPECT_EQ(f.fold(padding + "\xFF" + padding), "\xC2\xA0") << pad;  // 0xFF: no-break space
  }
}

TEST(Folder, LettersForTheSoundCodes) {
  const Folder f;
  EXPECT_EQ(f.letters("M\x81ller"), "MULLER");
  EXPECT_EQ(f.letters("Stra\341er"), "STRASSER");
  // Apostrophe and hyphen drop out and leave no blank behind.
  EXPECT_EQ(f.letters("O'Hara-Smith"), "OHARASMITH");
  EXPECT_EQ(f.letters_utf8("\xC3\x98stergaard"), "OSTERGAARD");
}

TEST(Folder, Cp437TextKeepsWhatTheCodePageHasAndTransliteratesTheRest) {
  const Folder f;
  struct Case {
    const char* utf8;
    const char* cp437;
    bool changed;
  };
  const Case cases[] = {
      {"M\xC3\xBCller", "M\x81ller", false},                        // ü is in the code page
      {"Mu\xCC\x88ller", "M\x81ller", false},                       // u and a combining diaeresis
      {"\xC5\x81ukasz", "Lukasz", true},                            // Ł
      {"\xD0\x97\xD1\x8B\xD0\xBA\xD0\xBE\xD0\xB2", "Zykov", true},  // Зыков
      {"\xD8\xB9\xD9\x84\xD9\x8A", "ly", true},  // علي: no modifier letter left
      {"\xE4\xB8\xAD", "zhong", true},           // 中
  };
  for (const Case& c : cases) {
    bool changed = false;
    EXPECT_EQ(f.cp437_text(c.utf8, &changed), c.cp437) << c.utf8;
    EXPECT_EQ(changed, c.changed) << c.utf8;
  }
}

// The order of the sort keys is the order of ICU's own comparison, in each
// language, and a language puts the letters where its readers look for them.
TEST(Collation, SortKeysOrderAsTheCollatorCompares) {
  const std::vector<std::string> names = {
      "Weber",      "\x8Fkesson", "\231berg", "de la Cruz", "Dahl",     "Zander", "Olsen",
      "Achterberg", "M\x81ller",  "Muller",   "Mueller",    "\x84rlig", "Ebbe",   "\xE9x"};
  for (const char* lang : {"sv", "de", "en", "fr"}) {
    std::string error;
    const auto c = Collation::open(lang, &error);
    ASSERT_TRUE(c) << error;
    for (const std::string& a : names) {
      for (const std::string& b : names) {
        // std::string compares its bytes as unsigned, which the order of sort keys relies on. Only
        // the signs are checked below, since the size of either result means nothing; each name
        // also meets itself, which covers equality.
        const int by_keys = c->sort_key(a).compare(c->sort_key(b));
        const int by_icu = c->compare(a, b);
        EXPECT_EQ(by_keys < 0, by_icu < 0) << lang << ": " << a << " / " << b;
        EXPECT_EQ(by_keys == 0, by_icu == 0) << lang << ": " << a << " / " << b;
      }
    }
  }
  // Swedish files Å and Ö after Z; German Å with A and Ö with O; both file
  // "de la Cruz" with the Ds, before Weber.
  const std::string akesson = "\x8Fkesson";
  const std::string oberg = "\231berg";  // 0x99 Ö
  // The pairs would fail under plain byte order or the wrong language. In German Åkesson comes
  // before Albers because k precedes l, while Swedish puts it after Zander.
  const struct {
    const char* lang;
    std::string a, b;
  } before[] = {
      {"sv", "Zander", akesson}, {"sv", "Zander", oberg},      {"de", oberg, "Olsen"},
      {"de", akesson, "Albers"}, {"de", "Dahl", "de la Cruz"}, {"sv", "de la Cruz", "Weber"},
  };
  for (const auto& c : before) {
    std::string error;
    const auto collation = Collation::open(c.lang, &error);
    ASSERT_TRUE(collation) << error;
    EXPECT_LT(collation->compare(c.a, c.b), 0) << c.lang << ": " << c.a << " / " << c.b;
  }
}

TEST(TextRanks, RanksFollowTheCollation) {
  std::string error;
  const auto sv = Collation::open("sv", &error);
  ASSERT_TRUE(sv) << error;
  TextRanks ranks;
  for (const char* t : {"Weber",
                        "\x99"
                        "berg",
                        "de la Cruz", "Weber  ", "Adler",
                        "\x8F"
                        "kesson"}) {
    ranks.add(t);
  }
  // The explicit length keeps the two zero bytes in the view; made from a plain pointer it would
  // end at the first.
  ranks.add(std::string_view("Weber\0\0", 7));
  ranks.rank(*sv);
  // Seven texts went in, three of them Weber with different padding, which leaves five.
  EXPECT_EQ(ranks.count(), 5);
  EXPECT_EQ(ranks.rank_of("Adler"), 0);
  EXPECT_EQ(ranks.rank_of("de la Cruz"), 1);
  EXPECT_EQ(ranks.rank_of("Weber"), 2);
  EXPECT_EQ(ranks.rank_of(std::string_view("Weber \0", 7)), 2);
  EXPECT_EQ(ranks.rank_of("\x8F"
                          "kesson"),
            3);
  EXPECT_EQ(ranks.rank_of("\x99"
                          "berg"),
            4);
  EXPECT_EQ(ranks.rank_of("Zorn"), 5);  // never added: after all
}

TEST(Collation, UnknownLanguageIsRefused) {
  std::string error;
  // "zz" is well formed as a tag, so only the lookup in ICU's language list turns it down.
  EXPECT_FALSE(Collation::open("zz", &error));
  EXPECT_NE(error.find("zz"), std::string::npos);
  EXPECT_FALSE(Collation::open("", &error));
  // A region after a known language is accepted.
  EXPECT_TRUE(Collation::open("de-AT", &error)) << error;
}

}  // namespace
}  // namespace collation
