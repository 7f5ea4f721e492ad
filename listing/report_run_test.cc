/*
 * Runs the person listing over small invented families and compares the bytes that reach the
 * output with text built column by column, so that one shifted blank fails a test. A test fills a
 * Family with rows, opens it with a key list and an order of person numbers, builds a setup from
 * the output mode and page size, and hands both to run_report. Most tests do this through run();
 * those that need failing writes, failing reads or a second output call run_report themselves. The
 * channel and hooks further down script the failures and record how the report reacts.
 */
#include "listing/report_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doubles/memory_output.h"
#include "listing/listing_test_util.h"

namespace listing {
namespace {

using testing::Family;
using testing::key;
using testing::line;
using testing::MarriageRow;
using testing::PersonRow;

// Text 3 follows each line sent to the device and text 4 starts a new page; the screen gets
// neither.
constexpr const char* kEnd = "\r\n";  // printer text 3 in these tests
constexpr const char* kPage = "\f";   // printer text 4

// Mary Ann Jones, married to John Smith (marriage 1: Smith first, then her).
std::vector<PersonRow> jones_and_smith() {
  // Persons are found by position counted from 1, so Jones is person 1 and Smith person 2, while
  // 12 and 7 are the IDs that get printed. A date is a year and then month times 100 plus day:
  // 1225 is 25 Dec.
  return {
      {"JONES", "MARY ANN", 'F', 12, 1990, 1225, 0, 0, 0, 1, false},
      {"SMITH", "JOHN", 'M', 7, 1985, 601, 2040, 315, 0, 1, false},
  };
}
std::vector<MarriageRow> their_marriage() {
  // 2 and 1 are positions in jones_and_smith(), not the printed IDs.
  return {{2, 1, 2010, 704}};
}

// The fields are surname, given names, birth date and record ID. Columns of key fields come first,
// in key order, and the others follow, which is why BORN and RID stand ahead of MARRIED here.
// Surname and given names share one column.
const std::vector<std::uint16_t> kDefaultKeys = {key(1, 10), key(2, 10), key(3, 4), key(8)};

// The default index's heading and lines at `margin`, `width` characters.
std::string default_heading(int margin, int width) {
  // Each column starts where the one before it ends: the name takes 36 positions from margin + 1,
  // BORN 13, RID 6, MARRIED 12, DIED 13 and SEX 4. Other indexes keep these widths in another
  // order; with MARRIED first, RID starts at 1 + 12 = 13 and the name at 13 + 6 = 19.
  return line(width, {{margin + 10, "Name"},
                      {margin + 37, "    BORN     "},
                      {margin + 50, "  RID "},
                      {margin + 56, "   MARRIED  "},
                      {margin + 68, "    DIED     "},
                      {margin + 81, "SEX "}});
}
std::string default_jones(int margin, int width, const std::string& name = "JONES, MARY ANN") {
  // Dates fill 11 characters, a one-digit day getting a leading blank, and IDs are right-aligned
  // in five. Jones has no death date, so her DIED column stays blank.
  return line(width, {{margin + 1, name},
                      {margin + 37, "25 Dec 1990"},
                      {margin + 50, "   12"},
                      {margin + 56, " 4 Jul 2010"},
                      {margin + 82, "F"}});
}
std::string default_smith(int margin, int width) {
  return line(width, {{margin + 1, "SMITH, JOHN"},
                      {margin + 37, " 1 Jun 1985"},
                      {margin + 50, "    7"},
                      {margin + 56, " 4 Jul 2010"},
                      {margin + 68, "15 Mar 2040"},
                      {margin + 82, "M"}});
}

// Keeps the result together with the bytes, since the files, the channel and the opener end with
// run().
struct Listed {
  std::string bytes;
  ReportResult result;
};

// Writes one report to an output in memory and returns what arrived. `order` holds person numbers,
// and bad ones are passed on as they are. The plain ReportHooks is used, so a test that scripts
// retries has to call run_report itself.
Listed run(Family& family, const std::vector<std::uint16_t>& keys, const std::vector<int>& order,
           bool substitution, OutputMode mode, int width, int length, int count = -1,
           std::size_t block = kDeviceBlockBytes) {
  ReportFiles files = family.open(keys, order, substitution, count);
  platform::MemoryOutputOpener opener;
  platform::Status s;
  auto channel = opener.open("OUT", &s);
  ReportSetup setup = make_report_setup(mode, files.index.key_list, width, length, kEnd, kPage);
  // Only device output takes the caller's block size; the screen keeps the value that
  // make_report_setup chose.
  if (mode == OutputMode::kDevice) setup.block_bytes = block;
  ReportHooks hooks;
  Listed r;
  r.result = run_report(files, *channel, setup, hooks);
  r.bytes = opener.records().front().bytes;
  return r;
}

// One index and page size with the exact bytes they must give. Empty `keys` stand for the relative
// index, and `what` labels a failure.
struct Case {
  const char* what;
  std::vector<std::uint16_t> keys;
  bool substitution;
  int width;
  int length;
  std::string expected;
};

// The width cases show that a line is 85 characters plus the margin: page width 96 gives margin 9
// and 85 + 9 = 94. At page lengths 0 and 1 the break comes even before the first heading, so the
// output opens with text 4 and shows the heading twice.
TEST(ReportRun, ByteExactReports) {
  const std::string E = kEnd;
  // A heading repeated after a page break is 84 characters, one fewer than the first heading and
  // the person lines, so it needs a string of its own.
  const std::string heading84 = default_heading(0, 84);
  const std::vector<Case> cases = {
      {"default index", kDefaultKeys, false, 79, 66,
       default_heading(0, 85) + E + default_jones(0, 85) + E + default_smith(0, 85) + E + kPage},
      {"given name first: the name column first, given names first",
       {key(2, 10), key(1, 10), key(8)},
       false,
       79,
       66,
       line(85, {{10, "Name"},
                 {37, "  RID "},
                 {43, "    BORN     "},
                 {56, "   MARRIED  "},
                 {68, "    DIED     "},
                 {81, "SEX "}}) +
           E +
           line(85, {{1, "MARY ANN JONES"},
                     {37, "   12"},
                     {43, "25 Dec 1990"},
                     {56, " 4 Jul 2010"},
                     {82, "F"}}) +
           E +
           line(85, {{1, "JOHN SMITH"},
                     {37, "    7"},
                     {43, " 1 Jun 1985"},
                     {56, " 4 Jul 2010"},
                     {68, "15 Mar 2040"},
                     {82, "M"}}) +
           E + kPage},
      {"marriage date key: the marriage column first",
       {key(5, 4), key(8)},
       false,
       79,
       66,
       line(85, {{1, "   MARRIED  "},
                 {13, "  RID "},
                 {19 + 9, "Name"},
                 {55, "    BORN     "},
                 {68, "    DIED     "},
                 {81, "SEX "}}) +
           E +
           line(85, {{1, " 4 Jul 2010"},
                     {13, "   12"},
                     {19, "JONES, MARY ANN"},
                     {55, "25 Dec 1990"},
                     {82, "F"}}) +
           E +
           line(85, {{1, " 4 Jul 2010"},
                     {13, "    7"},
                     {19, "SMITH, JOHN"},
                     {55, " 1 Jun 1985"},
                     {68, "15 Mar 2040"},
                     {82, "M"}}) +
           E + kPage},
      {"relative index: the ID column last, no RID heading",
       {},
       false,
       79,
       66,
       line(85, {{10, "Name"},
                 {37, "    BORN     "},
                 {50, "   MARRIED  "},
                 {62, "    DIED     "},
                 {75, "SEX "}}) +
           E +
           line(85, {{1, "JONES, MARY ANN"},
                     {37, "25 Dec 1990"},
                     {50, " 4 Jul 2010"},
                     {76, "F"},
                     {79, "   12"}}) +
           E +
           line(85, {{1, "SMITH, JOHN"},
                     {37, " 1 Jun 1985"},
                     {50, " 4 Jul 2010"},
                     {62, "15 Mar 2040"},
                     {76, "M"},
                     {79, "    7"}}) +
           E + kPage},
      {"substitution: the wife under her husband's surname", kDefaultKeys, true, 79, 66,
       default_heading(0, 85) + E + default_jones(0, 85, "SMITH, MARY ANN JONES") + E +
           default_smith(0, 85) + E + kPage},
      {"page width 80: margin 1", kDefaultKeys, false, 80, 66,
       default_heading(1, 86) + E + default_jones(1, 86) + E + default_smith(1, 86) + E + kPage},
      {"page width 96: margin 9", kDefaultKeys, false, 96, 66,
       default_heading(9, 94) + E + default_jones(9, 94) + E + default_smith(9, 94) + E + kPage},
      {"page width 132: margin 29", kDefaultKeys, false, 132, 66,
       default_heading(29, 114) + E + default_jones(29, 114) + E + default_smith(29, 114) + E +
           kPage},
      {"page length 1: a new page before every line", kDefaultKeys, false, 79, 1,
       kPage + E + heading84 + E + default_heading(0, 85) + E + kPage + E + heading84 + E +
           default_jones(0, 85) + E + kPage + E + heading84 + E + default_smith(0, 85) + E + kPage},
      {"page length 0: a new page before every line", kDefaultKeys, false, 79, 0,
       kPage + E + heading84 + E + default_heading(0, 85) + E + kPage + E + heading84 + E +
           default_jones(0, 85) + E + kPage + E + heading84 + E + default_smith(0, 85) + E + kPage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Family family;
    family.persons = jones_and_smith();
    family.marriages = their_marriage();
    const Listed r =
        run(family, c.keys, {1, 2}, c.substitution, OutputMode::kDevice, c.width, c.length);
    EXPECT_EQ(r.bytes, c.expected);
    EXPECT_FALSE(r.result.abandoned);
  }
}

TEST(ReportRun, IndexOfNoPersonsSendsTheHeadingAndTheClosingPageText) {
  Family family;
  family.persons = jones_and_smith();
  family.marriages = their_marriage();
  // The last 0 goes to family.open as the count and matches the empty order; the other calls leave
  // it at -1.
  const Listed r = run(family, kDefaultKeys, {}, false, OutputMode::kDevice, 79, 66, 0);
  EXPECT_EQ(r.bytes, default_heading(0, 85) + kEnd + kPage);
  EXPECT_EQ(r.result.entries, 0);
}

// The number after the dates carries the mark bits: 16 and 32 for birth, 64 and 128 for death. The
// lower bit of a pair gives "?", the higher "!" and both together "@", so 16 | 128 prints "?"
// after birth and "!" after death. A surname is cut at a double blank, and an empty name part
// still leaves the comma and blank.
TEST(ReportRun, NamesAndDateMarks) {
  const struct {
    PersonRow person;
    std::string name;
    std::string birth_mark;
    std::string death_mark;
  } cases[] = {
      {{"VAN  DER BERG", "ANNA", 'F', 1, 1900, 101, 1950, 101, 0, 0, false}, "VAN, ANNA", " ", " "},
      {{"", "ANNA", 'F', 1, 1900, 101, 1950, 101, 16 | 64, 0, false}, ", ANNA", "?", "?"},
      {{"BERG", "", 'F', 1, 1900, 101, 1950, 101, 32 | 128, 0, false}, "BERG, ", "!", "!"},
      {{"BERG", "ANNA", 'F', 1, 1900, 101, 1950, 101, 16 | 32 | 64 | 128, 0, false},
       "BERG, ANNA",
       "@",
       "@"},
      {{"BERG", "ANNA", 'F', 1, 1900, 101, 1950, 101, 16 | 128, 0, false}, "BERG, ANNA", "?", "!"},
  };
  for (const auto& c : cases) {
    // Three cases share the name "BERG, ANNA" or part of it, so the marks go into the label as
    // well.
    SCOPED_TRACE(c.name + c.birth_mark + c.death_mark);
    Family family;
    family.persons = {c.person};
    const Listed r = run(family, kDefaultKeys, {1}, false, OutputMode::kDevice, 79, 66);
    // A mark stands right behind its 11-character date: 37 + 11 = 48 and 68 + 11 = 79.
    const std::string expected = line(85, {{1, c.name},
                                           {37, " 1 Jan 1900"},
                                           {48, c.birth_mark},
                                           {50, "    1"},
                                           {68, " 1 Jan 1950"},
                                           {79, c.death_mark},
                                           {82, "F"}});
    EXPECT_EQ(r.bytes, default_heading(0, 85) + kEnd + expected + kEnd + kPage);
  }
}

// The spouse is whichever of the marriage's two numbers is not the woman's own, so either field
// order works. The name changes only if that number leads to a person: 0 and 99 leave "JONES,
// MARY", and so do the block bit at the end of the row and sex M.
TEST(ReportRun, SubstitutionTakesPlaceOnlyForAWomanWithASpouse) {
  const struct {
    const char* what;
    PersonRow wife;
    MarriageRow marriage;
    std::string name;
  } cases[] = {
      {"spouse in the other field",
       {"JONES", "MARY", 'F', 1, 0, 0, 0, 0, 0, 1, false},
       {1, 2, 0, 0},
       "SMITH, MARY JONES"},
      {"her own number first, no other spouse",
       {"JONES", "MARY", 'F', 1, 0, 0, 0, 0, 0, 1, false},
       {1, 0, 0, 0},
       "JONES, MARY"},
      {"block bit set",
       {"JONES", "MARY", 'F', 1, 0, 0, 0, 0, 0, 1, true},
       {2, 1, 0, 0},
       "JONES, MARY"},
      {"not a woman",
       {"JONES", "MARY", 'M', 1, 0, 0, 0, 0, 0, 1, false},
       {2, 1, 0, 0},
       "JONES, MARY"},
      {"spouse names no person",
       {"JONES", "MARY", 'F', 1, 0, 0, 0, 0, 0, 1, false},
       {99, 1, 0, 0},
       "JONES, MARY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Family family;
    family.persons = {c.wife, {"SMITH", "JOHN", 'M', 2, 0, 0, 0, 0, 0, 1, false}};
    family.marriages = {c.marriage};
    const Listed r = run(family, kDefaultKeys, {1}, true, OutputMode::kDevice, 79, 66);
    const std::string sex(1, c.wife.sex);
    // Zero dates print as blanks, which leaves the name, the ID and the sex.
    const std::string expected = line(85, {{1, c.name}, {50, "    1"}, {82, sex}});
    EXPECT_EQ(r.bytes, default_heading(0, 85) + kEnd + expected + kEnd + kPage);
  }
}

// A bad person number uses up a line and counts as an entry instead of ending the report, so
// `entries` is 4 with one person listed. The number after "Entry" is the position in the index,
// counted from 1.
TEST(ReportRun, EntriesThatNameNoPersonGiveALineThatSaysSo) {
  Family family;
  family.persons = jones_and_smith();
  family.persons[1].marriage = 40;  // no such marriage record
  family.marriages = their_marriage();
  const Listed r = run(family, kDefaultKeys, {0, -3, 99, 2}, false, OutputMode::kDevice, 79, 66);
  // A marriage number without a record costs Smith only the MARRIED column; the rest of his line
  // prints.
  const std::string smith_unmarried = line(
      85, {{1, "SMITH, JOHN"}, {37, " 1 Jun 1985"}, {50, "    7"}, {68, "15 Mar 2040"}, {82, "M"}});
  EXPECT_EQ(r.bytes, default_heading(0, 85) + kEnd + line(85, {{1, "Entry 1: no person 0"}}) +
                         kEnd + line(85, {{1, "Entry 2: no person -3"}}) + kEnd +
                         line(85, {{1, "Entry 3: no person 99"}}) + kEnd + smith_unmarried + kEnd +
                         kPage);
  EXPECT_EQ(r.result.entries, 4);
}

// The first heading counts towards the page length but a repeated one does not, so the first page
// holds 1 + 58 counted lines and the next 59 persons. 130 persons then fill three pages: 58 + 59 +
// 13.
TEST(ReportRun, PageLength66HoldsTheHeadingAnd58PersonsThen59) {
  Family family;
  std::vector<int> order;
  for (int i = 1; i <= 130; ++i) {
    family.persons.push_back({"P" + std::to_string(i), "X", 'M', i, 0, 0, 0, 0, 0, 0, false});
    order.push_back(i);
  }
  const Listed r = run(family, kDefaultKeys, order, false, OutputMode::kDevice, 79, 66);
  // Pages are separated by printer text 4; the report ends with one.
  std::vector<std::string> pages;
  // Cuts the bytes at each text 4. As the report ends with one, nothing is left over after the
  // last cut.
  std::size_t from = 0;
  for (std::size_t at; (at = r.bytes.find('\f', from)) != std::string::npos; from = at + 1)
    pages.push_back(r.bytes.substr(from, at - from));
  ASSERT_EQ(pages.size(), 3u);
  auto lines = [](const std::string& page) {
    int n = 0;
    for (std::size_t at = 0; (at = page.find(kEnd, at)) != std::string::npos; at += 2) ++n;
    return n;
  };
  EXPECT_EQ(lines(pages[0]), 1 + 58);
  EXPECT_EQ(lines(pages[1]), 1 + 1 + 59);  // text 3 after text 4, the heading, 59 persons
  EXPECT_EQ(lines(pages[2]), 1 + 1 + 13);
  EXPECT_EQ(pages[1].substr(0, 2 + 84 + 2), std::string(kEnd) + default_heading(0, 84) + kEnd);
  // The counter starts again on each page and leaves out the repeated heading, so it ends at the
  // 13 persons of the last page.
  EXPECT_EQ(r.result.line_counter, 13);
}

// Page length 2 leaves room for one counted line, so the heading comes back before Jones and
// before Smith. SEX starts at 81, beyond a 79-character line, and so is not seen on the screen.
TEST(ReportRun, ScreenLinesAre79WideAndEndWithCarriageReturn) {
  Family family;
  family.persons = jones_and_smith();
  family.marriages = their_marriage();
  const Listed r = run(family, kDefaultKeys, {1, 2}, false, OutputMode::kScreen, 132, 2);
  // The page width gives no margin on the screen; no printer texts at all.
  EXPECT_EQ(r.bytes, default_heading(0, 79) + "\r" + default_heading(0, 79) + "\r" +
                         default_jones(0, 79) + "\r" + default_heading(0, 79) + "\r" +
                         default_smith(0, 79) + "\r");
}

// A channel that fails the way a full disk does part-way through a write.
class PartialChannel : public platform::OutputChannel {
 public:
  // Each number scripts one failing write, in order, as the bytes taken before it fails. Once the
  // list is used up, writes succeed.
  explicit PartialChannel(std::vector<std::size_t> fail_after) : fail_after_(fail_after) {}
  platform::Status write(std::string_view b) override { return write_counted(b, nullptr); }
  // Keeps the part taken before a failure in `bytes` and reports its length through `sent`, which
  // is how the report can tell where to resume. `sent` may be null, as it is when write() calls
  // this.
  platform::Status write_counted(std::string_view b, std::size_t* sent) override {
    ++calls;
    if (!fail_after_.empty()) {
      // The smaller value keeps the count within the block when the scripted number is larger.
      const std::size_t n = std::min(fail_after_.front(), b.size());
      fail_after_.erase(fail_after_.begin());
      bytes.append(b.substr(0, n));
      if (sent) *sent = n;
      return platform::Status::NoSpace("OUT: disk full");
    }
    bytes.append(b);
    if (sent) *sent = b.size();
    return platform::Status::Ok();
  }
  platform::Status close() override { return platform::Status::Ok(); }
  std::string bytes;
  int calls = 0;

 private:
  std::vector<std::size_t> fail_after_;
};

// Grants the given number of retries and then refuses: with 2, the answers are yes, yes, no.
// `failures` counts the refused failure too.
class RetryHooks : public ReportHooks {
 public:
  explicit RetryHooks(int retries) : retries_(retries) {}
  bool retry_write(const platform::Status&) override {
    ++failures;
    return retries_-- > 0;
  }
  int failures = 0;

 private:
  int retries_;
};

TEST(ReportRun, ARetriedBlockResendsOnlyTheGroupThatFailed) {
  Family family;
  family.persons = jones_and_smith();
  family.marriages = their_marriage();
  ReportFiles files = family.open(kDefaultKeys, {1, 2});
  const ReportSetup setup =
      make_report_setup(OutputMode::kDevice, files.index.key_list, 79, 66, kEnd, kPage);
  // The one block fails 100 bytes in (inside Jones's line, which starts at
  // 87), then 90 bytes into the resent rest.
  PartialChannel channel({100, 90});
  RetryHooks hooks(2);
  const ReportResult r = run_report(files, channel, setup, hooks);
  const std::string heading = default_heading(0, 85) + kEnd;
  const std::string jones = default_jones(0, 85);
  EXPECT_EQ(hooks.failures, 2);
  EXPECT_FALSE(r.abandoned);
  const std::string smith = default_smith(0, 85);
  // The heading with its text 3 is 87 bytes, so the first write gets 100 - 87 = 13 characters into
  // Jones. The retry starts again at Jones, and its 90 bytes cover that 87-byte group and 3
  // characters of Smith, where the last write begins. The cut pieces stay in the output because
  // sent bytes cannot be taken back.
  EXPECT_EQ(channel.bytes, heading + jones.substr(0, 13) + jones + kEnd + smith.substr(0, 3) +
                               smith + kEnd + kPage);
  EXPECT_EQ(channel.calls, 3);
}

TEST(ReportRun, AnAbandonedWriteEndsTheReportWithoutTheClosingPageText) {
  Family family;
  family.persons = jones_and_smith();
  family.marriages = their_marriage();
  ReportFiles files = family.open(kDefaultKeys, {1, 2});
  ReportSetup setup =
      make_report_setup(OutputMode::kDevice, files.index.key_list, 79, 66, kEnd, kPage);
  // Otherwise the whole report would go out in one write, and the failure would come after both
  // persons instead of during the first.
  setup.block_bytes = 0;  // every group by itself
  // The heading's write fails at once and is given up.
  PartialChannel channel({0});
  RetryHooks hooks(0);
  const ReportResult r = run_report(files, channel, setup, hooks);
  EXPECT_TRUE(r.abandoned);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.entries, 1);  // the report ends after the current person
  EXPECT_EQ(channel.bytes, "");
  // Once a write is given up no other is tried, neither for Jones's line nor for the closing text.
  EXPECT_EQ(channel.calls, 1);
}

// Reads that fail: each is offered again until the hooks give it up.
class ReadRetryHooks : public ReportHooks {
 public:
  explicit ReadRetryHooks(int retries) : retries_(retries) {}
  bool retry_read(ReportFile file, const platform::Status&) override {
    // Recorded before the answer, so the list also holds the failure that is refused.
    files.push_back(file);
    return retries_-- > 0;
  }
  std::vector<ReportFile> files;

 private:
  int retries_;
};

TEST(ReportRun, AFailedReadIsOfferedAgainAndOneGivenUpEndsTheReport) {
  Family family;
  family.persons = jones_and_smith();
  family.marriages = their_marriage();
  family.fs.fail_block_reads();  // read record by record, so that the reads can fail later
  ReportFiles files = family.open(kDefaultKeys, {2, 1});
  // Set after the open, so that the failure meets the report's own reads.
  family.fs.fail_reads("NAME.DAT");
  ReportSetup setup =
      make_report_setup(OutputMode::kDevice, files.index.key_list, 79, 66, kEnd, kPage);
  platform::MemoryOutputOpener opener;
  platform::Status s;
  auto channel = opener.open("OUT", &s);
  ReadRetryHooks hooks(1);
  const ReportResult r = run_report(files, *channel, setup, hooks);
  // One entry asks twice: the first failure gets the single retry, the second is refused. Person
  // 1, next in the order, is not listed.
  EXPECT_EQ(hooks.files, (std::vector<ReportFile>{ReportFile::kName, ReportFile::kName}));
  EXPECT_EQ(r.read_error.code(), platform::Status::Code::kIoError);
  EXPECT_EQ(r.entries, 1);  // the report ends after the entry
  // Unlike a write given up, a read given up leaves the output working, so the entry still gets
  // its line and the closing page text goes out.
  EXPECT_EQ(opener.records().front().bytes,
            default_heading(0, 85) + kEnd + line(85, {{1, "Entry 1: unreadable"}}) + kEnd + kPage);
}

TEST(ReportRun, TheReportGoesOutInOneBlockAndNamesInUtf8OnlyWhenAsked) {
  Family family;
  family.persons = {{"M\x81LLER", "JOS\x90", 'M', 1, 0, 0, 0, 0, 0, 0, false}};
  ReportFiles files = family.open(kDefaultKeys, {1});
  platform::MemoryOutputOpener opener;
  platform::Status s;
  auto channel = opener.open("OUT", &s);
  // Text 3 starts with 0x81, the same byte as the umlaut in the surname, so a conversion that
  // touched printer texts would show.
  ReportSetup setup =
      make_report_setup(OutputMode::kDevice, files.index.key_list, 79, 66, "\x81\r\n", "\x0C");
  ReportHooks hooks;
  ReportResult r = run_report(files, *channel, setup, hooks);
  EXPECT_EQ(r.writes, 1);
  EXPECT_EQ(opener.writes(), 1);
  const std::string cp437 = opener.records()[0].bytes;
  EXPECT_NE(cp437.find("M\x81LLER, JOS\x90"), std::string::npos);

  // The second report gets newly opened files and its own output; in the setup only the name flag
  // changes.
  files = family.open(kDefaultKeys, {1});
  channel = opener.open("UTF8", &s);
  setup.utf8_names = true;
  run_report(files, *channel, setup, hooks);
  const std::string utf8 = opener.records()[1].bytes;
  // Code page 437 has ü at 0x81 and É at 0x90, which are C3 BC and C3 89 in UTF-8.
  EXPECT_NE(utf8.find("M\xC3\xBCLLER, JOS\xC3\x89"), std::string::npos);
  // Printer texts stay as they are; the line keeps its 85 characters.
  EXPECT_EQ(utf8.substr(85, 3), "\x81\r\n");
  // Two letters grow from one byte to two while the padding goes on counting characters, hence
  // exactly 2 more bytes.
  EXPECT_EQ(utf8.size(), cp437.size() + 2);
}

}  // namespace
}  // namespace listing
