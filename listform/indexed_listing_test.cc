#include "listform/indexed_listing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/test_block.h"
#include "doubles/memory_output.h"
#include "doubles/test_console.h"
#include "listing/listing_test_util.h"
#include "platform/output_posix.h"

namespace listing {
namespace {

using platform::Key;
using testing::Family;
using testing::key;
using testing::line;

constexpr char kEsc = 27;
const std::string kTexts123 = "<1><2>\r\n";  // printer texts 1, 2 and 3 as the device gets them

// A console that keeps the whole screen at every wait for a key.
// It can also let something happen meanwhile, at the first wait.
class SnapshotConsole : public platform::TestConsole {
 public:
  Key wait_key() override {
    std::vector<std::string> rows;
    for (int r = 1; r <= platform::kRows; ++r) rows.push_back(row_text(r));
    screens.push_back(rows);
    if (meanwhile) std::exchange(meanwhile, nullptr)();
    return TestConsole::wait_key();
  }
  std::vector<std::vector<std::string>> screens;
  std::function<void()> meanwhile;
};

struct Fixture {
  explicit Fixture(std::string device = "LIST.TXT") {
    block.file_names[0] = std::move(device);
    block.printer_texts = {"", "<1>", "<2>", "\r\n", "\f"};
    family.persons = {
        {"JONES", "MARY ANN", 'F', 12, 1990, 1225, 0, 0, 0, 1, false},
        {"SMITH", "JOHN", 'M', 7, 1985, 601, 2040, 315, 0, 1, false},
    };
    family.marriages = {{2, 1, 2010, 704}};
    family.write({key(1), key(2), key(3), key(8)}, {1, 2});
  }

  ListingResult run(platform::OutputOpener& opener, std::size_t block = kDeviceBlockBytes) {
    const ListingContext context{form, family.fs, opener, 79, 66, true, creation_year, block};
    return list_in_index_order(context);
  }
  ListingResult run() { return run(output); }

  // A key for a wait after the report has started, which the report's
  // keyboard tests between lines do not see.
  void later(Key k) { console.push_after_polls(1000000, k); }

  // Row 25 at each wait for a key.
  std::vector<std::string> messages() const {
    std::vector<std::string> rows;
    for (const auto& w : console.waits()) rows.push_back(w.message_row);
    return rows;
  }

  SnapshotConsole console;
  base::CommonBlock block = base::testing::test_block();
  forms::FormEngine form{console, block};
  Family family;
  platform::MemoryOutputOpener output;
  std::int16_t creation_year = 1999;
};

// Row 25 with `text` from `column`, blank elsewhere up to column 78 (79 and
// 80 are never written and stay blank in the test console).
std::string message(int column, const std::string& text) {
  return line(80, {{column, text}});
}

// The heading and the two persons' lines at the width of 85 columns.
const std::string kHeading = line(85, {{10, "Name"},
                                       {37, "    BORN     "},
                                       {50, "  RID "},
                                       {56, "   MARRIED  "},
                                       {68, "    DIED     "},
                                       {81, "SEX "}});
const std::string kJones = line(
    85,
    {{1, "JONES, MARY ANN"}, {37, "25 Dec 1990"}, {50, "   12"}, {56, " 4 Jul 2010"}, {82, "F"}});
const std::string kSmith = line(85, {{1, "SMITH, JOHN"},
                                     {37, " 1 Jun 1985"},
                                     {50, "    7"},
                                     {56, " 4 Jul 2010"},
                                     {68, "15 Mar 2040"},
                                     {82, "M"}});

std::string report(bool page_text = true) {
  return kHeading + "\r\n" + kJones + "\r\n" + kSmith + "\r\n" + (page_text ? "\f" : "");
}

TEST(IndexedListing, NoIndexKnownMeansNoReport) {
  Fixture f;
  f.creation_year = 0;
  f.console.push(Key::Char(' '));
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kFailed);
  EXPECT_FALSE(r.refreshed);
  ASSERT_EQ(f.messages().size(), 1u);
  EXPECT_EQ(f.messages()[0], message(23, "Index File has not been Created..."));
  EXPECT_EQ(f.console.row_text(25), std::string(80, ' '));
  EXPECT_TRUE(f.output.records().empty());
}

TEST(IndexedListing, AnUnusableIndexEndsAfterTheRefresh) {
  Fixture f;
  f.family.fs.remove("MISC.DAT");
  f.console.push(Key::Char(' '));  // the MISC file's message
  const ListingResult r = f.run();
  EXPECT_TRUE(r.refreshed);
  EXPECT_FALSE(r.status.index_usable);
  EXPECT_TRUE(f.output.records().empty());
}

TEST(IndexedListing, ThePromptRefusesOtherKeysAndWritesTheDevice) {
  Fixture f;
  f.console.push(
      {Key::Char('x'), Key::Extended(platform::scan::kF1), Key::Char(' '), Key::Char('2')});
  f.later(Key::Char(' '));
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kCompleted);
  EXPECT_EQ(f.console.beeps(), 3);
  const std::vector<std::string> m = f.messages();
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0], message(26, "ENTER  (1)SCREEN  (2)PRINTER"));
  EXPECT_EQ(m[3], message(26, "ENTER  (1)SCREEN  (2)PRINTER"));
  EXPECT_EQ(m[4], message(32, "END of REPORT..."));
  EXPECT_EQ(f.console.row_text(25), std::string(80, ' '));
  ASSERT_EQ(f.output.records().size(), 1u);
  EXPECT_EQ(f.output.records()[0].name, "LIST.TXT");
  EXPECT_EQ(f.output.records()[0].bytes, kTexts123 + report());
  EXPECT_TRUE(f.output.records()[0].closed);
  EXPECT_FALSE(r.screen_report);
}

TEST(IndexedListing, EscAtThePromptStartsNoReport) {
  Fixture f;
  f.console.push(Key::Char(kEsc));
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kCancelled);
  EXPECT_TRUE(f.output.records().empty());
  EXPECT_EQ(f.console.row_text(25), std::string(80, ' '));
  EXPECT_EQ(f.console.screen().row(), 25);
  EXPECT_EQ(f.console.screen().col(), 2);
}

TEST(IndexedListing, ADeviceThatCannotBeOpenedBringsThePromptBack) {
  Fixture f("LPT1:");
  f.output.fail_open("LPT1:");
  f.console.push({Key::Char('2'), Key::Char(' '), Key::Char(kEsc)});
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kCancelled);
  EXPECT_EQ(f.console.beeps(), 1);
  const std::vector<std::string> m = f.messages();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[1], message(26, "Unable to open file LPT1:..."));
  EXPECT_EQ(m[2], message(26, "ENTER  (1)SCREEN  (2)PRINTER"));
}

TEST(IndexedListing, AFailureToPrepareTheDeviceIsAnOpenFailure) {
  Fixture f("LPT1:");
  f.output.fail_write(1, platform::Status::IoError("LPT1: not ready"));
  f.console.push({Key::Char('2'), Key::Char(' '), Key::Char('2')});
  f.later(Key::Char(' '));
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kCompleted);
  EXPECT_EQ(f.messages()[1], message(26, "Unable to open file LPT1:..."));
  // The second attempt opened a channel of its own.
  ASSERT_EQ(f.output.records().size(), 2u);
  EXPECT_EQ(f.output.records()[1].bytes, kTexts123 + report());
}

TEST(IndexedListing, TheScreenThatCannotBeOpenedMeansNoReport) {
  Fixture f("SCRN:");
  f.output.fail_open("SCRN:");
  f.console.push(Key::Char(' '));
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kCancelled);
  ASSERT_EQ(f.messages().size(), 1u);
  EXPECT_EQ(f.messages()[0], message(26, "Unable to open file SCRN:..."));
}

TEST(IndexedListing, AFailedWriteIsSentAgainAfterAKey) {
  Fixture f;
  // Every group by itself: write 1 is printer texts 1–3, write 2 the
  // heading, write 5 Jones's line end.
  f.output.fail_write(2, platform::Status::IoError("LIST.TXT: not ready"));
  f.output.fail_write(5, platform::Status::NoSpace("LIST.TXT: disk full"));
  f.console.push(Key::Char('2'));
  f.later(Key::Char(' '));
  f.later(Key::Char('r'));
  f.later(Key::Char(' '));
  const ListingResult r = f.run(f.output, 0);
  EXPECT_EQ(r.outcome, platform::Outcome::kCompleted);
  const std::vector<std::string> m = f.messages();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[1], message(28, "Error writing to LIST.TXT..."));
  EXPECT_EQ(m[2], message(28, "Error writing to LIST.TXT..."));
  EXPECT_EQ(f.output.records()[0].bytes, kTexts123 + report());
}

TEST(IndexedListing, EscAtAFailedWriteAbandonsWithoutTheClosingPageText) {
  Fixture f;
  f.output.fail_write(4, platform::Status::IoError("LIST.TXT: not ready"));  // Jones's line
  f.console.push(Key::Char('2'));
  f.later(Key::Char(kEsc));
  f.later(Key::Char(' '));
  const ListingResult r = f.run(f.output, 0);
  EXPECT_EQ(r.outcome, platform::Outcome::kFailed);
  EXPECT_TRUE(r.report.abandoned);
  EXPECT_EQ(r.report.entries, 1);
  EXPECT_EQ(f.messages()[2], message(32, "END of REPORT..."));
  const std::string heading = report().substr(0, 87);
  EXPECT_EQ(f.output.records()[0].bytes, kTexts123 + heading);
  // Dropped rather than closed, so that a print job of it is cancelled.
  EXPECT_TRUE(f.output.records()[0].abandoned);
}

TEST(IndexedListing, APrintJobIsNamedBesideTheEndAndOnlyWhenItWasClosed) {
  struct Case {
    int failing_write;  // 0: none
    Key at_failure;
    bool esc_at_pause;  // a key after the heading, then Esc at the pause
    std::string end_row;
    bool dropped;  // abandoned: nothing of it is printed
  };
  const Case cases[] = {
      {0, Key::None(), false, line(80, {{32, "END of REPORT..."}, {51, "Print job office-1"}}),
       false},
      {4, Key::Char(' '), false, line(80, {{32, "END of REPORT..."}, {51, "Print job office-1"}}),
       false},
      {4, Key::Char(kEsc), false, message(32, "END of REPORT..."), true},
      {0, Key::None(), true, line(80, {{32, "END of REPORT..."}, {51, "Print job cancelled"}}),
       true},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.output.name_jobs("office");
    if (c.failing_write)
      f.output.fail_write(c.failing_write, platform::Status::IoError("not ready"));
    f.console.push(Key::Char('2'));
    if (c.esc_at_pause) {
      f.console.push_after_polls(0, Key::Char('a'));
      f.console.push(Key::Char(kEsc));
    }
    if (c.failing_write) f.later(c.at_failure);
    f.later(Key::Char(' '));
    f.run(f.output, 0);
    EXPECT_EQ(f.messages().back(), c.end_row) << c.failing_write << c.esc_at_pause;
    EXPECT_EQ(f.console.row_text(25), std::string(80, ' '));  // blanked with it
    EXPECT_EQ(f.output.records()[0].abandoned, c.dropped) << c.failing_write << c.esc_at_pause;
  }
}

TEST(IndexedListing, AKeyPausesTheReportAndEscEndsItAfterTheCurrentPerson) {
  Fixture f;
  // Found at the first poll, after the heading's line.
  f.console.push({Key::Char('2')});
  f.console.push_after_polls(0, Key::Char('a'));
  f.console.push(Key::Char(kEsc));
  f.later(Key::Char(' '));
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kCancelled);
  EXPECT_EQ(f.messages()[1], message(35, "WAITING..."));
  EXPECT_EQ(f.messages()[2], message(32, "END of REPORT..."));
  // The heading, then Jones, then the end, and the output abandoned: on a
  // device what was sent stays, a file keeps its old contents.
  const std::string full = report();
  EXPECT_EQ(f.output.records()[0].bytes, kTexts123 + full.substr(0, 174) + "\f");
  EXPECT_TRUE(f.output.records()[0].abandoned);
}

TEST(IndexedListing, AnyOtherKeyAtThePauseGoesOn) {
  Fixture f;
  f.console.push({Key::Char('2')});
  f.console.push_after_polls(1, Key::Char('a'));
  f.console.push(Key::Char('b'));
  f.later(Key::Char(' '));
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kCompleted);
  EXPECT_EQ(f.messages()[1], message(35, "WAITING..."));
  EXPECT_EQ(f.output.records()[0].bytes, kTexts123 + report());
}

// An entry 0 of "SCRN:" with trailing blanks is not "SCRN:" as stored, so
// the prompt comes; the device answer still writes on the screen, and the
// form is drawn again after it as after any screen report.
TEST(IndexedListing, TheDeviceAnswerOnTheScreenAlsoRedrawsTheForm) {
  Fixture f("SCRN:  ");
  platform::PosixOutputOpener screen_output(f.console.screen(),
                                            [](const char*) -> const char* { return nullptr; });
  f.console.push(Key::Char('2'));
  f.later(Key::Char(' '));
  const ListingResult r = f.run(screen_output);
  EXPECT_EQ(r.outcome, platform::Outcome::kCompleted);
  EXPECT_EQ(f.messages()[0], message(26, "ENTER  (1)SCREEN  (2)PRINTER"));
  EXPECT_TRUE(r.screen_report);
  EXPECT_EQ(f.console.row_text(1), std::string(80, ' '));
}

TEST(IndexedListing, AScreenReportScrollsInRowsOneTo24AndClearsTheScreenAtTheEnd) {
  Fixture f("SCRN:");
  std::vector<int> order;
  for (int i = 0; i < 30; ++i) order.push_back(i % 2 + 1);
  f.family.write({key(1), key(2), key(3), key(8)}, order);
  platform::PosixOutputOpener screen_output(f.console.screen(),
                                            [](const char*) -> const char* { return nullptr; });
  f.console.push(Key::Char(' '));  // accepts the partial index: 30 entries, 2 persons
  f.later(Key::Char(' '));
  const ListingResult r = f.run(screen_output);
  EXPECT_EQ(r.outcome, platform::Outcome::kCompleted);
  EXPECT_TRUE(r.screen_report);
  ASSERT_EQ(f.console.screens.size(), 2u);
  const std::vector<std::string>& s = f.console.screens[1];
  // 31 lines (the heading and 30 persons) in 24 rows: the last 23 persons
  // and a blank row; the heading scrolled away. Line width 79: the sex
  // column is cut off.
  const std::string smith = line(80, {{1, "SMITH, JOHN"},
                                      {37, " 1 Jun 1985"},
                                      {50, "    7"},
                                      {56, " 4 Jul 2010"},
                                      {68, "15 Mar 2040"}});
  const std::string jones =
      line(80, {{1, "JONES, MARY ANN"}, {37, "25 Dec 1990"}, {50, "   12"}, {56, " 4 Jul 2010"}});
  EXPECT_EQ(s[22], smith);
  EXPECT_EQ(s[21], jones);
  EXPECT_EQ(s[0], smith);
  EXPECT_EQ(s[23], std::string(80, ' '));
  EXPECT_EQ(s[24], message(32, "END of REPORT..."));
  // Afterwards the screen is clear for the main form.
  EXPECT_EQ(f.console.row_text(1), std::string(80, ' '));
}

// Another run puts a new INDEX file in place while the partial index
// question waits: the report lists the file whose header was judged, one
// entry, and nothing of the new file.
TEST(IndexedListing, AnIndexReplacedMeanwhileIsNotMixedIn) {
  Fixture f;
  f.family.write({key(1), key(2), key(3), key(8)}, {2});
  f.console.meanwhile = [&f] {
    f.family.fs.put("INDEX.DAT", files::testing::index_file(14, {}, 3, 2001, 101, {1, 2, 1}));
  };
  f.console.push({Key::Char(' '), Key::Char('2')});
  f.later(Key::Char(' '));
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kCompleted);
  EXPECT_EQ(f.messages()[0], message(32, "Partial Index..."));
  ASSERT_EQ(f.output.records().size(), 1u);
  EXPECT_EQ(f.output.records()[0].bytes, kTexts123 + kHeading + "\r\n" + kSmith + "\r\n\f");
}

// A device answer that names one of the report's files or the carrier is
// refused, nothing is opened, and the prompt comes again.
TEST(IndexedListing, AListingOverAnInputIsRefused) {
  struct Case {
    std::string device;
    std::string shown;
  } cases[] = {
      {"NAME.DAT", "Cannot write NAME.DAT: it is the NAME File..."},
      {"misc.dat", "Cannot write misc.dat: it is the MISC File..."},
      {"INDEX.DAT     ", "Cannot write INDEX.DAT: it is the INDEX File..."},
      {"RELATIVE.DAT", "Cannot write RELATIVE.DAT: it is the RELATIVE File..."},
      {"COMMON.BLK", "Cannot write COMMON.BLK: it is the common block..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    Fixture f(c.device);
    f.family.write({key(1), key(2), key(3), key(8)}, {1, 2});
    f.family.fs.put("RELATIVE.DAT", {1, 2, 3});
    f.family.fs.put("COMMON.BLK", {'V', 'Z', 'C', 'B'});
    const auto before = f.family.fs.names();
    std::vector<platform::MemoryFileSystem::Bytes> bytes;
    for (const std::string& n : before) bytes.push_back(f.family.fs.get(n));
    f.console.push({Key::Char('2'), Key::Char(' '), Key::Char(kEsc)});
    const ListingContext context{f.form, f.family.fs, f.output,          79,          66,
                                 true,   1999,        kDeviceBlockBytes, "COMMON.BLK"};
    const ListingResult r = list_in_index_order(context);
    EXPECT_EQ(r.outcome, platform::Outcome::kCancelled);
    const std::vector<std::string> m = f.messages();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[1], message(13, c.shown));
    EXPECT_EQ(m[2], message(26, "ENTER  (1)SCREEN  (2)PRINTER"));
    EXPECT_EQ(f.console.beeps(), 1);
    EXPECT_TRUE(f.output.records().empty());
    EXPECT_EQ(f.family.fs.names(), before);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(f.family.fs.get(before[i]), bytes[i]);
  }
}

// A screen report of the heading and `persons` lines (JONES and SMITH by
// turns), with `keys` pressed at "END of REPORT...".
struct ScreenReport {
  ScreenReport(int persons, const std::vector<Key>& keys) : f("SCRN:") {
    std::vector<int> order;
    for (int i = 0; i < persons; ++i) order.push_back(i % 2 + 1);
    f.family.write({key(1), key(2), key(3), key(8)}, order);
    f.console.push(Key::Char(' '));  // accepts the partial index
    for (const Key& k : keys) f.later(k);
    result = f.run(screen_output);
  }
  // The screen at the n-th wait at the end (0: as the report left it).
  const std::vector<std::string>& at_end(std::size_t n) const {
    return f.console.screens.at(1 + n);
  }
  // The first characters of row `row` (from 1) of that screen.
  std::string name_at(std::size_t n, int row) const { return at_end(n)[row - 1].substr(0, 15); }

  Fixture f;
  platform::PosixOutputOpener screen_output{f.console.screen(),
                                            [](const char*) -> const char* { return nullptr; }};
  ListingResult result;
};

TEST(IndexedListing, TheScrollKeysAtTheEndReadTheScreenReportBack) {
  using platform::scan::kDown;
  using platform::scan::kEnd;
  using platform::scan::kHome;
  using platform::scan::kPgDn;
  using platform::scan::kPgUp;
  using platform::scan::kUp;
  // 51 lines (the heading and 50 persons, all on the first page); rows 1-24
  // show persons 28-50 and a blank row, the 28 lines before them scrolled
  // off.
  ScreenReport r(
      50, {Key::Extended(kHome), Key::Extended(kDown), Key::Extended(kPgDn), Key::Extended(kUp),
           Key::Extended(kEnd), Key::Extended(kUp), Key::Extended(kPgUp), Key::Extended(kPgUp),
           Key::Extended(kUp), Key::Char('q')});
  EXPECT_EQ(r.result.outcome, platform::Outcome::kCompleted);
  ASSERT_EQ(r.f.console.screens.size(), 11u);  // every scroll key waited again
  const std::string heading = r.at_end(1)[0];
  EXPECT_EQ(heading.substr(9, 4), "Name");
  // Person k (from 1) is JONES when k is odd.
  auto person = [](int k) { return std::string(k % 2 ? "JONES, MARY ANN" : "SMITH, JOHN    "); };
  EXPECT_EQ(r.name_at(0, 1), person(28));
  EXPECT_EQ(r.name_at(1, 2), person(1));   // Home: the heading on row 1
  EXPECT_EQ(r.name_at(2, 1), person(1));   // Down
  EXPECT_EQ(r.name_at(3, 1), person(24));  // PgDn: 23 lines on
  EXPECT_EQ(r.name_at(4, 1), person(23));  // Up
  EXPECT_EQ(r.name_at(5, 1), person(28));  // End: as the report left it
  EXPECT_EQ(r.at_end(5), r.at_end(0));
  EXPECT_EQ(r.name_at(6, 1), person(27));  // Up
  EXPECT_EQ(r.name_at(7, 1), person(4));   // PgUp
  EXPECT_EQ(r.at_end(8)[0], heading);      // PgUp stops at the first line
  EXPECT_EQ(r.at_end(9)[0], heading);      // and so does Up
  for (std::size_t n = 0; n < 10; ++n) {
    EXPECT_EQ(r.at_end(n)[24], message(32, "END of REPORT...")) << n;
  }
  EXPECT_EQ(r.f.console.keys_left(), 0u);
  EXPECT_EQ(r.f.console.beeps(), 0);
  // Afterwards the screen is clear for the main form.
  EXPECT_EQ(r.f.console.row_text(1), std::string(80, ' '));
}

TEST(IndexedListing, AnyKeyButTheScrollKeysEndsTheScreenReportAtOnce) {
  for (const Key& k : {Key::Char(' '), Key::Char(kEsc), Key::Char(13), Key::Extended(59),
                       Key::Extended(platform::scan::kDel), Key::Extended(platform::scan::kLeft)}) {
    // Even after scrolling back: the key ends it as the first key would.
    for (bool scrolled : {false, true}) {
      std::vector<Key> keys;
      if (scrolled) keys.push_back(Key::Extended(platform::scan::kHome));
      keys.push_back(k);
      keys.push_back(Key::Char('x'));  // left for the main menu
      ScreenReport r(60, keys);
      EXPECT_EQ(r.result.outcome, platform::Outcome::kCompleted) << k.code;
      EXPECT_EQ(r.f.console.screens.size(), scrolled ? 3u : 2u) << k.code;
      EXPECT_EQ(r.f.console.keys_left(), 1u) << k.code;
      EXPECT_TRUE(r.result.screen_report);
      EXPECT_EQ(r.f.console.row_text(1), std::string(80, ' '));
      EXPECT_EQ(r.f.console.screen().scrolled_rows().size(), 0u);  // nothing kept
    }
  }
}

TEST(IndexedListing, AReportOnADeviceEndsAtAScrollKey) {
  Fixture f;
  f.console.push(Key::Char('2'));
  f.later(Key::Extended(platform::scan::kPgUp));
  f.later(Key::Char('x'));
  const ListingResult r = f.run();
  EXPECT_EQ(r.outcome, platform::Outcome::kCompleted);
  EXPECT_EQ(f.console.keys_left(), 1u);
}

}  // namespace
}  // namespace listing
