/*
 * Builds small families in memory, exports them and compares the resulting GEDCOM lines and
 * warnings with exact expectations. Most tests go through run(), which exports under a fixed
 * header, has parse() cut the text into records and hands these to expect_links_sound(), so that
 * pointers and two-sided links are checked on top of what the test itself looks at. The test of
 * the piecewise writer instead loads a large sample from an in-memory file system and compares
 * write_gedcom() with gedcom_text(). Persons and marriages are addressed by their index in the
 * vectors, with slot 0 left unset, and the spouse fields, marriage numbers and descent pairs of a
 * test must use those same numbers.
 */
#include "gedcom/gedcom_export.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "doubles/memory_file_system.h"
#include "family/family_dates.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "sample/sample_family.h"

namespace gedcom {
namespace {

using files::DatePair;

// --- A small family ------------------------------------------------------------

files::Person person(const char* surname, const char* given, char sex, int marriage = 0) {
  // The name fields have a fixed width and are padded with blanks, so both are filled before the
  // text is copied in. A name longer than its field is cut at the field's end, and no terminator
  // is written. Dates, marks and the ID number are left for the test to set.
  files::Person p;
  p.sex = static_cast<std::uint8_t>(sex);
  p.marriage_number = static_cast<std::int16_t>(marriage);
  p.surname.fill(' ');
  p.given_names.fill(' ');
  for (std::size_t i = 0; surname[i] && i < p.surname.size(); ++i) p.surname[i] = surname[i];
  for (std::size_t i = 0; given[i] && i < p.given_names.size(); ++i) p.given_names[i] = given[i];
  return p;
}

// Without a third argument the marriage has no recorded date, which the export shows as "MARR Y"
// instead of a DATE line below MARR.
files::Marriage marriage(int a, int b, DatePair date = {}) {
  files::Marriage m;
  m.spouse = static_cast<std::int16_t>(a);
  m.other_spouse = static_cast<std::int16_t>(b);
  m.date = date;
  return m;
}

// The export parsed back: every record's lines by its cross-reference.
struct Parsed {
  std::map<std::string, std::vector<std::string>> records;  // "@I1@" -> lines after the first
  std::vector<std::string> lines;

  // The values of the level-1 lines `tag` of record `xref`.
  std::vector<std::string> values(const std::string& xref, const std::string& tag) const {
    // A record that does not exist gives the same empty result as a record without the tag, so
    // tests that mean the record itself ask records.count(). A tag without a value gives an empty
    // string: "1 BIRT" counts as one value, and an empty result therefore means that there is no
    // such event. The blank after the prefix keeps a longer tag with the same beginning from
    // matching, and lines of level 2 never match.
    std::vector<std::string> v;
    auto it = records.find(xref);
    if (it == records.end()) return v;
    const std::string prefix = "1 " + tag;
    for (const std::string& l : it->second)
      if (l == prefix || l.rfind(prefix + " ", 0) == 0)
        v.push_back(l.size() > prefix.size() ? l.substr(prefix.size() + 1) : "");
    return v;
  }
};

// Cuts the text at each CR LF and files the lines under the cross-reference of the last level-0
// line that had one. The format is checked on the way, so a malformed export fails the test even
// where its records look right.
Parsed parse(const std::string& text) {
  Parsed p;
  std::string current;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find(kGedcomLineEnd, at);
    EXPECT_NE(end, std::string::npos) << "a line without its CR LF";
    // EXPECT_NE does not end the function. Without this break, adding 2 to npos would wrap around
    // to 1 and the loop would start over near the beginning of the text, without end.
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    // The line was cut at the first CR LF, so a CR or LF still inside it stands alone.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_LE(line.size(), 255u) << line;
    p.lines.push_back(line);
    if (line.rfind("0 @", 0) == 0) {
      // For "0 @I1@ INDI" the search from position 2 finds the blank at 6, and the 4 characters
      // between them are "@I1@".
      current = line.substr(2, line.find(' ', 2) - 2);
      EXPECT_EQ(p.records.count(current), 0u) << "twice: " << current;
      // Creates the entry even if no line follows, so that a pointer to an empty record still
      // finds its target.
      p.records[current];
    } else if (line.rfind("0 ", 0) == 0) {
      // HEAD and TRLR have no cross-reference. Clearing the current one keeps their lines from
      // being added to the record before them; they remain visible in the plain list of lines.
      current.clear();
    } else if (!current.empty()) {
      p.records[current].push_back(line);
    }
    at = end + kGedcomLineEnd.size();
  }
  return p;
}

// Every pointer names a record, and every family link is written on both
// sides, once.
void expect_links_sound(const Parsed& p) {
  // Lines of HEAD are not among the records, so its pointer to the submitter is not followed here.
  for (const auto& [xref, lines] : p.records) {
    for (const std::string& l : lines) {
      const std::size_t at = l.find(" @");
      // An at sign that belongs to a text is written doubled, so a line with "@@" holds text and
      // no pointer.
      if (at == std::string::npos || l.find("@@") != std::string::npos) continue;
      // The pointer is taken as everything up to the end of the line: "1 FAMS @F1@" gives "@F1@".
      // Anything written after a pointer would make the lookup fail.
      const std::string target = l.substr(at + 1);
      EXPECT_EQ(p.records.count(target), 1u) << xref << ": " << l;
    }
    if (xref[1] == 'I') {
      // A count of exactly 1 catches both a link missing on the family's side and one written
      // there twice.
      for (const std::string& f : p.values(xref, "FAMC")) {
        const auto children = p.values(f, "CHIL");
        EXPECT_EQ(std::count(children.begin(), children.end(), xref), 1) << xref << " " << f;
      }
      for (const std::string& f : p.values(xref, "FAMS")) {
        // FAMS does not say which role the person has, so husbands and wives are put together
        // before counting. A person entered as both in one family would count 2 and fail.
        auto spouses = p.values(f, "HUSB");
        for (const std::string& w : p.values(f, "WIFE")) spouses.push_back(w);
        EXPECT_EQ(std::count(spouses.begin(), spouses.end(), xref), 1) << xref << " " << f;
      }
      const auto famc = p.values(xref, "FAMC");
      // The set drops repeats, so its size differs from the list's when a person names the same
      // family twice. Several different families would pass here; tests that expect a single one
      // compare the FAMC values themselves.
      EXPECT_EQ(std::set<std::string>(famc.begin(), famc.end()).size(), famc.size()) << xref;
    } else {
      // The same links from the family's side, for @F and @L records alike. The submitter record
      // comes here too, but has no CHIL, HUSB or WIFE to check.
      for (const std::string& c : p.values(xref, "CHIL")) {
        const auto famc = p.values(c, "FAMC");
        EXPECT_EQ(std::count(famc.begin(), famc.end(), xref), 1) << xref << " " << c;
      }
      for (const char* tag : {"HUSB", "WIFE"})
        for (const std::string& s : p.values(xref, tag)) {
          const auto fams = p.values(s, "FAMS");
          EXPECT_EQ(std::count(fams.begin(), fams.end(), xref), 1) << xref << " " << s;
        }
    }
  }
}

struct Export {
  std::string text;
  Parsed parsed;
  std::vector<std::string> warnings;
};

// The header is fixed so that the expected lines do not depend on the clock, and its one-digit
// hour, minute and second show whether the time is padded with zeros. With `hidden` left empty
// nobody is hidden.
Export run(const family::FamilyFiles& f, const std::vector<char>& hidden = {}) {
  Export e;
  GedcomHeader h;
  h.file = "family.ged";
  h.date = {2026, 12, 25, 9, 5, 7};
  h.version = "1.0.0";
  e.text = gedcom_text(f, h, &e.warnings, hidden);
  e.parsed = parse(e.text);
  expect_links_sound(e.parsed);
  return e;
}

// A family without persons or marriages still gives a complete file. The whole list is compared,
// so the order of the header lines counts as well as their text.
TEST(GedcomText, HeaderSubmitterAndTrailer) {
  family::FamilyFiles f;
  const Export e = run(f);
  const std::vector<std::string> expected = {"0 HEAD",
                                             "1 SOUR ZIZUVIVE",
                                             "2 VERS 1.0.0",
                                             "2 NAME ZIZUVIVE vzgedcom",
                                             "1 DATE 25 DEC 2026",
                                             "2 TIME 09:05:07",
                                             "1 SUBM @U1@",
                                             "1 FILE family.ged",
                                             "1 GEDC",
                                             "2 VERS 5.5.1",
                                             "2 FORM LINEAGE-LINKED",
                                             "1 CHAR UTF-8",
                                             "0 @U1@ SUBM",
                                             "1 NAME Unknown",
                                             "0 TRLR"};
  EXPECT_EQ(e.parsed.lines, expected);
  EXPECT_TRUE(e.warnings.empty());
}

// The large sample's export goes out in pieces that each end a line, and
// together they are the whole text.
TEST(WriteGedcom, HandsTheExportOnInPiecesOfWholeLines) {
  // The sample is written to memory and read back through load_family(), so this export starts
  // from files and not from structures filled in by hand.
  platform::MemoryFileSystem fs;
  const sample::SampleNames names = sample::sample_names("");
  ASSERT_TRUE(sample::write_sample_family(fs, names, sample::kLargeSamplePersons, nullptr).ok());
  family::FamilyFiles f;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_EQ(family::load_family(fs, family::FamilyNames{names.name, names.misc, names.relative}, &f,
                                &warnings, &error),
            family::FamilyLoad::kLoaded)
      << error;
  GedcomHeader h;
  h.file = "FAMILY.GED";
  std::vector<std::string> pieces;
  std::vector<std::string> w1, w2;
  // A piece is a view that owns no text, so each one is copied into a string to be compared after
  // the call.
  write_gedcom(f, h, &w1, [&](std::string_view piece) { pieces.emplace_back(piece); });
  const std::string whole = gedcom_text(f, h, &w2);
  // Guards the test itself: an export that came out as one piece would meet the checks on joining
  // and line ends without showing that the text is handed on in parts.
  EXPECT_GT(pieces.size(), 10u);
  std::string joined;
  for (const std::string& piece : pieces) {
    EXPECT_FALSE(piece.empty());
    // Pieces are some 64 KiB, and one may run past that to finish its line; twice the size is the
    // limit allowed here.
    EXPECT_LE(piece.size(), 128u * 1024);
    EXPECT_TRUE(piece.ends_with("\r\n"));
    joined += piece;
  }
  // Both exports use the same header, so DATE and TIME cannot differ and the texts must agree byte
  // for byte.
  EXPECT_EQ(joined, whole);
  EXPECT_EQ(w1, w2);
}

TEST(GedcomText, PersonsWithNamesSexDatesMarksAndId) {
  family::FamilyFiles f;
  f.person.resize(7);
  f.person[1] = person("Smith", "John Henry", 'M');
  f.person[1]->id = 17;
  // A date is a year and then month times 100 plus day: 312 is 12 March. The death below has year
  // 0 and 1100, which is November without a day, so it comes out as the phrase "(NOV)".
  f.person[1]->birth = {1850, 312};
  f.person[1]->death = {0, 1100};
  f.person[1]->date_marks = files::name_layout::kBirthQuery | files::name_layout::kDeathBang;
  f.person[2] = person("", "", 'x');  // a blank name, an unusual letter
  f.person[2]->date_marks = files::name_layout::kBirthQuery | files::name_layout::kBirthBang;
  f.person[3] = person("Lonely", "", ' ');
  f.person[4] = person("", "A@b", 'F');
  // person 5 is not held
  f.person[6] = person("Smith/Smyth", "Ann/Anne", 'F');  // slashes of the names themselves
  const Export e = run(f);
  const auto& r = e.parsed.records;
  EXPECT_EQ(r.at("@I1@"),
            (std::vector<std::string>{"1 NAME John Henry /Smith/", "2 GIVN John Henry",
                                      "2 SURN Smith", "1 SEX M", "1 BIRT", "2 DATE 12 MAR 1850",
                                      "2 NOTE Date marked \"?\" in the NAME file", "1 DEAT",
                                      "2 DATE (NOV)", "2 NOTE Date marked \"!\" in the NAME file",
                                      "1 REFN 17", "2 TYPE ID number"}));
  // A blank name gives no NAME line at all. The birth has no date, yet BIRT is written because the
  // marks need an event to carry their NOTE, and two marks on one date share a single NOTE. The ID
  // number 0 is written like any other.
  EXPECT_EQ(r.at("@I2@"), (std::vector<std::string>{
                              "1 SEX U", "1 NOTE Sex given as \"x\" in the NAME file", "1 BIRT",
                              "2 NOTE Date marked \"?\" and \"!\" in the NAME file", "1 REFN 0",
                              "2 TYPE ID number"}));
  EXPECT_EQ(e.parsed.values("@I3@", "NAME"), std::vector<std::string>{"/Lonely/"});
  EXPECT_EQ(e.parsed.values("@I3@", "SEX"), std::vector<std::string>{"U"});
  EXPECT_EQ(e.parsed.values("@I4@", "NAME"), std::vector<std::string>{"A@@b"});
  EXPECT_EQ(r.count("@I5@"), 0u);
  // GEDCOM sets the surname off with slashes in NAME, so slashes of the name itself become blanks
  // there. GIVN and SURN have no such delimiters and keep them.
  EXPECT_EQ(e.parsed.values("@I6@", "NAME"), std::vector<std::string>{"Ann Anne /Smith Smyth/"});
  // The INDI line is not among the stored lines: index 0 is NAME, 1 is GIVN and 2 is SURN.
  EXPECT_EQ(r.at("@I6@")[1], "2 GIVN Ann/Anne");
  EXPECT_EQ(r.at("@I6@")[2], "2 SURN Smith/Smyth");
}

TEST(GedcomText, MarriagesPlaceTheSpousesBySex) {
  family::FamilyFiles f;
  // Seven slots hold numbers 0 to 6, but slot 6 is never filled. Person 6 is thus within the count
  // yet not held, while 99 lies beyond it; both must be treated as nobody.
  f.person.resize(7);
  f.person[1] = person("A", "Wife", 'F', 1);
  f.person[2] = person("B", "Husband", 'M', 1);
  f.person[3] = person("C", "Ann", 'F', 2);
  f.person[4] = person("D", "Beth", 'F', 2);
  f.person[5] = person("E", "Pat", 'U', 3);
  f.marriage.resize(6);
  f.marriage[1] = marriage(1, 2, {1870, 501});  // the woman in the first field
  f.marriage[2] = marriage(3, 4);               // both "F": file order
  f.marriage[3] = marriage(5, 99, {1880, 0});   // a spouse beyond the NAME count
  f.marriage[4] = marriage(0, 6);               // names a person not held: no family
  f.marriage[5] = marriage(0, 1);               // one spouse, a woman
  const Export e = run(f);
  const Parsed& p = e.parsed;
  // The record has the woman first, so the sexes and not the field order decide here.
  EXPECT_EQ(p.values("@F1@", "HUSB"), std::vector<std::string>{"@I2@"});
  EXPECT_EQ(p.values("@F1@", "WIFE"), std::vector<std::string>{"@I1@"});
  // MARR with its DATE comes after the spouses, and this family has no children, so the date is
  // its last line.
  EXPECT_EQ(p.records.at("@F1@").back(), "2 DATE 1 MAY 1870");
  EXPECT_EQ(p.values("@F2@", "HUSB"), std::vector<std::string>{"@I3@"});
  EXPECT_EQ(p.values("@F2@", "WIFE"), std::vector<std::string>{"@I4@"});
  EXPECT_EQ(p.values("@F2@", "MARR"), std::vector<std::string>{"Y"});
  EXPECT_EQ(p.values("@F3@", "HUSB"), std::vector<std::string>{"@I5@"});
  EXPECT_TRUE(p.values("@F3@", "WIFE").empty());
  EXPECT_EQ(p.records.count("@F4@"), 0u);
  EXPECT_EQ(p.values("@F5@", "WIFE"), std::vector<std::string>{"@I1@"});
  // Person 1's own record names marriage 1 only. The second family comes from marriage 5, which
  // lists her as a spouse, and the families stand in the order of their marriage numbers.
  EXPECT_EQ(p.values("@I1@", "FAMS"), (std::vector<std::string>{"@F1@", "@F5@"}));
  // A spouse number of 0 means that no spouse is given and brings no warning, as marriages 4 and 5
  // show; a number other than 0 that finds no person does.
  EXPECT_EQ(e.warnings, (std::vector<std::string>{
                            "marriage 3: spouse 99 is no person of the NAME file; left out of "
                            "the family",
                            "marriage 4: spouse 6 is no person of the NAME file; left out of "
                            "the family"}));
}

TEST(GedcomText, DescentGoesToTheParentsMarriageOrToAFamilyOfTheParentAlone) {
  family::FamilyFiles f;
  f.person.resize(10);
  f.person[1] = person("Root", "Adam", 'M', 1);
  f.person[2] = person("Root", "Eve", 'F', 1);
  f.person[3] = person("Root", "Cain", 'M', 2);  // his marriage does not include him
  f.person[4] = person("Root", "Abel", 'M');
  f.person[5] = person("Root", "Enoch", 'M');
  f.person[6] = person("Lone", "Mary", 'F', 2);
  f.person[7] = person("Lone", "Jesse", 'M');
  f.marriage.resize(3);
  f.marriage[1] = marriage(1, 2);
  f.marriage[2] = marriage(6, 7);
  f.descent = {{1, 3}, {1, 4}, {2, 3},  // through both parents: one family
               {1, 3},                  // the same pair again
               {3, 5},                  // Cain's marriage is not his: a family of his own
               {6, 7},                  // the child is the parent's spouse
               {4, 4},                  // his own child
               {9, 1},                  // a person not held
               {42, 1}};                // beyond the count
  const Export e = run(f);
  const Parsed& p = e.parsed;
  // Three pairs lead to child 3, two of them identical, but the family lists him once. The repeats
  // are no loss of data and so bring no warning.
  EXPECT_EQ(p.values("@F1@", "CHIL"), (std::vector<std::string>{"@I3@", "@I4@"}));
  EXPECT_EQ(p.values("@I3@", "FAMC"), std::vector<std::string>{"@F1@"});
  // Person 3's record names marriage 2, whose spouses are 6 and 7. He is not one of them, so his
  // child goes to a family of his own, numbered after him and not after a marriage.
  EXPECT_EQ(p.values("@L3@", "HUSB"), std::vector<std::string>{"@I3@"});
  EXPECT_EQ(p.values("@L3@", "CHIL"), std::vector<std::string>{"@I5@"});
  EXPECT_EQ(p.values("@I3@", "FAMS"), std::vector<std::string>{"@L3@"});
  EXPECT_TRUE(p.values("@I7@", "FAMC").empty());
  // A pair that is left out must not leave a family of the parent alone behind.
  EXPECT_EQ(p.records.count("@L6@"), 0u);
  EXPECT_EQ(e.warnings,
            (std::vector<std::string>{
                "descent of 7 from 6: the child is a spouse of the parent's family @F2@; left out",
                "descent of 4 from 4: a person is not his or her own child; left out",
                "descent of 1 from 9: 9 is no person of the NAME file; left out",
                "descent of 1 from 42: 42 is no person of the NAME file; left out"}));
}

TEST(GedcomText, NoOneBecomesHisOwnAncestorAndALoopLosesOneLink) {
  const struct {
    // The order of the pairs matters: links are taken one after another, and the one that would
    // close the loop is dropped. In the second case 1 to 2 and 2 to 3 stand, 3 to 1 is left out,
    // and 3 to 4 is still taken afterwards, so person 1 alone has no parents.
    std::vector<family::ParentChild> descent;
    std::vector<const char*> without_parents;
    std::size_t warnings;
  } cases[] = {
      {{{1, 2}, {2, 1}}, {"@I1@", "@I3@", "@I4@"}, 1},          // two persons: one link goes
      {{{1, 2}, {2, 3}, {3, 1}, {3, 4}}, {"@I1@"}, 1},          // 1 -> 2 -> 3 -> 1, and 4 below
      {{{1, 2}, {2, 1}, {3, 4}, {4, 3}}, {"@I1@", "@I3@"}, 2},  // two loops
  };
  for (const auto& c : cases) {
    family::FamilyFiles f;
    f.person.resize(5);
    for (int i = 1; i <= 4; ++i) f.person[i] = person("Loop", "X", 'M');
    f.descent = c.descent;
    const Export e = run(f);
    for (int i = 1; i <= 4; ++i) {
      const std::string x = "@I" + std::to_string(i) + "@";
      // Compares the text with each listed reference; persons outside any loop, such as 3 and 4 in
      // the first case, must be listed as well.
      const bool alone =
          std::find_if(c.without_parents.begin(), c.without_parents.end(),
                       [&](const char* w) { return x == w; }) != c.without_parents.end();
      EXPECT_EQ(e.parsed.values(x, "FAMC").empty(), alone) << x << " of case " << c.warnings;
    }
    EXPECT_EQ(e.warnings.size(), c.warnings);
  }
}

// Person 1 married 2 in 1774 and 3 in August 1795, and his record names
// the later marriage; the trees give him children born on both sides of it.
TEST(GedcomText, ARemarriedParentsChildrenGoToTheMarriageOfTheirBirth) {
  family::FamilyFiles f;
  f.person.resize(10);
  f.person[1] = person("Berg", "Jon", 'M', 2);
  f.person[2] = person("Holm", "Ada", 'F', 1);
  f.person[2]->death = {1794, 0};
  f.person[3] = person("Lund", "Eva", 'F', 2);
  f.person[3]->birth = {1764, 0};
  for (int c = 4; c <= 8; ++c) f.person[c] = person("Berg", "Kid", 'M');
  f.person[4]->birth = {1775, 0};
  f.person[5]->birth = {1777, 300};
  f.person[6]->birth = {1797, 0};
  f.person[7]->birth = {1778, 0};  // the trees give both parents
  f.marriage.resize(3);
  f.marriage[1] = marriage(1, 2, {1774, 1026});
  f.marriage[2] = marriage(3, 1, {1795, 800});
  // Child 8 has no birth date, and child 7 is reached through both parents. Children 4, 5 and 7
  // are born after the marriage of 1774 and before that of 1795, child 6 in 1797 after the second.
  f.descent = {{1, 4}, {1, 5}, {1, 6}, {1, 8}, {1, 7}, {2, 7}};
  const Export e = run(f);
  const Parsed& p = e.parsed;
  EXPECT_EQ(p.values("@F1@", "CHIL"), (std::vector<std::string>{"@I4@", "@I5@", "@I7@"}));
  EXPECT_EQ(p.values("@F2@", "CHIL"), (std::vector<std::string>{"@I6@", "@I8@"}));
  for (int c = 4; c <= 8; ++c)
    EXPECT_EQ(p.values("@I" + std::to_string(c) + "@", "FAMC").size(), 1u) << c;
  // No birth date: the marriage his own record names, and a note says so.
  EXPECT_EQ(p.values("@I8@", "NOTE"),
            std::vector<std::string>{"The dates do not tell which marriage of the parent this "
                                     "child is of; the child is given to the marriage the "
                                     "parent's NAME record names"});
  EXPECT_TRUE(p.values("@I6@", "NOTE").empty());
  // An undecided marriage is told in the child's NOTE and not as a warning, since no link was
  // lost.
  EXPECT_TRUE(e.warnings.empty());
}

// The living hidden: their marriages lose their dates in the export, but the
// children still go to the marriage of their birth, and a wife loses the
// married name that would be her hidden husband's surname.
TEST(GedcomText, TheHiddenAreLivingWithoutDatesAndKeepTheirLinks) {
  family::FamilyFiles f;
  f.person.resize(8);
  f.person[1] = person("Berg", "Jon", 'M', 2);
  f.person[1]->birth = {1750, 0};
  f.person[2] = person("Holm", "Ada", 'F', 1);
  f.person[2]->death = {1794, 0};
  f.person[3] = person("Lund", "Eva", 'F', 2);
  f.person[3]->birth = {1764, 0};
  f.person[3]->date_marks = files::name_layout::kBirthQuery;
  f.person[4] = person("Berg", "Kid", 'M');
  f.person[4]->birth = {1775, 0};
  f.person[5] = person("Berg", "Kid", 'M');
  f.person[5]->birth = {1797, 0};
  f.marriage.resize(3);
  f.marriage[1] = marriage(1, 2, {1774, 1026});
  f.marriage[2] = marriage(3, 1, {1795, 800});
  f.descent = {{1, 4}, {1, 5}};
  const Export plain = run(f);
  // Without a married name in the plain export, the later check that one NAME remains would prove
  // nothing.
  ASSERT_EQ(plain.parsed.values("@I3@", "NAME").size(), 2u);  // her married name

  // First the husband alone is hidden, then his second wife too. The vector is indexed by person
  // number, so positions 1 and 3 stand for persons 1 and 3.
  for (const std::vector<char>& hidden :
       {std::vector<char>{0, 1, 0, 0, 0, 0, 0, 0}, std::vector<char>{0, 1, 0, 1, 0, 0, 0, 0}}) {
    const Export e = run(f, hidden);
    const Parsed& p = e.parsed;
    EXPECT_EQ(p.values("@I1@", "NAME"), std::vector<std::string>{"/Living/"});
    EXPECT_TRUE(p.values("@I1@", "BIRT").empty());
    EXPECT_EQ(p.values("@I1@", "FAMS"), plain.parsed.values("@I1@", "FAMS"));
    EXPECT_EQ(p.values("@I3@", "NAME").size(), 1u) << hidden[3];
    // One hidden spouse is enough to take the date away: person 2 is not hidden in either round.
    EXPECT_EQ(p.values("@F1@", "MARR"), std::vector<std::string>{"Y"});
    EXPECT_EQ(p.values("@F2@", "MARR"), std::vector<std::string>{"Y"});
    // Marriage 1 is of 1774 and marriage 2 of 1795, so the births of 1775 and 1797 still part the
    // children although neither date is written.
    EXPECT_EQ(p.values("@F1@", "CHIL"), std::vector<std::string>{"@I4@"});
    EXPECT_EQ(p.values("@F2@", "CHIL"), std::vector<std::string>{"@I5@"});
    EXPECT_EQ(p.values("@I4@", "BIRT"), plain.parsed.values("@I4@", "BIRT"));
    EXPECT_TRUE(p.values("@I5@", "NOTE").empty());
    EXPECT_TRUE(e.warnings.empty());
  }
  const Export both = run(f, {0, 1, 0, 1, 0, 0, 0, 0});
  EXPECT_EQ(both.parsed.values("@I3@", "NAME"), std::vector<std::string>{"/Living/"});
  // Her birth also carries a "?" mark, which by itself would be enough for a BIRT with a NOTE; no
  // BIRT means that the mark is gone as well as the date.
  EXPECT_TRUE(both.parsed.values("@I3@", "BIRT").empty());
  // Only her birth has the year 1764 in this family, so a search of the whole text shows that it
  // appears nowhere else, in a NOTE for instance.
  EXPECT_EQ(both.text.find("1764"), std::string::npos);
}

TEST(GedcomText, AChildOfTwoParentsWhoDisagreeHasOneFamily) {
  family::FamilyFiles f;
  f.person.resize(6);
  f.person[1] = person("Berg", "Jon", 'M', 1);
  f.person[2] = person("Holm", "Ada", 'F', 1);
  f.person[3] = person("Lund", "Eva", 'F', 2);
  f.person[4] = person("Lund", "Per", 'M', 2);
  f.person[5] = person("Berg", "Kid", 'M');
  f.marriage.resize(3);
  f.marriage[1] = marriage(1, 2);
  f.marriage[2] = marriage(3, 4);
  // Neither marriage has a date, so the first pair settles it: child 5 goes to @F1@. Person 3 is
  // no spouse there and loses the link, while @F2@ stays as a family without children.
  f.descent = {{1, 5}, {3, 5}};
  const Export e = run(f);
  EXPECT_EQ(e.parsed.values("@I5@", "FAMC"), std::vector<std::string>{"@F1@"});
  EXPECT_TRUE(e.parsed.values("@F2@", "CHIL").empty());
  EXPECT_EQ(e.warnings, std::vector<std::string>{"descent of 5 from 3: the child's family is @F1@, "
                                                 "of which 3 is no spouse; left out"});
}

// --- Reading the files -----------------------------------------------------------

}  // namespace
}  // namespace gedcom
