/*
 * Runs check_family on small families built in memory and compares the kinds, severities, marks
 * and texts of the findings. The helpers d, P and M keep a family to a line or two, family() turns
 * them into the structure the checker reads, and found() shortens the findings to strings such as
 * "married-young:e". One large table covers the rules on both sides of their limits; the tests
 * after it look at the details, the marks, the names of the kinds and the limits.
 */
#include "search/family_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "family/family_dates.h"

namespace search {
namespace {

using files::DatePair;
using K = FindingKind;

// Packs month and day as the files do: d(1850, 4, 30) has 430 as its month and day, and d(1850)
// has 0, a date of which just the year is known.
DatePair d(int year, int month = 0, int day = 0) {
  return DatePair{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month * 100 + day)};
}

// Everyone is called Per Berg unless a surname is given. Two persons with the same whole birth
// date would therefore be reported as duplicates, so new cases should vary the day or leave it
// out.
struct P {
  // The constructor lets a case stop after the last value it cares about: {'M', d(1820)} has no
  // death, no marriage and no marks.
  P(char sex_, DatePair birth_ = {}, DatePair death_ = {}, int marriage_ = 0,
    std::uint8_t marks_ = 0, const char* surname_ = "Berg")
      : sex(sex_),
        birth(birth_),
        death(death_),
        marriage(marriage_),
        marks(marks_),
        surname(surname_) {}
  char sex;
  DatePair birth;
  DatePair death;
  int marriage;
  std::uint8_t marks;
  const char* surname;
  const char* given = "Per";
};
struct M {
  M(int a_, int b_, DatePair date_ = {}) : a(a_), b(b_), date(date_) {}
  int a;
  int b;
  DatePair date;
};

// A family of the persons 1, 2, ..., the marriages 1, 2, ... and the pairs
// {parent, child}; with `trees`, every person of a pair is in tree 0.
family::FamilyFiles family(std::initializer_list<P> persons,
                           std::initializer_list<M> marriages = {},
                           std::initializer_list<family::ParentChild> pairs = {},
                           bool trees = false) {
  family::FamilyFiles f;
  // Slot 0 stays empty so that the first person of the list gets number 1, the number that
  // marriages and pairs refer to.
  f.person.resize(1);
  for (const P& p : persons) {
    files::Person r;
    r.sex = static_cast<std::uint8_t>(p.sex);
    r.birth = p.birth;
    r.death = p.death;
    r.marriage_number = static_cast<std::int16_t>(p.marriage);
    r.date_marks = p.marks;
    // Taken before the push, when the size equals the number the person is about to get: person 4
    // has ID 1004, which the texts expected below rely on.
    r.id = static_cast<std::int16_t>(1000 + f.person.size());
    std::string s(p.surname), g(p.given);
    // The record's name fields have a fixed width, so shorter names are filled up with spaces and
    // longer ones would be cut.
    s.resize(r.surname.size(), ' ');
    g.resize(r.given_names.size(), ' ');
    std::copy(s.begin(), s.end(), r.surname.begin());
    std::copy(g.begin(), g.end(), r.given_names.begin());
    f.person.push_back(r);
  }
  // As with the persons, an empty slot 0 makes the numbers start at 1.
  f.marriage.resize(1);
  for (const M& m : marriages) {
    files::Marriage r;
    r.spouse = static_cast<std::int16_t>(m.a);
    r.other_spouse = static_cast<std::int16_t>(m.b);
    r.date = m.date;
    f.marriage.push_back(r);
  }
  f.descent = pairs;
  // The members below are filled in either way; this flag alone decides whether the no-tree rule
  // runs.
  f.trees_read = trees;
  // A person may be entered several times, once for each pair, which makes no difference to the
  // checker as it just sets a flag.
  for (const family::ParentChild& pc : pairs) {
    f.tree_members.emplace_back(0, pc.parent);
    f.tree_members.emplace_back(0, pc.child);
  }
  return f;
}

// Not empty for these persons, so the duplicate rule is active in all the tests.
std::string fold_plain(const files::Person& p) {
  return family::person_name(p);
}

// The kinds found, with their severities, as "kind:e" or "kind:w".
std::vector<std::string> found(const family::FamilyFiles& f, CheckLimits limits = {}) {
  // With the default limits there is no reference day, so old-no-death stays silent for the many
  // persons here who have no death date.
  std::vector<std::string> out;
  for (const Finding& x : check_family(f, limits, fold_plain)) {
    out.push_back(std::string(finding_kind_name(x.kind)) +
                  (x.severity == Severity::kError ? ":e" : ":w"));
  }
  return out;
}

using Kinds = std::vector<std::string>;

// Most rules come as a near pair, one case just past the limit and one just on it. For the
// marriage age of 13, a man born 1 June 1820 is too young on 31 May 1833 and old enough on 1 June.
// Cases with a bare year show the benefit of the doubt: a death in 1850 does not contradict a
// birth on 1 May 1850.
TEST(CheckFamily, EachRuleBrokenAndKept) {
  // Short names for one mark on a birth and one on a death, enough to show that a marked date
  // turns an error into a warning.
  const std::uint8_t birth_q = files::name_layout::kBirthQuery;
  const std::uint8_t death_b = files::name_layout::kDeathBang;
  const struct {
    const char* what;
    family::FamilyFiles f;
    // The complete list in the order of the kinds, so a finding too many fails like one too few.
    // The loop of three persons, for instance, expects parent-young as well, because the last pair
    // makes a man born in 1860 the parent of one born in 1800.
    Kinds kinds;
    // Left out in most cases, so that those can use persons of the 1800s without a death date and
    // not list old-no-death.
    DatePair reference = {};  // the day of old-no-death (none: not checked)
  } cases[] = {
      {"death before birth",
       family({{'M', d(1850, 5, 1), d(1850, 4, 30)}}),
       {"death-before-birth:e"}},
      {"death the year of a whole birth", family({{'M', d(1850, 5, 1), d(1850)}}), {}},
      {"marked death before birth",
       family({{'M', d(1850, 5, 1), d(1849), 0, death_b}}),
       {"death-before-birth:w"}},
      {"married before birth",
       family({{'M', d(1850), {}, 1}, {'F', d(1820), {}, 1}}, {{1, 2, d(1849, 12)}}),
       {"married-before-birth:e"}},
      {"married in the year of birth, month unknown: only too young",
       family({{'M', d(1850), {}, 1}, {'F', d(1820), {}, 1}}, {{1, 2, d(1850, 12)}}),
       {"married-young:e"}},
      {"married after death",
       family({{'M', d(1820), d(1849), 1}, {'F', d(1822), {}, 1}}, {{1, 2, d(1850, 1, 1)}}),
       {"married-after-death:e"}},
      {"married the year of death",
       family({{'M', d(1820), d(1850), 1}, {'F', d(1822), {}, 1}}, {{1, 2, d(1850, 6, 1)}}),
       {}},
      {"married at 12",
       family({{'M', d(1820, 6, 1), {}, 1}, {'F', d(1800), {}, 1}}, {{1, 2, d(1833, 5, 31)}}),
       {"married-young:e"}},
      {"married at 13",
       family({{'M', d(1820, 6, 1), {}, 1}, {'F', d(1800), {}, 1}}, {{1, 2, d(1833, 6, 1)}}),
       {}},
      {"parent at 11",
       family({{'M', d(1820, 6, 1)}, {'M', d(1832, 5, 31)}}, {}, {{1, 2}}),
       {"parent-young:e"}},
      {"parent at 12", family({{'M', d(1820, 6, 1)}, {'M', d(1832, 6, 1)}}, {}, {{1, 2}}), {}},
      {"parent at 12 by years alone", family({{'M', d(1820)}, {'M', d(1832)}}, {}, {{1, 2}}), {}},
      {"marked parent at 11",
       family({{'M', d(1820, 6, 1), {}, 0, birth_q}, {'M', d(1832, 5, 1)}}, {}, {{1, 2}}),
       {"parent-young:w"}},
      {"mother at 56",
       family({{'F', d(1800, 1, 1)}, {'M', d(1856, 1, 1)}}, {}, {{1, 2}}),
       {"mother-old:e"}},
      {"mother at 55", family({{'F', d(1800, 1, 1)}, {'M', d(1855, 12, 31)}}, {}, {{1, 2}}), {}},
      {"father at 60 is no mother",
       family({{'M', d(1800, 1, 1)}, {'M', d(1860)}}, {}, {{1, 2}}),
       {}},
      {"born 13 months after the father died",
       family({{'M', d(1800), d(1850, 1, 31)}, {'M', d(1851, 3, 1)}}, {}, {{1, 2}}),
       {"born-after-father:e"}},
      {"born the year after the father died, month unknown",
       family({{'M', d(1800), d(1850, 1, 31)}, {'M', d(1851)}}, {}, {{1, 2}}),
       {}},
      {"born after the mother died",
       family({{'F', d(1800), d(1840)}, {'M', d(1845)}}, {}, {{1, 2}}),
       {"born-after-mother:e"}},
      {"born on the day the mother died",
       family({{'F', d(1800), d(1840, 3, 2)}, {'M', d(1840, 3, 2)}}, {}, {{1, 2}}),
       {}},
      {"born in the year the mother died, the day unknown",
       family({{'F', d(1800), d(1840, 3, 2)}, {'M', d(1840)}}, {}, {{1, 2}}),
       {}},
      {"born after the death of a mother the trees do not give",
       family({{'M', d(1800), {}, 1}, {'F', d(1802), d(1840), 1}, {'M', d(1845)}},
              {{1, 2, d(1825)}}, {{1, 3}}),
       {"born-after-mother:e"}},
      {"a remarried father's child judged with the wife of its birth",
       family({{'M', d(1795), {}, 2}, {'F', d(1800), {}, 1}, {'F', d(1830), {}, 2}, {'M', d(1825)}},
              {{1, 2, d(1820)}, {1, 3, d(1850)}}, {{1, 4}}),
       {}},
      {"the dates do not decide: the wife his record names, as a warning",
       family({{'M', d(1795), {}, 2}, {'F', d(1800), {}, 1}, {'F', d(1840), {}, 2}, {'M', d(1850)}},
              {{1, 2, d(1820)}, {1, 3, d(1850, 6)}}, {{1, 4}}),
       {"married-young:e", "parent-young:w"}},
      {"111 with no death", family({{'M', d(1882, 3, 13)}}), {"old-no-death:w"}, d(1993, 3, 14)},
      {"110 with no death", family({{'M', d(1882, 3, 15)}}), {}, d(1993, 3, 14)},
      {"old by the year alone", family({{'M', d(1882)}}), {}, d(1993, 3, 14)},
      {"dead at 111", family({{'M', d(1800), d(1911)}}), {}, d(1993, 3, 14)},
      {"married to self",
       family({{'M', d(1820), {}, 1}}, {{1, 1, d(1850)}}),
       {"married-to-self:e"}},
      {"two women",
       family({{'F', d(1820), {}, 1}, {'F', d(1822), {}, 1}}, {{1, 2, d(1850)}}),
       {"same-sex-marriage:w"}},
      {"unknown sex letters",
       family({{'X', d(1820), {}, 1}, {'X', d(1822), {}, 1}}, {{1, 2, d(1850)}}),
       {}},
      {"spouse beyond the file",
       family({{'M', d(1820), {}, 1}}, {{1, 5, d(1850)}}),
       {"spouse-outside:e"}},
      {"both spouse fields one number beyond the file",
       family({{'M', d(1820)}}, {{5, 5, d(1850)}}),
       {"spouse-outside:e"}},
      {"marriage beyond the file", family({{'M', d(1820), {}, 3}}, {}), {"marriage-outside:e"}},
      {"person not in the marriage named",
       family({{'M', d(1820), {}, 1}, {'F', d(1822), {}, 1}, {'M', d(1830), {}, 1}},
              {{1, 2, d(1850)}}),
       {"not-in-marriage:e"}},
      {"marriage nobody names",
       family({{'M', d(1820), {}, 2}, {'F', d(1822), {}, 2}}, {{1, 2, d(1850)}, {1, 2, d(1851)}}),
       {"marriage-unnamed:e"}},
      {"a widower's first marriage is named by his wife",
       family({{'M', d(1820), {}, 2}, {'F', d(1822), d(1849), 1}, {'F', d(1825), {}, 2}},
              {{1, 2, d(1845)}, {1, 3, d(1850)}}),
       {}},
      {"own ancestor",
       family({{'M', d(1800)}, {'M', d(1830)}, {'M', d(1860)}}, {}, {{1, 2}, {2, 3}, {3, 1}}, true),
       {"parent-young:e", "own-ancestor:e", "own-ancestor:e", "own-ancestor:e"}},
      {"cousins' children twice in a tree is no loop",
       family({{'M', d(1800)}, {'M', d(1830)}, {'F', d(1832)}, {'M', d(1860)}}, {},
              {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, true),
       {}},
      {"in no tree",
       family({{'M', d(1800)}, {'M', d(1830)}, {'F', d(1790)}}, {}, {{1, 2}}, true),
       {"no-tree:w"}},
      {"married into a tree",
       family({{'M', d(1800), {}, 1}, {'M', d(1830)}, {'F', d(1802), {}, 1}}, {{1, 3, d(1825)}},
              {{1, 2}}, true),
       {}},
      {"trees not read: no tree rule", family({{'M', d(1800)}}), {}},
      {"likely duplicate",
       family({{'M', d(1820, 5, 1), {}, 0, 0, "M\x81ller"},
               {'M', d(1820, 5, 1), {}, 0, 0, "M\x81ller"}}),
       {"duplicate:w"}},
      {"namesakes of one year", family({{'M', d(1820)}, {'M', d(1820)}}), {}},
      {"bad month", family({{'M', d(1820, 13, 1)}}), {"bad-month:e"}},
      {"bad day", family({{'M', d(1820, 4, 31)}}), {"bad-day:e"}},
      {"bad marriage day",
       family({{'M', d(1800), {}, 1}, {'F', d(1802), {}, 1}}, {{1, 2, d(1825, 2, 30)}}),
       {"bad-day:e"}},
      {"no dates at all", family({{'M', {}, {}, 1}, {'F', {}, {}, 1}}, {{1, 2, {}}}, {{1, 2}}), {}},
  };
  for (const auto& c : cases) {
    CheckLimits limits;
    limits.reference = c.reference;
    // EXPECT lets the remaining cases run after a failure, and the text of the case tells which
    // one it was.
    EXPECT_EQ(found(c.f, limits), c.kinds) << c.what;
  }
}

TEST(CheckFamily, AFindingAboutTheOtherParentNamesHerAndSaysWhenTheDatesDidNotDecide) {
  // The man married in 1820 and again in June 1850, and the child was born in 1850 with no month
  // known. The birth may fall before or after the second wedding, so the dates leave both wives
  // possible, and the checker takes the wife of the marriage his record names, person 3.
  const family::FamilyFiles f =
      family({{'M', d(1795), {}, 2}, {'F', d(1800), {}, 1}, {'F', d(1840), {}, 2}, {'M', d(1850)}},
             {{1, 2, d(1820)}, {1, 3, d(1850, 6)}}, {{1, 4}});
  const std::vector<Finding> all = check_family(f, {}, fold_plain);
  // The first finding is married-young for person 3, who was born in 1840 and married in 1850. It
  // sorts before parent-young, so the finding about the child is at index 1. The test must stop
  // here on another size, as that index is read next.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].kind, K::kParentYoung);
  // The finding is about the child, and the mother who is not in the pair stands in `other`.
  EXPECT_EQ(all[1].person, 4);
  EXPECT_EQ(all[1].other, 3);
  // 1850 is before 1840 plus 12, hence "younger than 12". The closing remark is the one
  // parent_rules adds for an undecided marriage.
  EXPECT_EQ(all[1].detail,
            "person 4 (Per Berg, ID 1004), born 1850: the parent person 3 (Per Berg, ID 1003), "
            "born 1840, was "
            "younger than 12 (a warning: the dates do not decide which marriage the child is of)");
}

// A mark counts only if the rule rests on the marked date. In the last case the mark is on the
// death while the finding compares wedding and birth, so `marked` is false. A birth with both
// marks is written with "@" after the year.
TEST(CheckFamily, AFindingSaysWhetherItShowsADateWithItsMark) {
  using files::name_layout::kBirthBang;
  using files::name_layout::kBirthQuery;
  using files::name_layout::kDeathQuery;
  struct Case {
    const char* what;
    family::FamilyFiles f;
    bool marked;
    // Just a part of the detail, chosen around the date so that the sign after it, or its absence,
    // is tested.
    const char* shown;  // in the detail
  };
  const std::vector<Case> cases = {
      {"a death before the birth, no mark", family({{'M', d(1850), d(1840)}}), false, "1840, born"},
      {"the death marked ?", family({{'M', d(1850), d(1840), 0, kDeathQuery}}), true,
       "died 1840?, born 1850"},
      {"the birth marked with both", family({{'M', d(1850), d(1840), 0, kBirthQuery | kBirthBang}}),
       true, "born 1850@"},
      {"old with no death, the birth marked !", family({{'M', d(1700), {}, 0, kBirthBang}}), true,
       "born 1700!, older"},
      {"a marriage before a birth that has a mark only on the death",
       family({{'M', d(1850), d(1900), 1, kDeathQuery}, {'F', d(1830), {}, 1}}, {{1, 2, d(1845)}}),
       false, "before the birth of person 1 (Per Berg, ID 1001) 1850"},
  };
  for (const Case& c : cases) {
    CheckLimits limits;
    // Needed for the case of old-no-death: a birth in 1700 is far more than 110 years before 1900.
    // The other persons have a death date or were born in 1830 or later, so the rule leaves them
    // alone.
    limits.reference = d(1900);
    const std::vector<Finding> all = check_family(c.f, limits, fold_plain);
    // Stops the test unless there is exactly one finding, since the lines below read the first.
    ASSERT_EQ(all.size(), 1u) << c.what;
    EXPECT_EQ(all[0].marked, c.marked) << c.what;
    EXPECT_NE(all[0].detail.find(c.shown), std::string::npos) << c.what << ": " << all[0].detail;
  }
}

TEST(CheckFamily, KindsAreFoundByTheirNames) {
  // Going from kind to name and back proves the names distinct. That each name belongs to its kind
  // shows in the table above, which has a broken case for all 20.
  for (int k = 0; k < kFindingKinds; ++k) {
    const auto kind = static_cast<FindingKind>(k);
    EXPECT_EQ(finding_kind_named(finding_kind_name(kind)), kind);
  }
  // One letter too many: a name that merely begins with a known one must not be accepted.
  EXPECT_EQ(finding_kind_named("old-no-deaths"), std::nullopt);
  // Would find a kind if the list of names were one short, as the missing name would be empty.
  EXPECT_EQ(finding_kind_named(""), std::nullopt);
}

TEST(CheckFamily, LimitsCanBeSet) {
  // The man marries on his 15th birthday, past the default of 13 and short of 16, which he would
  // reach on 1 June 1836. His wife, born in 1800, is beyond either limit, so the one finding is
  // about him.
  const family::FamilyFiles f =
      family({{'M', d(1820, 6, 1), {}, 1}, {'F', d(1800), {}, 1}}, {{1, 2, d(1835, 6, 1)}});
  EXPECT_EQ(found(f), Kinds{});
  CheckLimits limits;
  limits.marriage_age = 16;
  EXPECT_EQ(found(f, limits), Kinds{"married-young:e"});
}

}  // namespace
}  // namespace search
