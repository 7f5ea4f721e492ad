/*
 * Runs the reader on small GEDCOM texts built in memory and on the export's own output, and
 * compares the tree, the problems and the dates with what is expected. The table-driven tests take
 * one case at a time: the bytes are built, read into a fresh GedcomDocument, and the status is
 * asserted before the record count, and the count before a record is indexed. family and utf16
 * make input bytes, and problems_of turns the problem list into one string that can be compared or
 * searched. The tests share no state, so they can run in any order.
 */
#include "gedcom/gedcom_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_file_system.h"
#include "family/family_dates.h"
#include "gedcom/gedcom_export.h"
#include "sample/sample_family.h"

namespace gedcom {
namespace {

using files::DatePair;

// The text of a small file whose one person is named `name` (bytes in the
// file's own character set), the header declaring `charset` when given.
std::string family(const std::string& charset, const std::string& name,
                   const std::string& end = "\n") {
  std::string text = "0 HEAD" + end;
  // An empty charset leaves the CHAR line out altogether rather than writing it without a value,
  // so the reader meets a header that declares nothing.
  if (!charset.empty()) text += "1 CHAR " + charset + end;
  return text + "0 @I1@ INDI" + end + "1 NAME " + name + end + "0 TRLR" + end;
}

// UTF-16 bytes of an ASCII and Latin-1 text given in UTF-8 ... kept simple:
// the text's UTF-16 units, each as two bytes.
std::string utf16(const std::u16string& text, bool big_endian, bool mark) {
  // The bytes are collected in a std::string because the reader takes raw bytes; the zero bytes
  // among them are ordinary content and do not end it.
  std::string out;
  auto put = [&](char16_t u) {
    // The unit is split by shifting, so the result does not depend on the byte order of the
    // machine the test runs on. U+00E9 gives hi 00 and lo E9, written E9 00 for little endian and
    // 00 E9 for big endian.
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  };
  // The mark goes through put like any other unit and so takes the byte order of the text: FF FE
  // for little endian, FE FF for big endian.
  if (mark) put(0xFEFF);
  for (char16_t u : text) put(u);
  return out;
}

// Gives one "line: text" row for each problem and an empty string when there are none. Comparing
// with "" therefore checks that nothing was reported, and a failure prints what was.
std::string problems_of(const GedcomDocument& doc) {
  std::string all;
  for (const GedcomProblem& p : doc.problems)
    all += std::to_string(p.line_number) + ": " + p.text + "\n";
  return all;
}

// Each case checks three things together: the name the reader gives the character set, the decoded
// NAME value, and whether the contradiction between header and bytes is reported. The same letters
// recur in different encodings, so that the cases differ in their bytes and not in their expected
// text.
TEST(GedcomReader, ReadsEachCharacterSetIntoUtf8) {
  // Shared by the UTF-16 cases with and without a mark. Most units are ASCII and have a zero high
  // byte, but U+0141 and U+017A have 01 there, so detection without a mark must cope with units
  // that hold no zero byte.
  const std::u16string utf16_family =
      u"0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Jos\u00E9 /M\u00FCller "
      u"\u0141\u00F3d\u017A/"
      u"\r\n0 TRLR\r\n";
  // A hex escape swallows any hex digit that follows it. That is why some literals are split
  // before an e or a c, and why a d after an escape is written \x64; joining them would change the
  // bytes. In the ANSEL case E8 E5 u becomes C7 96, the u with diaeresis and macron: the mark
  // written first is composed first.
  const struct {
    const char* what;
    std::string bytes;
    const char* read_as;
    const char* name;       // UTF-8
    const char* complaint;  // a problem that must be there, or "" for none
  } cases[] = {
      {"UTF-8", family("UTF-8", "Jos\xC3\xA9 /M\xC3\xBCller/"), "UTF-8",
       "Jos\xC3\xA9 /M\xC3\xBCller/", ""},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + family("UTF-8", "Jos\xC3\xA9"), "UTF-8",
       "Jos\xC3\xA9", ""},
      {"UTF-8 undeclared (7.0)", family("", "Jos\xC3\xA9"), "UTF-8", "Jos\xC3\xA9", ""},
      {"UTF-16LE with its mark", utf16(utf16_family, false, true), "UTF-16LE",
       "Jos\xC3\xA9 /M\xC3\xBCller \xC5\x81\xC3\xB3\x64\xC5\xBA/", ""},
      {"UTF-16BE with its mark", utf16(utf16_family, true, true), "UTF-16BE",
       "Jos\xC3\xA9 /M\xC3\xBCller \xC5\x81\xC3\xB3\x64\xC5\xBA/", ""},
      {"UTF-16LE without a mark", utf16(utf16_family, false, false), "UTF-16LE",
       "Jos\xC3\xA9 /M\xC3\xBCller \xC5\x81\xC3\xB3\x64\xC5\xBA/", ""},
      // ANSEL: the marks come before their letter; two marks compose in
      // turn; a mark no precomposed letter has stays a combining mark.
      {"ANSEL",
       family("ANSEL",
              "Jos\xE2"
              "e /M\xE8uller \xA1\xE2od\xE2z/ \xF0"
              "c \xE8\xE5u \xE2q"),
       "ANSEL",
       "Jos\xC3\xA9 /M\xC3\xBCller \xC5\x81\xC3\xB3\x64\xC5\xBA/ \xC3\xA7 \xC7\x96 q\xCC\x81", ""},
      {"ANSEL, the standard's additions",
       family("ANSEL",
              "Stra\xCF"
              "e \xBE\xBF"),
       "ANSEL",
       "Stra\xC3\x9F"
       "e \xE2\x96\xA1\xE2\x96\xA0",
       ""},
      {"ASCII", family("ASCII", "John /Smith/"), "ASCII", "John /Smith/", ""},
      {"ANSI", family("ANSI", "Jos\xE9 \x80"), "ANSI", "Jos\xC3\xA9 \xE2\x82\xAC", ""},
      {"Windows-1252 by another name", family("WINDOWS-1252", "Jos\xE9"), "ANSI", "Jos\xC3\xA9",
       ""},
      {"IBMPC (code page 437)", family("IBMPC", "M\x81ller \x87"), "IBMPC",
       "M\xC3\xBCller \xC3\xA7", ""},
      // Bytes that contradict the declaration are read as what they are.
      {"ANSEL declared, UTF-8 bytes", family("ANSEL", "Jos\xC3\xA9"), "UTF-8", "Jos\xC3\xA9",
       "declares the character set ANSEL, but the bytes are UTF-8: read as UTF-8"},
      {"UTF-8 declared, 1252 bytes", family("UTF-8", "Jos\xE9"), "ANSI", "Jos\xC3\xA9",
       "declares the character set UTF-8, but the bytes are not UTF-8: read as ANSI"},
      {"ASCII declared, 1252 bytes", family("ASCII", "Jos\xE9"), "ANSI", "Jos\xC3\xA9",
       "declares the character set ASCII"},
      {"UTF-8 mixed with 1252", family("UTF-8", "Jos\xC3\xA9 Ren\xE9"), "UTF-8",
       "Jos\xC3\xA9 Ren\xC3\xA9", "1 byte that is not UTF-8 read as Windows-1252"},
      {"ANSEL declared, the UTF-8 mark", "\xEF\xBB\xBF" + family("ANSEL", "Jos\xC3\xA9"), "UTF-8",
       "Jos\xC3\xA9", "byte order mark"},
      {"a character set the reader does not know", family("MACINTOSH", "Jos\xE9"), "ANSI",
       "Jos\xC3\xA9", "MACINTOSH of the header is not one the reader knows: read as ANSI"},
      {"UTF-8 declared, UTF-16 bytes",
       utf16(u"0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jos\u00E9\n0 TRLR\n", true, true),
       "UTF-16BE", "Jos\xC3\xA9",
       "declares the character set UTF-8, but the file is UTF-16BE: read as UTF-16BE"},
      {"UNICODE declared, 8-bit bytes", family("UNICODE", "John"), "ASCII", "John",
       "declares the character set UNICODE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new document for each case keeps the problems of one case out of the next.
    GedcomDocument doc;
    ASSERT_TRUE(read_gedcom(c.bytes, &doc).ok()) << problems_of(doc);
    EXPECT_EQ(doc.read_charset, c.read_as);
    // The size assertions protect the indexing below them. A failed ASSERT leaves the whole test
    // function, so the cases after it are not run.
    ASSERT_EQ(doc.records.size(), 3u);
    ASSERT_EQ(doc.records[1].children.size(), 1u);
    EXPECT_EQ(doc.records[1].children[0].value, c.name);
    if (*c.complaint == '\0') {
      EXPECT_EQ(problems_of(doc), "");
    } else {
      // The complaint is looked for as part of the text, so the line number and the rest of the
      // wording are free, and further problems would not fail the case.
      EXPECT_NE(problems_of(doc).find(c.complaint), std::string::npos) << problems_of(doc);
    }
  }
}

TEST(GedcomReader, ReadsAnyLineEndAndLeadingBlanks) {
  // The pair LF CR is the odd one: LF ends the line and the CR after it ends an empty line, which
  // must be passed over without a problem.
  for (const std::string end : {"\n", "\r\n", "\r", "\n\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    const std::string text = "0 HEAD" + end + "1 CHAR ASCII" + end + "0 @I1@ INDI" + end +
                             "  1 NAME John /Smith/" + end + "\t2 GIVN John" + end + "0 TRLR" + end;
    GedcomDocument doc;
    // The 0x1A byte, which DOS programs put at the end of a text file, follows the last line end.
    // It must make neither a problem nor a fourth record.
    ASSERT_TRUE(read_gedcom(text + "\x1A", &doc).ok());
    EXPECT_EQ(problems_of(doc), "");
    ASSERT_EQ(doc.records.size(), 3u);
    const GedcomLine& indi = doc.records[1];
    EXPECT_EQ(indi.xref, "@I1@");
    EXPECT_EQ(indi.tag, "INDI");
    ASSERT_NE(indi.child("NAME"), nullptr);
    EXPECT_EQ(indi.child("NAME")->value, "John /Smith/");
    ASSERT_NE(indi.child("NAME")->child("GIVN"), nullptr);
    EXPECT_EQ(indi.child("NAME")->child("GIVN")->value, "John");
    const int step = end == "\n\r" ? 2 : 1;  // LF, then CR: a blank line between
    EXPECT_EQ(indi.child("NAME")->child("GIVN")->line_number, 1 + 4 * step);
    EXPECT_EQ(doc.records[2].tag, "TRLR");
  }
}

TEST(GedcomReader, JoinsConcAndContAndUndoesTheEscapedAt) {
  // The second blank in "CONC  part" belongs to the value, since one blank only separates it from
  // the tag; without it the result would be "firstpart". The CONT without a value still adds a
  // line feed, and the CONC after it continues that new, empty line.
  const std::string body =
      "0 @N1@ NOTE first\n1 CONC  part\n1 CONT second\n1 CONT\n1 CONC @@home a@@b\n"
      "0 @I1@ INDI\n1 FAMS @F1@\n1 _MARNM Smith\n0 _PLAC x\n1 _X y\n0 TRLR\n";
  // The leading "@@" stands at the start of a CONC line, in the middle of the joined note, and is
  // undone for 7.0 too. What counts as leading is thus judged on each line's own value, before the
  // lines are joined.
  const struct {
    const char* version;
    const char* note;
  } cases[] = {
      {"5.5.1", "first part\nsecond\n@home a@b"},
      {"7.0", "first part\nsecond\n@home a@@b"},  // only the leading "@@" is escaped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    GedcomDocument doc;
    ASSERT_TRUE(
        read_gedcom("0 HEAD\n1 GEDC\n2 VERS " + std::string(c.version) + "\n" + body, &doc).ok());
    EXPECT_EQ(problems_of(doc), "");
    ASSERT_EQ(doc.records.size(), 5u);
    EXPECT_EQ(doc.records[1].value, c.note);
    EXPECT_TRUE(doc.records[1].children.empty());  // CONC and CONT are not children
    const GedcomLine& indi = doc.records[2];
    ASSERT_EQ(indi.children.size(), 2u);
    EXPECT_EQ(indi.children[0].value, "@F1@");  // a pointer stays as written
    EXPECT_EQ(indi.children[1].tag, "_MARNM");
    EXPECT_EQ(doc.records[3].tag, "_PLAC");  // user-defined records are kept
    ASSERT_EQ(doc.records[3].children.size(), 1u);
  }
}

// A skipped line must take along the deeper lines below it without a problem for each of them, and
// reading must resume at the first line that fits the tree again.
TEST(GedcomReader, SkipsLinesItCannotPlaceWithWhatHangsBelowThem) {
  const struct {
    const char* what;
    const char* lines;    // between "0 @I1@ INDI" (line 2) and "1 SEX M"
    int problem_line;     // the line number of the one problem
    const char* problem;  // part of its text
    int name_children;    // of the NAME line, when there is one
  } cases[] = {
      {"a level jump", "1 NAME J /S/\n3 GIVN J\n4 NOTE x\n2 SURN S\n", 4,
       "level 3 under a line of level 1", 1},
      {"no level", "1 NAME J /S/\nJ /S/ again\n2 SURN S\n", 4, "does not begin with a level", 1},
      {"no tag", "1 NAME J /S/\n2\n3 NOTE x\n2 SURN S\n", 4, "without a tag", 1},
      {"a bad cross-reference", "1 NAME J /S/\n2 @X SURN S\n3 NOTE x\n2 GIVN J\n", 4,
       "cross-reference", 1},
      {"a level past 99", "1 NAME J /S/\n100 NOTE x\n2 SURN S\n", 4, "above 99", 1},
      {"a bad tag", "1 NAME J /S/\n2 SU-RN S\n3 NOTE x\n2 GIVN J\n", 4, "a tag of other", 1},
      {"CONC at level 0", "0 CONC x\n0 @I2@ INDI\n", 3, "CONC at level 0", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GedcomDocument doc;
    ASSERT_TRUE(
        read_gedcom("0 HEAD\n0 @I1@ INDI\n" + std::string(c.lines) + "1 SEX M\n0 TRLR\n", &doc)
            .ok());
    // Exactly one problem is required, which also proves that the lines dropped with the bad one
    // are not reported themselves.
    ASSERT_EQ(doc.problems.size(), 1u) << problems_of(doc);
    EXPECT_EQ(doc.problems[0].line_number, c.problem_line);
    EXPECT_NE(doc.problems[0].text.find(c.problem), std::string::npos) << doc.problems[0].text;
    const GedcomLine& indi = doc.records[1];
    if (c.name_children >= 0) {
      ASSERT_NE(indi.child("NAME"), nullptr);
      EXPECT_EQ(static_cast<int>(indi.child("NAME")->children.size()), c.name_children);
      ASSERT_NE(indi.child("SEX"), nullptr);  // what follows is read again
    }
    // Holds for the CONC case as well, where a second INDI stands between the first and TRLR.
    EXPECT_EQ(doc.records.back().tag, "TRLR");
  }
}

TEST(GedcomReader, ListsAThousandProblemsAndCountsTheRest) {
  std::string text = "0 HEAD\n";
  for (int i = 0; i < 2500; ++i) text += "garbage\n";
  GedcomDocument doc;
  ASSERT_TRUE(read_gedcom(text + "0 TRLR\n", &doc).ok());
  ASSERT_EQ(doc.problems.size(), 1001u);
  EXPECT_EQ(doc.problems[999].line_number, 1001);
  EXPECT_EQ(doc.problems.back().line_number, 0);
  // 2500 bad lines less the 1000 listed leave 1500. The summary belongs to no single line and so
  // has line number 0.
  EXPECT_EQ(doc.problems.back().text, "1500 more problems not listed");
}

TEST(GedcomReader, RefusesWhatIsNoGedcomFileAndKeepsWhatACutFileHolds) {
  // A HEAD further down does not help: in "1 NAME x" followed by "0 HEAD" the first line already
  // decides that the file is refused.
  for (const std::string text : {"", "\n\n", "hello\n", "1 NAME x\n0 HEAD\n", "%PDF-1.4\n"}) {
    GedcomDocument doc;
    EXPECT_EQ(read_gedcom(text, &doc).code(), platform::Status::Code::kDamaged)
        << testing::PrintToString(text);
  }
  // Damage at the end of a file must not cost the records before it. The added "x" makes the
  // UTF-16 byte count odd, leaving half a unit. In the last case the count of 2 is HEAD and TRLR,
  // so the INDI after TRLR is not taken in.
  const struct {
    const char* what;
    std::string bytes;
    std::size_t records;
    const char* problem;
  } cut[] = {
      {"before TRLR", "0 HEAD\n0 @I1@ INDI\n1 NAME Jo", 2, "without its TRLR record"},
      {"inside a UTF-8 letter", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jos\xC3\xA9 M\xC3", 2,
       "not UTF-8"},
      {"inside a UTF-16 unit", utf16(u"0 HEAD\n0 @I1@ INDI\n1 NAME Jo", false, true) + "x", 2,
       "not UTF-16LE"},
      {"lines after TRLR", "0 HEAD\n0 TRLR\n0 @I1@ INDI\n", 2, "after the TRLR"},
  };
  for (const auto& c : cut) {
    SCOPED_TRACE(c.what);
    GedcomDocument doc;
    ASSERT_TRUE(read_gedcom(c.bytes, &doc).ok());
    EXPECT_EQ(doc.records.size(), c.records);
    // The two files cut inside a character lack TRLR too and so have more than one problem, which
    // is why the joined text is searched.
    EXPECT_NE(problems_of(doc).find(c.problem), std::string::npos) << problems_of(doc);
  }
}

// The order in which the sink receives the tags is the order of the file, and TRLR is handed over
// like any other record.
TEST(GedcomReader, HandsOverOneRecordAtATimeHeadFirst) {
  GedcomDocument doc;
  std::vector<std::string> tags;
  ASSERT_TRUE(read_gedcom_records("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME x\n0 TRLR\n", &doc,
                                  [&](GedcomLine&& r) { tags.push_back(r.tag); })
                  .ok());
  EXPECT_EQ(tags, (std::vector<std::string>{"HEAD", "INDI", "TRLR"}));
  // The sink replaces the list, while the other fields of the document are still filled in.
  EXPECT_TRUE(doc.records.empty());
  EXPECT_EQ(doc.declared_charset, "UTF-8");
}

// Every date the export writes of the sample family is one the reader
// carries as it was, and the export reads without a problem.
TEST(GedcomReader, ReadsTheExportOfTheSampleFamilyAsItWasWritten) {
  platform::MemoryFileSystem fs;
  const sample::SampleNames names = sample::sample_names("");
  sample::SampleSummary summary;
  // The family goes the whole way round: written as files, loaded, exported as GEDCOM text and
  // read back. Each step is asserted because the next one needs its result.
  ASSERT_TRUE(sample::write_sample_family(fs, names, sample::kSamplePersons, &summary).ok());
  family::FamilyFiles family;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_EQ(
      family::load_family(fs, {names.name, names.misc, names.relative}, &family, &warnings, &error),
      family::FamilyLoad::kLoaded);
  GedcomHeader header;
  header.file = "family.ged";
  // A fixed time rather than the clock keeps the exported text the same from run to run.
  header.date = {2026, 12, 25, 9, 5, 7};
  const std::string text = gedcom_text(family, header, &warnings);

  GedcomDocument doc;
  ASSERT_TRUE(read_gedcom(text, &doc).ok());
  EXPECT_EQ(problems_of(doc), "");
  EXPECT_EQ(doc.read_charset, "UTF-8");
  int persons = 0, dates = 0;
  // A stack of lines still to visit replaces recursion. It holds pointers into doc, which stay
  // valid because doc is not changed during the walk; the order of the visits does not matter, as
  // the lines are only counted and checked.
  std::vector<const GedcomLine*> todo;
  for (const GedcomLine& r : doc.records) {
    persons += r.tag == "INDI";
    todo.push_back(&r);
  }
  while (!todo.empty()) {
    const GedcomLine* line = todo.back();
    todo.pop_back();
    // The children are pushed before the line itself is judged, so the continue below cannot lose
    // a branch.
    for (const GedcomLine& c : line->children) todo.push_back(&c);
    // The date of an event stands at level 2 or deeper, below its event line. A DATE at level 1,
    // such as the header's own, is left out.
    if (line->tag != "DATE" || line->level < 2) continue;
    ++dates;
    const GedcomDate d = read_gedcom_date(line->value);
    EXPECT_TRUE(d.date.recorded()) << line->value;
    EXPECT_EQ(d.change, "") << line->value;
    // Writing the date again must give the same text, which catches a value that was read as a
    // different but valid date.
    EXPECT_EQ(family::gedcom_date(d.date), line->value);
  }
  EXPECT_EQ(persons, family.persons());
  // Without this the loop could pass having met no dates at all.
  EXPECT_GT(dates, persons);
}

TEST(GedcomDate, CarriesWhatTheFilesCanHoldAndSaysWhatWasChanged) {
  // month_day is the month times 100 plus the day: 312 is 12 March, 300 March without a day, 0
  // neither; year 0 means no year, and {} a date not recorded. 1 and 30 March share the month and
  // give 300, March and June only the year, and 1852 and 1850 nothing, so the earlier is taken
  // whichever comes first. "1799/00" rolls over to 1800, but "1750/52" is refused because the
  // years do not follow each other. Day 32 passes only inside the export's brackets.
  const struct {
    const char* value;
    DatePair date;
    bool uncertain;
    const char* change;
  } cases[] = {
      {"12 MAR 1850", {1850, 312}, false, ""},
      {"MAR 1850", {1850, 300}, false, ""},
      {"1850", {1850, 0}, false, ""},
      {" 12  mar 1850 ", {1850, 312}, false, ""},
      {"", {}, false, ""},
      // The export's own phrases of what a GEDCOM date cannot say.
      {"(12 MAR)", {0, 312}, false, ""},
      {"(MAR)", {0, 300}, false, ""},
      {"(29 FEB 1851)", {1851, 229}, false, ""},
      {"(32 APR 1850)", {1850, 432}, false, ""},
      {"@#DGREGORIAN@ 12 MAR 1850", {1850, 312}, false, ""},
      {"GREGORIAN 12 MAR 1850", {1850, 312}, false, ""},
      // Not exact: the nearest date, marked uncertain.
      {"ABT 1850", {1850, 0}, true, "ABT 1850 carried as 1850, marked uncertain"},
      {"EST MAR 1850", {1850, 300}, true, "EST MAR 1850 carried as MAR 1850, marked uncertain"},
      {"CAL 12 MAR 1850",
       {1850, 312},
       true,
       "CAL 12 MAR 1850 carried as 12 MAR 1850, marked uncertain"},
      {"BEF 1850", {1850, 0}, true, "BEF 1850 carried as 1850, marked uncertain"},
      {"AFT 2 JAN 1850",
       {1850, 102},
       true,
       "AFT 2 JAN 1850 carried as 2 JAN 1850, marked uncertain"},
      {"BET 1850 AND 1852", {1850, 0}, true, "BET 1850 AND 1852 carried as 1850, marked uncertain"},
      {"BET 1 MAR 1850 AND 30 MAR 1850",
       {1850, 300},
       true,
       "BET 1 MAR 1850 AND 30 MAR 1850 carried as MAR 1850, marked uncertain"},
      {"BET MAR 1850 AND JUN 1850",
       {1850, 0},
       true,
       "BET MAR 1850 AND JUN 1850 carried as 1850, marked uncertain"},
      {"BET 1852 AND 1850", {1850, 0}, true, "BET 1852 AND 1850 carried as 1850, marked uncertain"},
      {"FROM 1850 TO 1855", {1850, 0}, true, "FROM 1850 TO 1855 carried as 1850, marked uncertain"},
      {"FROM 3 MAY 1850",
       {1850, 503},
       true,
       "FROM 3 MAY 1850 carried as 3 MAY 1850, marked uncertain"},
      {"TO 1855", {1855, 0}, true, "TO 1855 carried as 1855, marked uncertain"},
      {"INT 12 MAR 1850 (twelfth of March)",
       {1850, 312},
       true,
       "INT 12 MAR 1850 (twelfth of March) carried as 12 MAR 1850, marked uncertain; its phrase "
       "not carried"},
      {"11 FEB 1750/51",
       {1751, 211},
       true,
       "11 FEB 1750/51 carried as 11 FEB 1751, marked uncertain"},
      {"1799/00", {1800, 0}, true, "1799/00 carried as 1800, marked uncertain"},
      {"1750/1751", {1751, 0}, true, "1750/1751 carried as 1751, marked uncertain"},
      {"@#DJULIAN@ 12 MAR 1650", {1650, 312}, false, "Julian calendar date carried as written"},
      {"@#DJULIAN@ 11 FEB 1750/51",
       {1751, 211},
       true,
       "@#DJULIAN@ 11 FEB 1750/51 carried as 11 FEB 1751, marked uncertain; Julian calendar date "
       "carried as written"},
      {"@#DUNKNOWN@ 1850", {}, false, "a date of an unknown calendar not carried"},
      {"ABT JULIAN 1650",
       {1650, 0},
       true,
       "ABT JULIAN 1650 carried as 1650, marked uncertain; Julian calendar date carried as "
       "written"},
      // Not carried.
      {"(in the war)", {}, false, "date phrase not carried"},
      {"@#DFRENCH R@ 1 VEND 12", {}, false, "French republican calendar not carried"},
      {"FRENCH_R 1 VEND 12", {}, false, "French republican calendar not carried"},
      {"@#DHEBREW@ 1 TSH 5600", {}, false, "Hebrew calendar not carried"},
      {"HEBREW 5600", {}, false, "Hebrew calendar not carried"},
      {"44 B.C.", {}, false, "a year before the common era not carried"},
      {"ABT 44 BCE", {}, false, "a year before the common era not carried"},
      {"40000", {}, false, "the year 40000 is outside 1 to 32767: not carried"},
      {"1 JAN 0", {}, false, "the year 0 is outside 1 to 32767: not carried"},
      {"99999999999", {}, false, "not a date"},
      {"32 MAR 1850", {}, false, "not a date"},
      {"12 MRZ 1850", {}, false, "not a date"},
      {"1750/52", {}, false, "not a date"},
      {"BET 1850", {}, false, "not a date: not carried"},
      {"BET 1850 AND (soon)", {}, false, "not a date"},
      {"ABT", {}, false, "not a date"},
      {"@#DROMAN", {}, false, "not a date"},
  };
  // Only EXPECT is used here, so a failing case does not keep the later ones from running.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const GedcomDate d = read_gedcom_date(c.value);
    // Compared for refused values too: "12 MRZ 1850" must leave the date empty and not keep the
    // year it could have read.
    EXPECT_EQ(d.date, c.date) << d.date.year << " " << d.date.month_day;
    // Checked apart from the change text because one does not follow from the other: a plain
    // Julian date has a change but stays certain.
    EXPECT_EQ(d.uncertain, c.uncertain);
    // The whole text is compared, since the import shows it in its report; a change of wording in
    // the reader has to be made here as well.
    EXPECT_EQ(d.change, c.change);
  }
}

}  // namespace
}  // namespace gedcom
