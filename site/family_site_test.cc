/*
 * Checks the rule that hides living persons, then the pages built from it, wholly in memory. The
 * first two tests call the rule by itself; the others take small_family() and plain_text(), build
 * a FamilySite and search the strings it returns. No test gives the site a tree, so no chart is
 * made. The site refers to the caller's family and tree list, so each test keeps both in named
 * locals declared before it.
 */
#include "site/family_site.h"

#include <gtest/gtest.h>

#include <string>

#include "family/family_names.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "sample/sample_family.h"

namespace site {
namespace {

using files::DatePair;

// Dates are {year, month * 100 + day}, so {1990, 215} is 15 February 1990, and a zero part is not
// recorded. The sex starts as 'M'; a caller that needs another sets it afterwards.
files::Person person(const char* surname, const char* given, DatePair birth, DatePair death = {},
                     int marriage = 0) {
  files::Person p;
  p.sex = 'M';
  p.birth = birth;
  p.death = death;
  p.marriage_number = static_cast<std::int16_t>(marriage);
  files::set_text(p.surname, surname);
  files::set_text(p.given_names, given);
  return p;
}

TEST(SitePrivacy, LivingAreThoseWithoutDeathBornUnderAHundredYearsBefore) {
  struct Case {
    DatePair birth, death, reference;
    bool hidden;
  };
  // An incomplete birth counts as its latest possible day. Against 1 June 2020 the limit is 1 June
  // 1920: {1920, 0} may be as late as 31 December 1920 and stays hidden, while {1919, 0} ends on
  // 31 December 1919 and is shown.
  const Case cases[] = {
      {{1990, 215}, {}, {2020, 601}, true},
      {{1920, 602}, {}, {2020, 601}, true},   // 99 years and 364 days
      {{1920, 601}, {}, {2020, 601}, false},  // 100 years to the day
      {{1920, 0}, {}, {2020, 601}, true},     // any day of 1920 may be the birth
      {{1919, 0}, {}, {2020, 601}, false},
      {{1920, 500}, {}, {2020, 601}, false},  // May 1920: 31 May is 100 years before
      {{1990, 215}, {2000, 0}, {2020, 601}, false},
      {{1990, 215}, {0, 1231}, {2020, 601}, false},  // a death recorded in part
      {{}, {}, {2020, 601}, true},                   // nothing says otherwise
      {{1900, 0}, {}, {1993, 314}, true},
  };
  for (const Case& c : cases) {
    const files::Person p = person("Doe", "Jo", c.birth, c.death);
    EXPECT_EQ(family::hidden_as_living(p, c.reference), c.hidden)
        << c.birth.year << "/" << c.birth.month_day << " dead " << c.death.year << " on "
        << c.reference.year;
  }
}

TEST(SitePrivacy, ReferenceIsTheUpdateDateElseToday) {
  const platform::LocalTime today{2026, 12, 31, 0, 0, 0};
  // A recorded update date wins over today; only the empty one falls back, with 12 and 31 packed
  // as 12 * 100 + 31 = 1231.
  EXPECT_EQ(family::privacy_reference({1993, 314}, today), (DatePair{1993, 314}));
  EXPECT_EQ(family::privacy_reference({0, 0}, today), (DatePair{2026, 1231}));
}

// 1 an old man married (1950) to 2, born 1960; 3 their son, born 1985.
family::FamilyFiles small_family() {
  family::FamilyFiles f;
  f.update = {2020, 601};
  // Persons and marriages are indexed by their numbers from 1, so slot 0 stays empty and four
  // slots hold three persons.
  f.person.resize(4);
  f.person[1] = person("Old", "Adam", {1890, 0}, {}, 1);
  f.person[2] = person("<b>Eve</b>", "Eva & Co", {1960, 101}, {}, 1);
  f.person[2]->sex = 'F';  // she takes her husband's surname
  f.person[3] = person("Young", "Cain", {1985, 0});
  f.marriage.resize(2);
  f.marriage[1] = files::Marriage{1, {1950, 0}, 2};
  // Only Adam is recorded as Cain's parent; Eve has to be inferred through marriage 1.
  f.descent = {{1, 3}};
  return f;
}

SiteText plain_text() {
  SiteText t;
  t.fold = [](std::string_view s) { return family::name_field(s); };
  t.letters = [](std::string_view s) { return family::name_field(s); };
  // The key is the text itself, so names sort by their plain bytes and no Unicode library is
  // needed.
  t.sort_key = [](std::string_view s) { return std::string(s); };
  return t;
}

TEST(SitePrivacy, HiddenPersonsLeaveNoNameOrDateOnAnyPage) {
  family::FamilyFiles f = small_family();
  SiteOptions options;
  options.title = "T";
  options.hidden = family::living_persons(f, f.update);
  EXPECT_EQ(options.hidden, (std::vector<char>{0, 0, 1, 1}));
  // The family is changed before the site is built, as the constructor expects for a private site.
  family::hide_living(&f, options.hidden);
  EXPECT_EQ(family::person_name(*f.person[2]), "Living");
  EXPECT_FALSE(f.marriage[1]->date.recorded());  // a living spouse's marriage
  const std::vector<SiteTree> trees;
  const FamilySite site(f, trees, options, plain_text());
  std::string all = site.home_page() + site.search_index() + site.names_index_page();
  for (int p = 1; p <= 3; ++p) all += site.person_page(p);
  for (const std::string& i : site.initials()) all += site.names_page(i);
  // Adam, born in 1890, is not hidden, so his own name and year are missing from this list.
  for (const char* secret : {"1960", "1985", "1950", "Eve", "Cain", "Young", "Married name"})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  // Still linked, as "Living".
  EXPECT_NE(site.person_page(1).find("<a href=\"2.html\">Living</a>"), std::string::npos);
  EXPECT_NE(site.person_page(1).find("<a href=\"3.html\">Living</a>"), std::string::npos);
}

TEST(SitePages, EveryTextIsEscapedAndTheSearchIndexCannotCloseAScript) {
  const family::FamilyFiles f = small_family();
  SiteOptions options;
  options.title = "A & <i>B</i>";
  const std::vector<SiteTree> trees;
  const FamilySite site(f, trees, options, plain_text());
  const std::string page = site.person_page(2) + site.home_page();
  EXPECT_NE(page.find("Married name: Eva &amp; Co Old"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_NE(page.find("Eva &amp; Co &lt;b&gt;Eve&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page.find("A &amp; &lt;i&gt;B&lt;/i&gt;"), std::string::npos);
  const std::string index = site.search_index();
  EXPECT_EQ(index.find('<'), std::string::npos);
  EXPECT_NE(index.find("\\u003cb\\u003eEve"), std::string::npos);
}

TEST(SitePages, ChildrenStandUnderTheirParentsMarriage) {
  family::FamilyFiles f = small_family();
  f.person[1]->death = {1999, 0};
  f.person[2]->death = {2001, 0};
  const std::vector<SiteTree> trees;
  const FamilySite site(f, trees, SiteOptions{"T", {}, {}}, plain_text());
  const std::string adam = site.person_page(1);
  const std::size_t marriage = adam.find("<h3>Marriage 1, 1950</h3>");
  const std::size_t child = adam.find("<a href=\"3.html\">Cain Young</a>");
  // Both must be found before they are compared: npos is the largest size_t, so a missing child
  // link would pass the order check.
  ASSERT_NE(marriage, std::string::npos);
  ASSERT_NE(child, std::string::npos);
  EXPECT_LT(marriage, child);
  // The mother is the inferred parent, with the marriage that gives her.
  EXPECT_NE(site.person_page(3).find("(inferred: the spouse in marriage 1 of Adam Old)"),
            std::string::npos);
}

}  // namespace
}  // namespace site
