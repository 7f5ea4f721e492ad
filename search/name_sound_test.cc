/*
 * Checks both name coders against tables of names with known codes, then two properties of the
 * Daitch-Mokotoff coder: that a name of many two-sound groups yields few codes, and that spellings
 * of one sound share a code while names of another sound do not.
 */
#include "search/name_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace search {
namespace {

// The examples that come with the census code's rules.
TEST(AmericanSoundex, PublishedExamples) {
  // Besides plain names the rows cover skipped characters (a space, an apostrophe) and names
  // without a letter, whose code is empty.
  const struct {
    const char* name;
    const char* code;
  } cases[] = {
      {"Robert", "R163"},   {"Rupert", "R163"},     {"Rubin", "R150"},
      {"Ashcraft", "A261"}, {"Ashcroft", "A261"},   {"Tymczak", "T522"},
      {"Pfister", "P236"},  {"Honeyman", "H555"},   {"Gutierrez", "G362"},
      {"Jackson", "J250"},  {"Washington", "W252"}, {"Lee", "L000"},
      {"Lloyd", "L300"},    {"Meyer", "M600"},      {"Maier", "M600"},
      {"van Dyke", "V532"}, {"O'Hara", "O600"},     {"", ""},
      {"1850", ""},         {"Maria", "M600"},      {"Kohn", "K500"},
      {"Cohen", "C500"},
  };
  for (const auto& c : cases) EXPECT_EQ(american_soundex(c.name), c.code) << c.name;
}

// The examples of the Daitch-Mokotoff chart's description, with the names
// of two sounds giving every code.
TEST(DaitchMokotoff, PublishedExamples) {
  using Codes = std::vector<std::string>;
  // The codes of a row must stand in ascending order, since vectors compare element by element and
  // daitch_mokotoff sorts its result.
  const struct {
    const char* name;
    Codes codes;
  } cases[] = {
      {"Peters", {"734000", "739400"}},
      {"Peterson", {"734600", "739460"}},
      {"Moskowitz", {"645740"}},
      {"Moskovitz", {"645740"}},
      {"Auerbach", {"097400", "097500"}},
      {"Ohrbach", {"097400", "097500"}},
      {"Lipshitz", {"874400"}},
      {"Lippszyc", {"874400", "874500"}},
      {"Lewinsky", {"876450"}},
      {"Levinsky", {"876450"}},
      {"Szlachter", {"484390", "485390"}},
      {"Jackson", {"145460", "154600", "445460", "454600"}},
      {"Halberstadt", {"587433", "587943"}},
      {"Augsburg", {"054795"}},
      {"Breuer", {"791900"}},
      {"Mannheim", {"665600"}},
      {"Schwarz", {"474000", "479400"}},
      {"Topf", {"370000"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(daitch_mokotoff(c.name), c.codes) << c.name;
}

TEST(DaitchMokotoff, ManyTwoSoundGroupsStayFew) {
  // Each C may be 5 or 4, so without merging the branches would double at every letter. Six places
  // of two digits allow 2^6 = 64 codes.
  const std::vector<std::string> codes = daitch_mokotoff("Ccccccccccccccccccccccccccccc");
  EXPECT_LE(codes.size(), 64u);  // six digits of 4 or 5 at most
  EXPECT_EQ(daitch_mokotoff("meyer"), daitch_mokotoff("MEYER"));
}

// The spellings the manual pages promise to find each other.
TEST(DaitchMokotoff, SpellingsOfOneSound) {
  const auto shared = [](const char* a, const char* b) {
    for (const std::string& x : daitch_mokotoff(a)) {
      for (const std::string& y : daitch_mokotoff(b)) {
        if (x == y) return true;
      }
    }
    return false;
  };
  for (const char* other : {"Maier", "Mayer", "Majer", "Meier"}) {
    EXPECT_TRUE(shared("Meyer", other)) << other;
  }
  // Schwarz gives 474000 and 479400, Szwarc 479400 and 479500; one code in common is enough.
  EXPECT_TRUE(shared("Schwarz", "Szwarc"));
  // Both are M600 in American Soundex, but here they are 619000 and 690000.
  EXPECT_FALSE(shared("Meyer", "Maria"));
  EXPECT_FALSE(shared("Weber", "Becker"));
}

}  // namespace
}  // namespace search
