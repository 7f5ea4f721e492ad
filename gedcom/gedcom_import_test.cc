/*
 * Turns short GEDCOM texts into the three record files and checks what comes back when those files
 * are decoded. A text goes through document(), which builds the tree of lines without the real
 * reader, and then through run(), which imports it and gathers persons, marriages, tree entries
 * and a family::FamilyFiles in one Imported. The tests compare these with numbers worked out by
 * hand: unless the cross references set them, persons and marriages are numbered in the order the
 * text gives them. A test must see the status is good before it indexes the decoded vectors, since
 * a refused import leaves them empty.
 */
#include "gedcom/gedcom_import.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "collation/unicode_text.h"
#include "family/family_links.h"
#include "family/family_names.h"
#include "files/misc_file.h"
#include "files/name_file.h"
#include "files/relative_file.h"

namespace gedcom {
namespace {

// A document from "LEVEL [@XREF@] TAG [VALUE]" lines, one a line, as the
// reader would give it (values already joined).
GedcomDocument document(const std::string& text) {
  GedcomDocument doc;
  // The path from the current record down to the last line added, indexed by level. The pointers
  // point into vectors that grow, so an entry must be dropped before a sibling is pushed into the
  // vector that holds it.
  std::vector<GedcomLine*> open;
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    // Blank lines are counted too, so line_number is the position in the text handed in.
    ++n;
    if (raw.empty()) continue;
    GedcomLine line;
    line.line_number = n;
    std::istringstream words(raw);
    words >> line.level;
    std::string word;
    words >> word;
    if (word.front() == '@') {
      line.xref = word;
      words >> word;
    }
    line.tag = word;
    // Skips the blanks after the tag and takes the rest of the line whole, so a value may hold
    // spaces. A line with no value leaves it empty.
    std::getline(words >> std::ws, line.value);
    if (line.level == 0) {
      doc.records.push_back(std::move(line));
      // push_back may move the earlier records, so the path starts again from the new one and
      // keeps no pointer to an old record.
      open.assign(1, &doc.records.back());
      continue;
    }
    // Cuts the path back to the parent: for a level 1 line after a level 2 line only the record
    // stays. A line may be at most one level deeper than the one before it; a jump would leave
    // null pointers here.
    open.resize(line.level);
    open.back()->children.push_back(std::move(line));
    open.push_back(&open.back()->children.back());
  }
  return doc;
}

// Made at the first call and then shared by the tests, so the folder is built once.
const collation::Folder& folder() {
  static const collation::Folder f;
  return f;
}

ImportSettings settings() {
  ImportSettings s;
  s.cp437 = [](std::string_view utf8, bool* changed) { return folder().cp437_text(utf8, changed); };
  s.stamp = files::make_stamp(2026, 1231, 7);
  s.update = {2026, 1231};
  return s;
}

struct Imported {
  platform::Status status;
  ImportResult result;
  std::vector<files::Person> persons;  // [p - 1]
  std::vector<files::Marriage> marriages;
  // Each entry the walk of the trees visits: "tree level person children
  // first-child-sign".
  std::vector<std::string> entries;
  platform::Status walk;
  family::FamilyFiles family;  // as the companions read the files back

  // Leaves the reason (why) out of the comparison and stops at the first match, so it cannot tell
  // one such item from two.
  bool reported(std::string_view record, std::string_view tag, std::string_view what) const {
    for (const ImportItem& i : result.items)
      if (i.record == record && i.tag == tag && i.what == what) return true;
    return false;
  }
};

// The text must end in a newline, because the TRLR line is joined straight on to it. The SOUR line
// names another program, which brings in the rules for files the export did not write.
Imported run(const std::string& text) {
  Imported out;
  out.status = import_family(document("0 HEAD\n1 SOUR OTHER\n" + text + "0 TRLR\n"), settings(),
                             &out.result);
  if (!out.status.ok()) return out;
  const ImportResult& r = out.result;
  // Record 0 is the header, so person p starts at byte p * 100: person 2 at byte 200. Marriages
  // lie the same way in records of 50 bytes.
  for (int p = 1; p <= r.persons; ++p)
    out.persons.push_back(files::decode_person(r.name.data() + p * 100));
  for (int m = 1; m <= r.marriages; ++m)
    out.marriages.push_back(files::decode_marriage(r.misc.data() + m * 50));
  const files::RelativeHeader header =
      files::decode_relative_header(r.relative.data(), r.relative.data() + 12);
  // One empty record in front, so that the file's first record has index 1, not 0.
  files::RelativeRecords records(1);
  for (std::size_t at = 0; at + 12 <= r.relative.size(); at += 12)
    records.push_back(files::decode_relative_record(r.relative.data() + at));
  struct Walker : files::RelativeWalker {
    std::vector<std::string>* entries;
    void entry(const files::RelativeEntry& e) override {
      const files::RelativeRecord& f = *e.fields;
      // The sign tells the entries of one person apart: "+" has children that follow, "-" is a
      // repeated entry whose children are not followed, and "0" has none.
      entries->push_back(std::to_string(e.tree) + " " + std::to_string(e.level) + " " +
                         std::to_string(f.person) + " " + std::to_string(f.child_count) +
                         (f.first_child < 0   ? " -"
                          : f.first_child > 0 ? " +"
                                              : " 0"));
    }
  } walker;
  walker.entries = &out.entries;
  out.walk = files::walk_relative_trees(header, records, walker);
  std::vector<files::RelativeFamilies> trees;
  // If the trees cannot be read as families, descent stays empty and only the tests that look at
  // links notice.
  if (files::relative_families(header, records, &trees).ok())
    for (const files::RelativeFamilies& t : trees)
      for (const auto& [parent, child] : t.pairs) out.family.descent.push_back({parent, child});
  // Index 0 is left without a value so that person and marriage numbers index these vectors
  // directly, unlike out.persons and out.marriages, which start at 0.
  out.family.person.assign(1, std::nullopt);
  for (const files::Person& p : out.persons) out.family.person.push_back(p);
  out.family.marriage.assign(1, std::nullopt);
  for (const files::Marriage& m : out.marriages) out.family.marriage.push_back(m);
  return out;
}

// Gives the field as text that compares equal to the UTF-8 literals of the tests, "Müller" among
// them.
std::string surname(const files::Person& p) {
  return family::name_field(p.surname_text());
}
std::string given(const files::Person& p) {
  return family::name_field(p.given_names_text());
}

TEST(GedcomImport, FamiliesBecomeMarriagesAndTreesLevelByLevel) {
  const Imported i =
      run("0 @a@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1800\n"
          "0 @b@ INDI\n1 NAME Anna /Lind/\n1 SEX F\n"
          "0 @c@ INDI\n1 NAME Olof /Berg/\n1 SEX M\n"
          "0 @d@ INDI\n1 NAME Brita /Berg/\n1 SEX F\n"
          "0 @e@ INDI\n1 NAME Eva /Ek/\n1 SEX F\n"
          "0 @f@ INDI\n1 NAME Nils /Berg/\n1 SEX M\n"
          "0 @F1@ FAM\n1 HUSB @a@\n1 WIFE @b@\n1 CHIL @d@\n1 CHIL @c@\n1 MARR\n2 DATE 1825\n"
          "0 @F2@ FAM\n1 WIFE @e@\n1 HUSB @c@\n1 CHIL @f@\n");
  ASSERT_TRUE(i.status.ok()) << i.status.message();
  ASSERT_EQ(i.persons.size(), 6u);
  EXPECT_EQ(surname(i.persons[0]), "Berg");
  EXPECT_EQ(given(i.persons[0]), "Karl");
  // A date is the year and month * 100 + day: 3 March is 303. A year alone has 0 there, as in the
  // marriage of 1825 below.
  EXPECT_EQ(i.persons[0].birth, (files::DatePair{1800, 303}));
  EXPECT_EQ(i.persons[1].sex, 'F');
  ASSERT_EQ(i.marriages.size(), 2u);
  EXPECT_EQ(i.marriages[0].spouse, 1);
  EXPECT_EQ(i.marriages[0].other_spouse, 2);
  EXPECT_EQ(i.marriages[0].date, (files::DatePair{1825, 0}));
  // The spouse written first is the first spouse field; no MARR is needed
  // for a marriage of two.
  EXPECT_EQ(i.marriages[1].spouse, 5);
  EXPECT_EQ(i.marriages[1].other_spouse, 3);
  // Olof is a child in the first family and a spouse in the second; only the second gives him a
  // marriage number.
  EXPECT_EQ(i.persons[2].marriage_number, 2);
  EXPECT_EQ(i.persons[0].marriage_number, 1);
  // Another program's file: a wife keeps the surname it gives her; the bit
  // that says so is set for her alone.
  EXPECT_TRUE(i.persons[1].substitution_blocked);
  EXPECT_TRUE(i.persons[4].substitution_blocked);
  EXPECT_FALSE(i.persons[0].substitution_blocked);
  EXPECT_FALSE(i.persons[3].substitution_blocked);  // a daughter, not married
  // One tree, the husband's; children in the order of the CHIL lines.
  EXPECT_TRUE(i.walk.ok()) << i.walk.message();
  EXPECT_EQ(i.result.trees, 1);
  // Brita (4) comes before Olof (3) because her CHIL line is first, not by number. Nils (6) comes
  // last, one level below his father.
  EXPECT_EQ(i.entries,
            (std::vector<std::string>{"0 0 1 2 +", "0 1 4 0 0", "0 1 3 1 +", "0 2 6 0 0"}));
  EXPECT_TRUE(i.result.items.empty());
}

TEST(GedcomImport, PersonsKeepTheExportsNumbersElseTheOrderOfTheFile) {
  // Both numbers 1 and 2 are present, so "@I1@" becomes person 1 although it is written second.
  const Imported own = run("0 @I2@ INDI\n1 NAME /Two/\n0 @I1@ INDI\n1 NAME /One/\n");
  ASSERT_TRUE(own.status.ok());
  EXPECT_EQ(surname(own.persons[0]), "One");
  EXPECT_EQ(surname(own.persons[1]), "Two");
  // A gap, or names of another form: the order of the file.
  for (const char* text : {"0 @I3@ INDI\n1 NAME /Two/\n0 @I1@ INDI\n1 NAME /One/\n",
                           "0 @I0002@ INDI\n1 NAME /Two/\n0 @I0001@ INDI\n1 NAME /One/\n"}) {
    const Imported other = run(text);
    ASSERT_TRUE(other.status.ok());
    EXPECT_EQ(surname(other.persons[0]), "Two") << text;
  }
}

TEST(GedcomImport, NamesInCodePage437TransliteratedOrCutAndReported) {
  const Imported i =
      run("0 @a@ INDI\n1 NAME Łukasz /Wiśniewski/\n"
          "0 @b@ INDI\n1 NAME Anna /Müller/\n"
          "0 @c@ INDI\n1 NAME Maria /Vandermeulen-Desmets-Smith/\n"
          "0 @d@ INDI\n1 NAME Ignored /Smyth/\n2 GIVN Jo\n2 NICK Jojo\n1 NAME Joanna /Smith/\n"
          "0 @e@ INDI\n1 NAME Per\n2 SURN Ek\n");
  ASSERT_TRUE(i.status.ok());
  EXPECT_EQ(given(i.persons[0]), "Lukasz");
  EXPECT_EQ(surname(i.persons[0]), "Wisniewski");
  EXPECT_TRUE(i.reported("@a@", "NAME", "transliterated"));
  EXPECT_EQ(surname(i.persons[1]), "Müller");  // ü is in the code page
  EXPECT_FALSE(i.reported("@b@", "NAME", "transliterated"));
  // The 20 characters up to "Desmets" are kept, and "-Smith" is lost.
  EXPECT_EQ(surname(i.persons[2]), "Vandermeulen-Desmets");
  EXPECT_TRUE(i.reported("@c@", "NAME", "cut"));
  // GIVN wins over the "Ignored" before the slashes, and the first NAME wins over the second.
  EXPECT_EQ(given(i.persons[3]), "Jo");
  EXPECT_TRUE(i.reported("@d@", "NAME.NICK", "not carried"));
  EXPECT_TRUE(i.reported("@d@", "NAME", "not carried"));  // the further name
  // This NAME has no slashes, so the surname is taken from SURN and the whole of NAME is the given
  // name.
  EXPECT_EQ(surname(i.persons[4]), "Ek");
  EXPECT_EQ(given(i.persons[4]), "Per");
}

TEST(GedcomImport, EventsSexAndTheExportsNotes) {
  const Imported i =
      run("0 @a@ INDI\n1 NAME /A/\n1 SEX X\n1 NOTE Sex given as \"K\" in the NAME file\n"
          "1 CHR\n2 DATE 5 MAY 1850\n2 PLAC Lund\n"
          "1 BURI\n2 DATE 1900\n2 NOTE Date marked \"?\" and \"!\" in the NAME file\n"
          "0 @b@ INDI\n1 NAME /B/\n1 SEX U\n1 BIRT\n2 DATE 1 JAN 1850\n"
          "2 NOTE Date marked \"!\" in the NAME file\n1 CHR\n2 DATE 3 JAN 1850\n"
          "1 REFN 4711\n2 TYPE ID number\n1 OCCU Smith\n");
  ASSERT_TRUE(i.status.ok());
  const files::Person& a = i.persons[0];
  // The letter in the note replaces the X of the SEX line.
  EXPECT_EQ(a.sex, 'K');
  EXPECT_EQ(a.birth, (files::DatePair{1850, 505}));
  EXPECT_TRUE(i.reported("@a@", "CHR", "carried as BIRT"));
  EXPECT_TRUE(i.reported("@a@", "CHR.PLAC", "not carried"));
  EXPECT_EQ(a.death, (files::DatePair{1900, 0}));
  // An exact comparison: the burial's note must set both death marks and leave the birth marks
  // clear.
  EXPECT_EQ(a.date_marks, files::name_layout::kDeathQuery | files::name_layout::kDeathBang);
  // With no REFN the ID number falls back to the person number, here 1.
  EXPECT_EQ(a.id, 1);
  const files::Person& b = i.persons[1];
  EXPECT_EQ(b.sex, 'U');
  // BIRT wins over the christening two days later, which is then reported as not carried rather
  // than as a birth.
  EXPECT_EQ(b.birth, (files::DatePair{1850, 101}));
  EXPECT_EQ(b.date_marks, files::name_layout::kBirthBang);
  EXPECT_TRUE(i.reported("@b@", "CHR", "not carried"));
  EXPECT_TRUE(i.reported("@b@", "OCCU", "not carried"));
  EXPECT_EQ(b.id, 4711);
}

TEST(GedcomImport, BrokenCrossReferencesAreReportedAndLeftOut) {
  const Imported i =
      run("0 @a@ INDI\n1 NAME /A/\n1 SEX M\n1 FAMC @nowhere@\n"
          "0 @b@ INDI\n1 NAME /B/\n"
          "0 @F1@ FAM\n1 HUSB @a@\n1 WIFE @ghost@\n1 CHIL @b@\n1 CHIL @lost@\n");
  ASSERT_TRUE(i.status.ok()) << i.status.message();
  EXPECT_TRUE(i.reported("@a@", "FAMC", "not linked"));
  EXPECT_TRUE(i.reported("@F1@", "WIFE", "not linked"));
  EXPECT_TRUE(i.reported("@F1@", "CHIL", "not linked"));
  EXPECT_TRUE(i.walk.ok());
  // The family keeps its good links: with the wife and one child unknown, @a@ still heads a tree
  // with @b@ in it.
  EXPECT_EQ(i.entries, (std::vector<std::string>{"0 0 1 1 +", "0 1 2 0 0"}));
  EXPECT_EQ(i.result.kinds.at("links broken"), 3);
}

// With z, a and b as persons 1, 2 and 3, the first two families give 1 to 2 to 3. Both CHIL lines
// of F3 would make 3 a parent of its own ancestor, so both are dropped and person 3 ends the tree.
TEST(GedcomImport, ALoopOfDescentLosesTheLinkThatClosesIt) {
  // a is b's father and b is a's: the second link is left out.
  const Imported i =
      run("0 @z@ INDI\n1 NAME /Z/\n1 SEX M\n"
          "0 @a@ INDI\n1 NAME /A/\n1 SEX M\n"
          "0 @b@ INDI\n1 NAME /B/\n1 SEX M\n"
          "0 @F1@ FAM\n1 HUSB @z@\n1 CHIL @a@\n"
          "0 @F2@ FAM\n1 HUSB @a@\n1 CHIL @b@\n"
          "0 @F3@ FAM\n1 HUSB @b@\n1 CHIL @a@\n1 CHIL @z@\n");
  ASSERT_TRUE(i.status.ok());
  EXPECT_TRUE(i.walk.ok());
  EXPECT_EQ(i.entries, (std::vector<std::string>{"0 0 1 1 +", "0 1 2 1 +", "0 2 3 0 0"}));
  // Counted by hand because reported() would be content with one of the two.
  int loops = 0;
  for (const ImportItem& item : i.result.items)
    if (item.record == "@F3@" && item.tag == "CHIL") ++loops;
  EXPECT_EQ(loops, 2);
}

TEST(GedcomImport, APersonMetTwiceInATreeIsNotFollowedAgain) {
  // Cousins c and d marry; their child g is in the tree under both.
  const Imported i =
      run("0 @p@ INDI\n1 NAME /P/\n1 SEX M\n0 @w@ INDI\n1 NAME /W/\n1 SEX F\n"
          "0 @a@ INDI\n1 NAME /A/\n1 SEX M\n0 @b@ INDI\n1 NAME /B/\n1 SEX F\n"
          "0 @c@ INDI\n1 NAME /C/\n1 SEX M\n0 @d@ INDI\n1 NAME /D/\n1 SEX F\n"
          "0 @g@ INDI\n1 NAME /G/\n1 SEX M\n0 @h@ INDI\n1 NAME /H/\n1 SEX M\n"
          "0 @F1@ FAM\n1 HUSB @p@\n1 WIFE @w@\n1 CHIL @a@\n1 CHIL @b@\n"
          "0 @F2@ FAM\n1 HUSB @a@\n1 CHIL @c@\n"
          "0 @F3@ FAM\n1 WIFE @b@\n1 CHIL @d@\n"
          "0 @F4@ FAM\n1 HUSB @c@\n1 WIFE @d@\n1 CHIL @g@\n"
          "0 @F5@ FAM\n1 HUSB @g@\n1 CHIL @h@\n");
  ASSERT_TRUE(i.status.ok());
  EXPECT_TRUE(i.walk.ok()) << i.walk.message();
  // Person 7 is entered under 5 and again under 6. The second entry keeps its child count of 1 but
  // has the "-" sign, so person 8 appears once.
  EXPECT_EQ(i.entries,
            (std::vector<std::string>{"0 0 1 2 +", "0 1 3 1 +", "0 1 4 1 +", "0 2 5 1 +",
                                      "0 2 6 1 +", "0 3 7 1 +", "0 3 7 1 -", "0 4 8 0 0"}));
}

TEST(GedcomImport, TheTreesGiveAChildBackToItsOwnMarriage) {
  // h married w1 in 1800 and w2 in 1820; c, born 1825, is of the first
  // marriage, which the dates alone would not say. w1 has no parents: a
  // tree of her own gives c both parents.
  const Imported i =
      run("0 @g@ INDI\n1 NAME /G/\n1 SEX M\n"
          "0 @h@ INDI\n1 NAME /H/\n1 SEX M\n1 BIRT\n2 DATE 1775\n"
          "0 @w1@ INDI\n1 NAME /W/\n1 SEX F\n1 BIRT\n2 DATE 1780\n"
          "0 @w2@ INDI\n1 NAME /V/\n1 SEX F\n1 BIRT\n2 DATE 1790\n"
          "0 @c@ INDI\n1 NAME /C/\n1 SEX M\n1 BIRT\n2 DATE 1825\n"
          "0 @F0@ FAM\n1 HUSB @g@\n1 CHIL @h@\n"
          "0 @F1@ FAM\n1 HUSB @h@\n1 WIFE @w1@\n1 CHIL @c@\n1 MARR\n2 DATE 1800\n"
          "0 @F2@ FAM\n1 HUSB @h@\n1 WIFE @w2@\n1 MARR\n2 DATE 1820\n");
  ASSERT_TRUE(i.status.ok()) << i.status.message();
  EXPECT_TRUE(i.walk.ok());
  EXPECT_EQ(i.result.trees, 2);
  const family::FamilyLinks links(i.family);
  // F0 has one spouse and no MARR, so it makes no marriage and F1 is number 1. By dates alone the
  // marriage of 1820 would also fit a child born in 1825.
  EXPECT_EQ(links.link(2, 5).marriage, 1);
  EXPECT_TRUE(i.result.items.empty());
}

TEST(GedcomImport, WhatTheFilesCannotHoldIsRefused) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // 256 children are one more than a person may have. Their INDI records come after the family, so
  // the links point forward in the file.
  std::string children = "0 @p@ INDI\n1 NAME /P/\n0 @F1@ FAM\n1 HUSB @p@\n";
  std::string persons;
  for (int c = 0; c < 256; ++c) {
    children += "1 CHIL @c" + std::to_string(c) + "@\n";
    persons += "0 @c" + std::to_string(c) + "@ INDI\n";
  }
  std::string many;
  // One person above the limit; records without a cross reference count as persons too.
  for (int p = 0; p < 32768; ++p) many += "0 INDI\n";
  // 8000 couples with two children: 32000 persons, but 40002 records.
  std::string trees;
  // 32000 persons are within the limit for persons, so only the size of the trees can cause this
  // refusal.
  for (int f = 0; f < 8000; ++f) {
    const std::string n = std::to_string(f);
    trees += "0 @h" + n + "@ INDI\n0 @k" + n + "@ INDI\n0 @l" + n + "@ INDI\n0 @w" + n +
             "@ INDI\n0 @F" + n + "@ FAM\n1 HUSB @h" + n + "@\n1 WIFE @w" + n + "@\n1 CHIL @k" + n +
             "@\n1 CHIL @l" + n + "@\n";
  }
  const Case cases[] = {
      {"256 children", children + persons, "at most 255"},
      {"32768 persons", many, "at most 32767"},
      {"trees beyond 32767 records", trees, "32767 records"},
      {"no person", "0 @F1@ FAM\n", "no person"},
  };
  for (const Case& c : cases) {
    const Imported i = run(c.text);
    EXPECT_FALSE(i.status.ok()) << c.what;
    // Looks for part of the reason, so that a case refused on other grounds does not pass.
    EXPECT_NE(i.status.message().find(c.reason), std::string::npos)
        << c.what << ": " << i.status.message();
  }
}

TEST(GedcomImport, TheReportIsOneCsvRowAnItem) {
  const Imported i = run("0 @a@ INDI\n1 NAME /A/\n1 NOTE a, \"quoted\" note\n0 @S1@ SOUR\n");
  ASSERT_TRUE(i.status.ok());
  // The note's own text, with its comma and quotes, is not in the row: a row gives the record, the
  // tag and the reason.
  EXPECT_EQ(import_report_csv(i.result),
            "record,tag,what,why\r\n"
            "@a@,NOTE,not carried,the files hold no notes\r\n"
            "@S1@,SOUR,not carried,the files hold no such record\r\n");
  // Only @S1@ is counted; the SOUR line that run() puts under HEAD makes no item.
  EXPECT_EQ(i.result.kinds.at("sources"), 1);
  EXPECT_EQ(i.result.kinds.at("notes"), 1);
}

}  // namespace
}  // namespace gedcom
