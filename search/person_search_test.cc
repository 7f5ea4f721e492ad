#include "search/person_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "files/misc_file.h"
#include "files/name_file.h"

namespace search {
namespace {

// ASCII stands in for the caller's folding: the names here have no other
// letters.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
std::string letters(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}
const NameCoder kCoder{lower, lower, letters, letters};

files::Person person(std::string_view surname, std::string_view given, int id, int marriage = 0) {
  files::Person p;
  p.surname.fill(' ');
  p.given_names.fill(' ');
  std::copy(surname.begin(), surname.end(), p.surname.begin());
  std::copy(given.begin(), given.end(), p.given_names.begin());
  p.id = static_cast<std::int16_t>(id);
  p.marriage_number = static_cast<std::int16_t>(marriage);
  return p;
}

// 1 Karl Meyer married 2 Anna Maier (marriage 1), then 3 Eva Berg
// (marriage 2, his own record's); 4 Anna-Lena Meyer is the child of 1 and 2
// in tree 1; 5 is not held; 6 Paul Anna shares ID 7 with 4.
family::FamilyFiles family() {
  family::FamilyFiles f;
  f.person.resize(7);
  f.person[1] = person("Meyer", "Karl", 11, 2);
  f.person[2] = person("Maier", "Anna", 12, 1);
  f.person[3] = person("Berg", "Eva Maria", 13, 2);
  f.person[4] = person("Meyer", "Anna-Lena", 7);
  f.person[6] = person("Anna", "Paul", 7);
  f.marriage.resize(3);
  files::Marriage first, second;
  first.spouse = 2;
  first.other_spouse = 1;
  second.spouse = 1;
  second.other_spouse = 3;
  f.marriage[1] = first;
  f.marriage[2] = second;
  f.descent = {{1, 4}, {2, 4}};
  f.tree_members = {{1, 1}, {1, 4}};
  f.trees_read = true;
  return f;
}

TEST(FindPersons, ByNameIdAndNumber) {
  const family::FamilyFiles f = family();
  const struct {
    SearchQuery query;
    std::vector<int> found;
  } cases[] = {
      {{"anna"}, {2, 4, 6}},   // any word of the whole name
      {{"Meyer Anna"}, {4}},   // every word, in any order
      {{"anna, "}, {6}},       // before the comma: the surname only
      {{", anna"}, {2, 4}},    // after it: the given names
      {{"meyer, lena"}, {4}},  // a hyphen parts words
      {{"Maria Eva"}, {3}},
      {{"MEYER", NameMatch::kExact}, {}},  // as written
      {{"Meyer", NameMatch::kExact}, {1, 4}},
      {{"Meier", NameMatch::kSoundex}, {1, 2, 3, 4}},        // M600, as Maria
      {{"Maier, Ana", NameMatch::kDaitchMokotoff}, {2, 4}},  // Meyer and Anna share codes
      {{" , - "}, {}},                                       // no word at all finds no one
      {{"", NameMatch::kFolded, 7}, {4, 6}},                 // the ID, in person order
      {{"", NameMatch::kFolded, 0, 3}, {3}},                 // the person number
      {{"", NameMatch::kFolded, 0, 5}, {}},                  // not held
      {{"", NameMatch::kFolded, 0, 9}, {}},                  // past the NAME file
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_persons(f, c.query, kCoder), c.found)
        << "'" << c.query.name << "' id " << c.query.id << " person " << c.query.person;
  }
}

TEST(NameHasWords, BlanksHyphensAndCommasAreNone) {
  for (const std::string_view none : {"", " ", ",", " - , ", "\t"})
    EXPECT_FALSE(name_has_words(none));
  for (const std::string_view some : {"a", ",a", "Meyer,", "-x-"})
    EXPECT_TRUE(name_has_words(some));
}

TEST(PersonText, OwnMarriageFirstThenParentsChildrenAndTrees) {
  const family::FamilyFiles f = family();
  const PersonLinks links(f);
  EXPECT_EQ(links.marriages(1), (std::vector<int>{2, 1}));
  EXPECT_EQ(links.parents(4), (std::vector<int>{1, 2}));
  EXPECT_EQ(links.children(2), (std::vector<int>{4}));
  EXPECT_TRUE(links.parents(5).empty());
  EXPECT_TRUE(links.parents(99).empty());
  EXPECT_EQ(person_text(f, links, 1),
            "person 1: Karl Meyer (?), ID 11\n"
            "  born -, died -\n"
            "  marriage 2 to 3 Eva Maria Berg, ID 13\n"
            "  marriage 1 to 2 Anna Maier, ID 12\n"
            "  child 4 Anna-Lena Meyer, ID 7\n"
            "  trees 1\n\n");
  EXPECT_EQ(person_csv_row(f, links, 4), "4,7,Meyer,Anna-Lena,?,,,,,1;2,,1\r\n");
}

}  // namespace
}  // namespace search
