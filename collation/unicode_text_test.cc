#include "collation/unicode_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace collation {
namespace {

TEST(Folder, CaseAndAccentsFoldAlike) {
  const Folder f;
  const struct {
    const char* cp437;
    const char* folded;
  } cases[] = {
      {"M\x81ller", "muller"},
      {"MULLER", "muller"},
      {"m\x81ller", "muller"},
      {"M\x9ALLER", "muller"},
      {"Stra\xE1"
       "er",
       "strasser"},
      {"\x8F"
       "kesson",
       "akesson"},
      {"\x99"
       "berg  ",
       "oberg"},
      {"  de  la Cruz ", "de la cruz"},
      {"Gar\x87on", "garcon"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(f.fold(c.cp437), c.folded) << c.cp437;
  EXPECT_EQ(f.fold_utf8("M\xC3\xBCller"), "muller");
  EXPECT_EQ(f.fold_utf8("ANNA M\xC3\x9CLLER"), "anna muller");
}

TEST(Folder, LettersForTheSoundCodes) {
  const Folder f;
  EXPECT_EQ(f.letters("M\x81ller"), "MULLER");
  EXPECT_EQ(f.letters("Stra\xE1"
                      "er"),
            "STRASSER");
  EXPECT_EQ(f.letters("O'Hara-Smith"), "OHARASMITH");
  EXPECT_EQ(f.letters_utf8("\xC3\x98"
                           "stergaard"),
            "OSTERGAARD");
}

// The order of the sort keys is the order of ICU's own comparison, in each
// language, and a language puts the letters where its readers look for them.
TEST(Collation, SortKeysOrderAsTheCollatorCompares) {
  const std::vector<std::string> names = {"Weber",
                                          "\x8F"
                                          "kesson",
                                          "\x99"
                                          "berg",
                                          "de la Cruz",
                                          "Dahl",
                                          "Zander",
                                          "Olsen",
                                          "Achterberg",
                                          "M\x81ller",
                                          "Muller",
                                          "Mueller",
                                          "\x84"
                                          "rlig",
                                          "Ebbe",
                                          "\xE9"
                                          "x"};
  for (const char* lang : {"sv", "de", "en", "fr"}) {
    std::string error;
    const auto c = Collation::open(lang, &error);
    ASSERT_TRUE(c) << error;
    for (const std::string& a : names) {
      for (const std::string& b : names) {
        const int by_keys = c->sort_key(a).compare(c->sort_key(b));
        const int by_icu = c->compare(a, b);
        EXPECT_EQ(by_keys < 0, by_icu < 0) << lang << ": " << a << " / " << b;
        EXPECT_EQ(by_keys == 0, by_icu == 0) << lang << ": " << a << " / " << b;
      }
    }
  }
  std::string error;
  const auto sv = Collation::open("sv", &error);
  const auto de = Collation::open("de", &error);
  // Swedish: Å and Ö after Z; German: Ö with O, Å with A.
  EXPECT_GT(sv->compare("\x8F"
                        "kesson",
                        "Zander"),
            0);
  EXPECT_GT(sv->compare("\x99"
                        "berg",
                        "Zander"),
            0);
  EXPECT_LT(de->compare("\x99"
                        "berg",
                        "Olsf"),
            0);
  EXPECT_LT(de->compare("\x8F"
                        "kesson",
                        "Albers"),
            0);
  // "de la Cruz" with the Ds, before Weber, in every language.
  EXPECT_LT(de->compare("de la Cruz", "Weber"), 0);
  EXPECT_GT(de->compare("de la Cruz", "Dahl"), 0);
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
  ranks.add(std::string_view("Weber\0\0", 7));
  ranks.rank(*sv);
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
  EXPECT_FALSE(Collation::open("zz", &error));
  EXPECT_NE(error.find("zz"), std::string::npos);
  EXPECT_FALSE(Collation::open("", &error));
  EXPECT_TRUE(Collation::open("de-AT", &error)) << error;
}

}  // namespace
}  // namespace collation
