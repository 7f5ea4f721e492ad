/*
 * Runs the dump on small files and checks its exit status together with fragments of the text it
 * prints. Tests for damage start from a sound file made by a builder, overwrite a field at its
 * byte offset or give the builder a bad value, and look for the problem line that quotes that
 * value. The dump() helper does this in memory; tests that need the real file system or a file
 * name of their own call dump_file directly. The byte offsets, record numbers and column spacing
 * written here repeat the file layouts and the print format, so a change to either has to be made
 * here too.
 */
#include "dump/file_dump.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/common_block.h"
#include "base/common_block_text.h"
#include "doubles/memory_file_system.h"
#include "files/test_fixtures.h"
#include "platform/posix_file_system.h"
#include "sample/sample_family.h"

namespace dump {
namespace {

using namespace files;  // the record layouts the dump and the sample family deal in

using files::testing::Bytes;
using files::testing::put16;
using files::testing::put_text;

// What one run left behind. Reports of damage are looked for in out, because err gets a line only
// when the file cannot be dumped at all.
struct Dumped {
  int status;
  std::string out;
  std::string err;

  // A plain substring search, blanks included: a test fixes the columns it spells out and leaves
  // the rest of the output free to change.
  bool has(std::string_view s) const { return out.find(s) != std::string::npos; }
};

// Each call gets a file system of its own, so no bytes carry over from one case to the next.
// Without a kind the dump has to tell it from the first bytes, which tests that choice as well.
Dumped dump(const Bytes& bytes, std::optional<FileKind> kind = std::nullopt) {
  platform::MemoryFileSystem fs;
  fs.put("FILE.DAT", bytes);
  std::ostringstream out, err;
  const int status = dump_file(fs, "FILE.DAT", kind, out, err);
  return {status, out.str(), err.str()};
}

// The letters are matched by case: a small "m" falls through to NAME, as does a zero byte.
TEST(DumpKind, FollowsTheTypeLetter) {
  EXPECT_EQ(kind_of_first_byte('X'), FileKind::kIndex);
  EXPECT_EQ(kind_of_first_byte('M'), FileKind::kMisc);
  EXPECT_EQ(kind_of_first_byte('W'), FileKind::kRelative);
  EXPECT_EQ(kind_of_first_byte(0), FileKind::kName);
  EXPECT_EQ(kind_of_first_byte('m'), FileKind::kName);
}

TEST(DumpKind, ACarrierIsKnownByItsMagic) {
  EXPECT_EQ(kind_of_file_start("VZCB"), FileKind::kCarrier);
  // The length is given because the text ends in a zero byte, where a plain C string would stop.
  // It also shows that a head longer than 4 bytes is accepted.
  EXPECT_EQ(kind_of_file_start(std::string("VZCB\x01\x00", 6)), FileKind::kCarrier);
  EXPECT_EQ(kind_of_file_start("VZC"), FileKind::kName);  // too short for the magic
  EXPECT_EQ(kind_of_file_start("VZCA"), FileKind::kName);
  EXPECT_EQ(kind_of_file_start("X"), FileKind::kIndex);
  EXPECT_EQ(kind_of_file_start(""), FileKind::kName);
}

TEST(Dump, ACarrierIsPrintedAsVzcommonPrintsIt) {
  base::CommonBlock block = base::default_common_block();
  block.file_names[2] = "FAMILY.DAT    ";
  const std::string bytes = base::serialize_common_block(block);
  const Dumped d = dump(Bytes(bytes.begin(), bytes.end()));
  EXPECT_EQ(d.status, kDumpReadable);
  EXPECT_EQ(d.err, "");
  EXPECT_TRUE(d.has("FILE.DAT: common block carrier, " + std::to_string(bytes.size()) + " bytes"))
      << d.out;
  // The expected text comes from the function that formats a common block, so this holds whatever
  // that format is, as long as the dump prints it whole.
  EXPECT_TRUE(d.has(base::common_block_text(block))) << d.out;
  EXPECT_FALSE(d.has("NAME file")) << d.out;
  // Cut short, it is a damaged carrier, not a NAME file.
  const Dumped cut = dump(Bytes(bytes.begin(), bytes.begin() + 20));
  // The 20 bytes still hold the 4-byte magic, so the kind stays carrier and the damage is found
  // when the block itself is read.
  EXPECT_EQ(cut.status, kDumpDamaged);
  EXPECT_TRUE(cut.has("common block carrier, 20 bytes")) << cut.out;
  EXPECT_TRUE(cut.has("damaged common block: ")) << cut.out;
  // Named as a NAME file, it is read as one.
  EXPECT_TRUE(dump(Bytes(bytes.begin(), bytes.end()), FileKind::kName).has("NAME file"));
}

TEST(Dump, MissingAndEmptyFiles) {
  platform::MemoryFileSystem fs;
  std::ostringstream out, err;
  EXPECT_EQ(dump_file(fs, "NONE.DAT", std::nullopt, out, err), kDumpUnusable);
  EXPECT_EQ(err.str(), "NONE.DAT: no such file\n");
  EXPECT_EQ(out.str(), "");
  // Asking for a missing file must not create it.
  EXPECT_FALSE(fs.has("NONE.DAT"));

  // Empty is damaged, whatever kind of file it is said to be.
  for (std::optional<FileKind> kind :
       {std::optional<FileKind>(), std::optional(FileKind::kIndex)}) {
    const Dumped empty = dump({}, kind);
    EXPECT_EQ(empty.status, kDumpDamaged);
    EXPECT_TRUE(empty.has("the file is empty"));
    EXPECT_EQ(empty.err, "");
  }
}

// On the real file system a missing file, a directory, a folder's name, a
// device, a FIFO and an empty file each get their own answer.
TEST(Dump, TellsMissingFilesDirectoriesDevicesAndEmptyFilesApart) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
  char tmpl[] = "/tmp/zz_dump_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  { std::ofstream(dir + "/EMPTY.DAT"); }
  // An ordinary open of a FIFO for reading waits for a writer, and there is none here. A dump that
  // opened the file before checking what it is would hang this test instead of failing it.
  ASSERT_EQ(mkfifo((dir + "/PIPE.DAT").c_str(), 0600), 0);
  platform::PosixFileSystem fs;
  // err is compared as a whole text. The last case expects it empty, since an empty file counts as
  // damaged and is reported on the output stream.
  const struct {
    std::string name;
    int status;
    std::string err;
  } cases[] = {
      {dir + "/NONE.DAT", kDumpUnusable, dir + "/NONE.DAT: no such file\n"},
      {dir, kDumpUnusable, dir + ": a directory, not a regular file\n"},
      {dir + "/EMPTY.DAT/", kDumpUnusable,
       dir + "/EMPTY.DAT/: a directory's name (it ends in a separator)\n"},
      {"/dev/null", kDumpUnusable, "/dev/null: a character device, not a regular file\n"},
      {dir + "/PIPE.DAT", kDumpUnusable, dir + "/PIPE.DAT: a FIFO, not a regular file\n"},
      {dir + "/EMPTY.DAT", kDumpDamaged, ""},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(dump_file(fs, c.name, std::nullopt, out, err), c.status) << c.name;
    EXPECT_EQ(err.str(), c.err);
  }
  // The loop checks with EXPECT, which carries on after a failure, so a failed case still reaches
  // this clean-up.
  std::filesystem::remove_all(dir);
}

// --- NAME --------------------------------------------------------------------

Bytes two_persons() {
  // Records are 100 bytes and the header is the first, so person n starts at byte 100 * n: 100 for
  // person 1, 200 for person 2.
  Bytes b = files::testing::name_file(2, 1993, 314);
  put16(b, 100 + 1, 1001);
  b[100 + 37] = 'F';
  put16(b, 100 + 38, 1850);
  // A day is stored as month * 100 + day. 600 is month 6 with day 0, an unknown day, and prints as
  // "Jun 1850" without one.
  put16(b, 100 + 40, 600);
  b[100 + 33] = 16;
  b[100 + 34] = 128;
  put16(b, 100 + 15, 1);
  // 0x81 is u-umlaut in code page 437 and must come out as the UTF-8 bytes C3 BC. The hex escape
  // ends at the "l" only because that is no hex digit; a letter from a to f there would be taken
  // into it.
  put_text(b, 100 + 50, "M\x81ller", 20);
  put_text(b, 100 + 70, "Anna", 30);
  put16(b, 200 + 1, 1002);
  b[200 + 37] = 'M';
  put_text(b, 200 + 50, "Berg", 20);
  put_text(b, 200 + 70, "Nils", 30);
  return b;
}

TEST(DumpName, PrintsTheHeaderAndOneLinePerPerson) {
  const Dumped r = dump(two_persons());
  EXPECT_EQ(r.status, kDumpReadable) << r.out;
  // The 3 whole records include the header, while the record count of 2 is of persons alone.
  EXPECT_TRUE(r.has("NAME file FILE.DAT, 300 bytes: 3 whole 100-byte records"));
  EXPECT_TRUE(r.has("record count  2"));
  EXPECT_TRUE(r.has("file stamp    2211 4433 6655"));
  EXPECT_TRUE(r.has("update date   14 Mar 1993 (1993, 314)"));
  // Person 1: the birth date with its "?" mark, the block bit, the surname
  // in UTF-8.
  EXPECT_TRUE(r.has("     1   1001   F      Jun 1850?")) << r.out;
  EXPECT_TRUE(r.has("    *    M\xC3\xBCller")) << r.out;
  EXPECT_TRUE(r.has("Berg                  Nils"));
  EXPECT_TRUE(r.has("no problems found"));
}

TEST(DumpName, ReportsDamage) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string_view report;
  };
  Bytes truncated = two_persons();
  // 260 bytes are the header, person 1 and the first 60 bytes of person 2, hence "60 of 100".
  truncated.resize(260);
  Bytes negative = files::testing::name_file(-4, 1993, 314, 1);
  Case cases[] = {
      {"short header", Bytes(60, 0), "shorter than its 100-byte header record"},
      {"truncated last person", truncated, "person record 2 is cut short (60 of 100 bytes)"},
      {"count larger than the file", files::testing::name_file(9, 1993, 314, 2),
       "record count 9 but the file holds 2 whole person records"},
      {"negative count", negative, "record count -4 is negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Dumped r = dump(c.bytes, FileKind::kName);
    EXPECT_EQ(r.status, kDumpDamaged);
    EXPECT_TRUE(r.has(c.report)) << r.out;
  }
  // The persons the file does hold are still shown.
  EXPECT_TRUE(dump(truncated).has("M\xC3\xBCller"));
}

// --- MISC --------------------------------------------------------------------

TEST(DumpMisc, PrintsTheMarriages) {
  // MISC records are 50 bytes with the header first, so marriage 1 starts at byte 50. Its date of
  // 1224 is month 12, day 24.
  Bytes b = files::testing::misc_file(1, 1993, 314);
  put16(b, 50 + 4, 2);
  put16(b, 50 + 12, 1875);
  put16(b, 50 + 14, 1224);
  put16(b, 50 + 22, 1);
  const Dumped r = dump(b);
  EXPECT_EQ(r.status, kDumpReadable) << r.out;
  EXPECT_TRUE(r.has("type letter   \"M\" (77)"));
  EXPECT_TRUE(r.has("     1       2       1  24 Dec 1875"));
}

TEST(DumpMisc, ReportsDamage) {
  Bytes wrong_type = files::testing::misc_file(0, 1993, 314);
  wrong_type[0] = 'Q';
  // The kind has to be named: from its first byte "Q" the file would be taken for a NAME file and
  // the MISC check never reached. The two cases below keep their "M" and need no kind.
  Dumped r = dump(wrong_type, FileKind::kMisc);
  EXPECT_EQ(r.status, kDumpDamaged);
  EXPECT_TRUE(r.has("the type letter is not \"M\""));

  r = dump(files::testing::misc_file(5, 1993, 314, 1));
  EXPECT_EQ(r.status, kDumpDamaged);
  EXPECT_TRUE(r.has("record count 5 but the file holds 1 whole marriage records"));

  r = dump(Bytes{'M', 0, 0});
  EXPECT_EQ(r.status, kDumpDamaged);
  EXPECT_TRUE(r.has("shorter than its 50-byte header record"));
}

// --- RELATIVE ----------------------------------------------------------------

std::size_t rec(int r) {
  // Records are 12 bytes and numbered from 1, as the links in the file number them: record 4
  // starts at byte 36.
  return 12u * (r - 1);
}

// Tree 0: progenitor (person 5) with one child (person 6); records 1–7.
Bytes small_tree() {
  // Records 1 and 2 are the header, 3 the root, 4 and 6 the block headers of levels 0 and 1, 5 and
  // 7 their entries. Links are record numbers, not person numbers; the child's parent link 5 means
  // record 5, which here also happens to hold person 5.
  files::testing::RelativeBytes f(1, 0);
  f.root(3, 4);
  f.block(4, 6, 1);
  f.entry(5, 0, 5, 7, 1);
  f.block(6, 0, 1);
  f.entry(7, 5, 6);
  return f.b;
}

TEST(DumpRelative, WalksTheTrees) {
  const Dumped r = dump(small_tree());
  EXPECT_EQ(r.status, kDumpReadable) << r.out;
  EXPECT_TRUE(r.has("deepest level 1"));
  EXPECT_TRUE(r.has("last tree     0 (1 trees)"));
  EXPECT_TRUE(r.has("record      3  root of tree 0: level 0 at record 4"));
  EXPECT_TRUE(r.has("record      4  level 0 block header: next level at record 6, 1 entries"));
  EXPECT_TRUE(r.has("record      5    person      5  parent      0  first child      7"));
  EXPECT_TRUE(r.has("record      6  level 1 block header: last level, 1 entries"));
  EXPECT_TRUE(r.has("record      7    person      6  parent      5"));
  // All seven records are the header or part of the tree, so none may be counted as left over.
  EXPECT_FALSE(r.has("not reached"));
}

TEST(DumpRelative, ReportsDamageAndStops) {
  struct Case {
    const char* what;
    // Changes one field of a fresh small_tree(), so each report can be traced to a single cause.
    void (*damage)(Bytes& b);
    // The numbers follow from the damaged field. A last tree of 9 means ten roots, records 3 to
    // 12; 40 entries after the block header at record 6 run to record 46; a next-level link must
    // be greater than its own record, so 3 in record 4 is refused.
    std::string_view report;
  } cases[] = {
      {"wrong marker", [](Bytes& b) { b[1] = 2; }, "does not start with \"W\" and the byte 3"},
      {"negative deepest level", [](Bytes& b) { put16(b, rec(2) + 6, -2); },
       "deepest level -2 is negative"},
      {"roots beyond the file", [](Bytes& b) { put16(b, rec(2) + 8, 9); },
       "root records run to record 12 but the file holds 7 whole records"},
      {"no level-0 header", [](Bytes& b) { put16(b, rec(3) + 10, 0); },
       "names no level-0 block header"},
      {"level-0 header outside", [](Bytes& b) { put16(b, rec(3) + 10, 300); },
       "block header record 300 lies outside the file"},
      {"link pointing back", [](Bytes& b) { put16(b, rec(4) + 6, 3); },
       "next-level link 3 does not point forward"},
      {"entries past the end", [](Bytes& b) { put16(b, rec(6) + 8, 40); },
       "its entries run to record 46, past the end of the file"},
      {"negative entry count", [](Bytes& b) { put16(b, rec(6) + 8, -5); },
       "entry count -5 is negative"},
      {"too many levels", [](Bytes& b) { put16(b, rec(2) + 6, 0); },
       "more levels than the deepest level 0 allows"},
      {"parent outside", [](Bytes& b) { put16(b, rec(7) + 2, 99); },
       "parent link 99 lies outside the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = small_tree();
    c.damage(b);
    const Dumped r = dump(b);
    EXPECT_EQ(r.status, kDumpDamaged);
    EXPECT_TRUE(r.has(c.report)) << r.out;
  }
  // 12 zero bytes are one record where the header takes two. The kind is named because a first
  // byte of zero means NAME.
  EXPECT_TRUE(dump(Bytes(12, 0), FileKind::kRelative).has("shorter than its two"));
}

// `roots` trees whose root records all name one level 0 of `entries`
// entries (records 3 to roots + 2, then the block header and its entries).
Bytes shared_level(int roots, int entries) {
  // The roots fill records 3 to roots + 2, so the shared header comes next: for 2 roots, record 5,
  // with its entries from record 6.
  const int header = roots + 3;
  files::testing::RelativeBytes f(0, roots - 1);
  for (int t = 0; t < roots; ++t) f.root(3 + t, header);
  f.block(header, 0, entries);
  for (int x = 1; x <= entries; ++x) f.entry(header + x, 0, x);
  return f.b;
}

std::size_t occurrences(const std::string& s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(DumpRelative, TreesThatShareTheirLevelBlocksArePrintedOnce) {
  // Two trees, one level 0 of one entry between them.
  Dumped r = dump(shared_level(2, 1));
  EXPECT_EQ(r.status, kDumpDamaged);
  EXPECT_TRUE(
      r.has("tree 1, level 0: record 5 is already part of tree 0, level 0 (trees share "
            "their level blocks); not printed again"))
      << r.out;
  // Tree 0 prints the shared level; tree 1 prints only the report that it is taken.
  EXPECT_EQ(occurrences(r.out, "level 0 block header"), 1u);
  EXPECT_EQ(occurrences(r.out, "person      1"), 1u);

  // A level-0 link to a root record, or into another tree's entries.
  Bytes b = shared_level(2, 3);
  // Record 4 is the root of tree 1, and its bytes 10 and 11 are the link to level 0. With 3
  // entries the header is record 5 and the entries are records 6 to 8, so the link to 3 below
  // meets tree 0's root and the link to 7 its second entry.
  put16(b, rec(4) + 10, 3);
  EXPECT_TRUE(dump(b).has("tree 1, level 0: record 3 is already the root record of tree 0"));
  b = shared_level(2, 3);
  put16(b, rec(4) + 10, 7);
  r = dump(b);
  EXPECT_TRUE(r.has("tree 1, level 0: record 7 is already part of tree 0, level 0")) << r.out;
  EXPECT_EQ(occurrences(r.out, "person      3"), 1u);

  // Many trees on one level: ten are listed, the others counted, and the
  // output stays the size of the file (16000 trees on one level of 16763
  // entries once wrote gigabytes).
  r = dump(shared_level(15, 2));
  // Tree 0 owns the level at record 18 and trees 1 to 14 collide with it: 14 reports, of which 10
  // are listed and 4 counted.
  EXPECT_TRUE(r.has("tree 10, level 0: record 18 is already part of tree 0"));
  EXPECT_FALSE(r.has("tree 11, level 0"));
  EXPECT_TRUE(r.has("4 more records that trees share"));
  // 2 header records, 16000 roots, 1 block header and 16763 entries make 32766 records, just
  // inside what a signed 16-bit link can name. Following each tree in full would print over 268
  // million entry lines.
  r = dump(shared_level(16000, 16763));
  EXPECT_EQ(r.status, kDumpDamaged);
  EXPECT_EQ(occurrences(r.out, "    person "), 16763u);
  // 4 MiB is a little over ten times the file's 393192 bytes.
  EXPECT_LT(r.out.size(), 4u << 20);
}

// --- INDEX -------------------------------------------------------------------

TEST(DumpIndex, PrintsTheKeyListAndEntries) {
  // The length byte is 18 with 128 added for substitution. 18 bytes are 14 fixed ones and two
  // 2-byte keys. A key has the field in its high byte and the length in its low byte, where 128
  // added turns "A" into "D": 0x0882 is field 8, "D", length 2.
  const Dumped r =
      dump(files::testing::index_file(18 + 128, {0x010A, 0x0882}, 3, 1992, 704, {3, 1, 2}));
  EXPECT_EQ(r.status, kDumpReadable) << r.out;
  EXPECT_TRUE(r.has("length byte   146"));
  EXPECT_TRUE(r.has("created        4 Jul 1992 (1992, 704)"));
  EXPECT_TRUE(r.has("header        18 bytes, 2 key list entries (sorted index)"));
  EXPECT_TRUE(r.has("substitution  yes"));
  EXPECT_TRUE(r.has("  1  Surname      (field 1)  A  length 10"));
  EXPECT_TRUE(r.has("  2  ID Number    (field 8)  D  length  2"));
  EXPECT_TRUE(r.has("     1       3\n     2       1\n     3       2\n"));
}

TEST(DumpIndex, ShowsTheEarlierNumbering) {
  // The stored field 5 is shown as field 6. The earlier numbering is mentioned but is no damage,
  // so the status stays readable.
  const Dumped r = dump(files::testing::index_file(18, {0x050A, 0x0702}, 1, 1992, 704, {1}));
  EXPECT_EQ(r.status, kDumpReadable) << r.out;
  EXPECT_TRUE(r.has("Death Date   (field 6)  A  length 10  (stored as field 5)"));
  EXPECT_TRUE(r.has("earlier field numbering"));
}

TEST(DumpIndex, ReportsDamage) {
  struct Case {
    const char* what;
    Bytes bytes;
    // The entries must hold each person from 1 to the record count exactly once, and the last
    // three cases break this in turn. The size needed is the header plus 2 bytes an entry: 14 + 2
    // * 20 = 54. A length byte of exactly 128 is read as a length, not as the substitution mark on
    // an empty header.
    std::string_view report;
  } cases[] = {
      {"short header", Bytes{'X', 14, 0, 0}, "shorter than its 28-byte header record"},
      {"odd header byte", files::testing::index_file(17, {}, 1, 1992, 704, {1}),
       "header length byte 17 announces a header of 17 bytes"},
      {"header byte 128", files::testing::index_file(128, {}, 1, 1992, 704, {1}),
       "header length byte 128 announces a header of 128 bytes"},
      {"field out of range", files::testing::index_file(18, {0x0C0A, 0x0802}, 1, 1992, 704, {1}),
       "key list entry 1 names field 12 (1 to 8)"},
      {"count beyond the file", files::testing::index_file(14, {}, 20, 1992, 704, {1, 2}),
       "record count 20 needs 54 bytes but the file has 28"},
      {"negative count", files::testing::index_file(14, {}, -3, 1992, 704, {}),
       "record count -3 is negative"},
      {"duplicate person", files::testing::index_file(14, {}, 3, 1992, 704, {1, 2, 1}),
       "person 1 is in entries 1 and 3"},
      {"person out of range", files::testing::index_file(14, {}, 2, 1992, 704, {1, 7}),
       "entry 2 holds person number 7, outside 1 to 2"},
      {"person missing", files::testing::index_file(14, {}, 2, 1992, 704, {2, 2}),
       "person 1 is in no entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Dumped r = dump(c.bytes);
    EXPECT_EQ(r.status, kDumpDamaged);
    EXPECT_TRUE(r.has(c.report)) << r.out;
  }
}

TEST(DumpIndex, ListsAtMostTenEntryProblems) {
  // Parentheses make thirty zeros; braces would make a list of the two numbers 30 and 0. Zero lies
  // outside 1 to 30, so every entry is a problem and the limit on listed ones is passed.
  const Dumped r = dump(files::testing::index_file(14, {}, 30, 1992, 704, std::vector<int>(30, 0)));
  EXPECT_EQ(r.status, kDumpDamaged);
  EXPECT_TRUE(r.has("more problems with the entries"));
}

// The sample families, the standard one and the large one, read as sound.
TEST(FileDump, FindsNoProblemInTheSampleFamilies) {
  for (const int persons : {sample::kSamplePersons, sample::kLargeSamplePersons}) {
    platform::MemoryFileSystem fs;
    const sample::SampleNames names = sample::sample_names("");
    // ASSERT, because without the files each dump below would fail for a reason that is not its
    // own.
    ASSERT_TRUE(sample::write_sample_family(fs, names, persons, nullptr).ok());
    for (const std::string& name : {names.name, names.misc, names.relative}) {
      std::ostringstream out;
      // Both streams go into one text so that a failure message shows whatever was said. No kind
      // is passed, so the first byte of each written file must also lead to the right one.
      EXPECT_EQ(dump_file(fs, name, std::nullopt, out, out), kDumpReadable)
          << persons << " " << name << ": " << out.str();
    }
  }
}

}  // namespace
}  // namespace dump
