/*
 * Checks FamilyLinks and the name functions against small hand-made data. remarried() builds one
 * family whose persons and marriages each serve a particular case, and the link tests construct
 * FamilyLinks from it, one of them after changing a record. FamilyLinks keeps a reference to the
 * family, so each test holds it in a local that outlives the links. The name test needs no family:
 * it feeds raw fields to name_field and a filled Person to the two full-name functions.
 */
#include "family/family_links.h"

#include <gtest/gtest.h>

#include "family/family_names.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "platform/cp437.h"

namespace family {
namespace {

using files::DatePair;

files::Person person(char sex, DatePair birth = {}, DatePair death = {}, int marriage = 0) {
  files::Person p;
  p.sex = static_cast<std::uint8_t>(sex);
  p.birth = birth;
  p.death = death;
  p.marriage_number = static_cast<std::int16_t>(marriage);
  return p;
}

files::Marriage marriage(int a, int b, DatePair date = {}) {
  files::Marriage m;
  m.spouse = static_cast<std::int16_t>(a);
  m.other_spouse = static_cast<std::int16_t>(b);
  m.date = date;
  return m;
}

// Person 1 married 2 in 1774 and, after her death, 3 in August 1795; his
// own record names the later marriage. Person 3 married again in 1810.
// Person 12 has a marriage of unknown date; person 23 one whose bride was
// born after the child.
FamilyFiles remarried() {
  FamilyFiles f;
  // Numbers 0, 20 and 27 to 29 stay empty, and 99 lies outside the vector.
  f.person.resize(30);
  f.person[1] = person('M', {1740, 0}, {1805, 301}, 2);
  f.person[2] = person('F', {1750, 0}, {1795, 601}, 1);
  f.person[3] = person('F', {1764, 0}, {}, 6);
  for (int c : {4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 21, 22, 24, 25, 26})
    f.person[c] = person('M');
  f.person[4]->birth = {1775, 0};
  f.person[5]->birth = {1777, 603};
  f.person[6]->birth = {1796, 0};
  f.person[7]->birth = {1795, 0};  // 1 JAN 1795 to 31 DEC 1795: both spans
  f.person[9]->birth = {1760, 0};  // before every marriage
  f.person[10]->birth = {1780, 0};
  f.person[12] = person('M', {1770, 0}, {}, 4);
  f.person[15]->birth = {1801, 0};
  f.person[16]->birth = {1700, 0};
  // Person 1 died on 1 March 1805, so the limit for his children is 1 March 1806: 1 January 1806
  // is within it, 1808 is not.
  f.person[18]->birth = {1806, 101};  // within a year of the husband's death
  f.person[19]->birth = {1808, 0};    // after it, before her next marriage
  f.person[23] = person('M', {1760, 0}, {}, 10);
  f.person[24]->sex = 'F';
  f.person[24]->birth = {1770, 0};
  f.person[25]->sex = 'F';
  f.person[25]->birth = {1810, 0};
  // For parent 23, 1805 is past 1800, when marriage 10 ended the span of marriage 9, and before
  // 1810, when the bride of marriage 10 was born. No span fits, so the link falls back to marriage
  // 10, undecided.
  f.person[26]->birth = {1805, 0};
  // Slots 0, 3, 7 and 8 stay empty and must be skipped.
  f.marriage.resize(11);
  f.marriage[1] = marriage(1, 2, {1774, 1026});
  // The bride stands in the first field here, so person 1 gets this marriage only if both fields
  // are searched.
  f.marriage[2] = marriage(3, 1, {1795, 800});
  f.marriage[4] = marriage(12, 13);
  f.marriage[5] = marriage(14, 12, {1800, 0});
  f.marriage[6] = marriage(3, 17, {1810, 0});
  f.marriage[9] = marriage(23, 24, {1790, 0});
  f.marriage[10] = marriage(23, 25, {1800, 0});
  // Parent 1 is given twice for child 10 and must be listed once; parent 3 is what lets the trees
  // decide.
  f.descent = {{1, 4}, {1, 5}, {1, 10}, {3, 10}, {1, 10}, {3, 18}};
  return f;
}

TEST(FamilyLinks, MarriagesOfAPersonInDateOrderUnknownLast) {
  const FamilyFiles f = remarried();
  const FamilyLinks links(f);
  const auto list = [](std::span<const int> s) { return std::vector<int>(s.begin(), s.end()); };
  EXPECT_EQ(list(links.marriages_of(1)), (std::vector<int>{1, 2}));
  EXPECT_EQ(list(links.marriages_of(3)), (std::vector<int>{2, 6}));
  // Marriage 5, of 1800, goes before 4, which has the lower number but no date.
  EXPECT_EQ(list(links.marriages_of(12)), (std::vector<int>{5, 4}));
  EXPECT_EQ(list(links.marriages_of(14)), (std::vector<int>{5}));
  EXPECT_TRUE(links.marriages_of(4).empty());
  EXPECT_TRUE(links.marriages_of(99).empty());
  EXPECT_EQ(list(links.parents_of(10)), (std::vector<int>{1, 3}));
  EXPECT_TRUE(links.parents_of(99).empty());
}

// Child 10, born in 1780, falls within the span of marriage 1, yet the trees give marriage 2, so
// they must be asked before the dates. Child 16, born in 1700, still gets marriage 1, because a
// parent's single marriage is not checked against dates.
TEST(FamilyLinks, TheChildGoesToTheMarriageWhoseSpanHoldsTheBirth) {
  const FamilyFiles f = remarried();
  const FamilyLinks links(f);
  const struct {
    int parent, child;
    ParentLink link;
    const char* what;
  } cases[] = {
      {1, 4, {1, 2, false}, "a year inside the first span"},
      {1, 5, {1, 2, false}, "a whole date"},
      {1, 6, {2, 3, false}, "after the second marriage"},
      {1, 7, {2, 3, true}, "a year both spans may hold: the NAME record's"},
      {1, 8, {2, 3, true}, "no birth date"},
      {1, 9, {2, 3, true}, "born before every marriage"},
      {1, 10, {2, 3, false}, "the trees give the mother"},
      {3, 10, {2, 1, false}, "the same from the mother's side"},
      {2, 16, {1, 1, false}, "one marriage: no choice"},
      {12, 15, {4, 13, true}, "a marriage of unknown date"},
      {3, 18, {2, 1, false}, "born within a year of the husband's death"},
      {3, 19, {6, 17, true}, "after the husband's death and before the next marriage"},
      {23, 26, {10, 25, true}, "the first span ended, the bride not yet born"},
      {4, 5, {0, 0, false}, "a parent with no marriage"},
      {1, 1, {0, 0, false}, "a person is not his own child"},
      {99, 4, {0, 0, false}, "a parent not held"},
  };
  for (const auto& c : cases) {
    const ParentLink got = links.link(c.parent, c.child);
    EXPECT_EQ(got.marriage, c.link.marriage) << c.what;
    EXPECT_EQ(got.other_parent, c.link.other_parent) << c.what;
    EXPECT_EQ(got.undecided, c.link.undecided) << c.what;
  }
}

TEST(FamilyLinks, UndecidedWithoutTheNameRecordsMarriageIsTheParentAlone) {
  FamilyFiles f = remarried();
  // Record 9 exists but joins 23 and 24, so it is not among the marriages of person 1. Child 8 has
  // no birth date, which leaves only this number to fall back on.
  f.person[1]->marriage_number = 9;  // a marriage that is not his
  const FamilyLinks links(f);
  EXPECT_EQ(links.link(1, 8), (ParentLink{0, 0, true}));
}

TEST(FamilyNames, TheWholeFieldWithEachRunOfBlanksAsOne) {
  const struct {
    const char* field;
    const char* name;
  } cases[] = {
      {"Smith               ", "Smith"},
      {"Van Buren  old text ", "Van Buren old text"},
      {"Anna  Maria    Luise", "Anna Maria Luise"},
      {"                    ", ""},
      {" Lone", "Lone"},
      {"M\x81ller", "M\xC3\xBCller"},  // code page 437 ü
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const auto& c : cases) EXPECT_EQ(name_field(c.field), c.name) << c.field;
  // The length is passed because the literal alone would end at its first zero byte.
  EXPECT_EQ(name_field(std::string_view("A\0\0B", 4)), "A B");
  // Every byte, alone and between letters and blanks: the field's text is
  // its code page 437 text with each run of blanks as one.
  for (int b = 0; b < 256; ++b) {
    for (std::string field :
         {std::string(1, static_cast<char>(b)), std::string("A") + static_cast<char>(b) + "B",
          std::string(" ") + static_cast<char>(b) + " \0B "}) {
      // Converting first and squeezing blanks afterwards is the slower reference that the single
      // pass of name_field must match.
      EXPECT_EQ(name_field(field), single_spaced(platform::cp437_to_utf8(field))) << "byte " << b;
    }
  }

  files::Person p;
  // The fields are filled with blanks first, as the copies below write only 3 and 10 characters
  // and the rest must read as padding.
  p.surname.fill(' ');
  p.given_names.fill(' ');
  const std::string surname = "Roe", given = "Jane  Mary";
  std::copy(surname.begin(), surname.end(), p.surname.begin());
  std::copy(given.begin(), given.end(), p.given_names.begin());
  EXPECT_EQ(person_name(p), "Jane Mary Roe");
  EXPECT_EQ(person_name_surname_first(p), "Roe, Jane Mary");
}

}  // namespace
}  // namespace family
