/*
 * Runs the batch listing on a family of two persons with the output kept in memory, and checks the
 * refusal and title texts on file statuses filled in by hand. A listing test first changes the
 * family, the options or the output of a Batch, then calls list(), and reads the result together
 * with the bytes and the closed or abandoned state in the output's records. The status tests start
 * from status_of() and spoil one thing at a time.
 */
#include "listing/batch_listing.h"

#include <gtest/gtest.h>

#include "base/format.h"
#include "base/index_settings.h"
#include "doubles/memory_output.h"
#include "listing/listing_test_util.h"

namespace listing {
namespace {

using testing::Family;
using testing::key;

struct Batch {
  Batch() {
    // These are persons 1 and 2. Months and days are one number, so 1225 is December 25 and 601 is
    // June 1.
    family.persons = {{"JONES", "MARY", 'F', 12, 1990, 1225, 0, 0, 0, 0, false},
                      {"SMITH", "JOHN", 'M', 7, 1985, 601, 0, 0, 0, 0, false}};
    // The list counts from text 0, which is why it starts with an empty one. The visible "<1>" and
    // "<2>" let a test recognise the opening write, "\r\n" is the line end and "\f" is text 4.
    how.printer_texts = {"", "<1>", "<2>", "\r\n", "\f"};
  }
  // `order` gives the person number of each INDEX entry in turn, whether or not there is such a
  // person; `named`, if given, collects the text for each entry that has none.
  BatchResult list(const std::vector<int>& order, std::vector<std::string>* named = nullptr) {
    const ReportFiles files = family.open({key(1), key(2), key(8)}, order);
    platform::Status s;
    auto channel = output.open("OUT", &s);
    return write_batch_listing(files, *channel, how, [named](const ListedPerson& l) {
      if (named) named->push_back(no_person_text(l));
    });
  }
  Family family;
  BatchListing how;
  platform::MemoryOutputOpener output;
};

// Entries that name no person are counted and named, in both forms; the
// report still has a line in their place, the CSV a row only for persons.
TEST(BatchListing, EntriesThatNameNoPersonAreCounted) {
  for (bool csv : {false, true}) {
    SCOPED_TRACE(csv);
    // A new Batch for each form, so that record 0 is the output of this pass.
    Batch t;
    t.how.csv = csv;
    std::vector<std::string> named;
    // With two persons, 5 lies past the last and 0 before the first, so both ends of the range are
    // tried: four entries, of which two are left out.
    const BatchResult r = t.list({2, 5, 1, 0}, &named);
    EXPECT_TRUE(r.write_error.ok());
    EXPECT_TRUE(r.read_error.ok());
    EXPECT_EQ(r.entries, 4);
    EXPECT_EQ(r.left_out, 2);
    EXPECT_EQ(named, (std::vector<std::string>{"Entry 2: no person 5", "Entry 4: no person 0"}));
    const std::string& bytes = t.output.records().at(0).bytes;
    // Searching backwards from position 0 can match only at the very start, so this checks what
    // the output begins with.
    EXPECT_EQ(bytes.rfind(csv ? "person,id," : "<1><2>\r\n", 0), 0u);
    // The text must be there in the report and absent from the CSV, hence the comparison with
    // !csv.
    EXPECT_EQ(bytes.find("Entry 2: no person 5") != std::string::npos, !csv);
    EXPECT_TRUE(t.output.records().at(0).closed);
  }
}

// Whether the report shows a mark after a date, for the note that explains
// them: a birth or death mark of a person listed (16 "?" after the birth,
// 128 "!" after the death), never in the CSV, nor for the marks of an
// entry's person that is not there.
TEST(BatchListing, SaysWhenTheReportShowsAMark) {
  struct Case {
    int marks;
    bool csv;
    std::vector<int> order;
    bool marked;
  };
  for (const Case& c : std::initializer_list<Case>{{0, false, {1, 2}, false},
                                                   {16, false, {1, 2}, true},
                                                   {128, false, {1, 2}, true},
                                                   {16, true, {1, 2}, false},
                                                   {16, false, {2}, false}}) {
    SCOPED_TRACE(c.marks);
    Batch t;
    // Only person 1 gets the mark, so the last case, which lists person 2 alone, expects none.
    t.family.persons[0].marks = c.marks;
    t.how.csv = c.csv;
    EXPECT_EQ(t.list(c.order).marked, c.marked);
  }
}

TEST(BatchListing, AFailedWriteEndsTheOutputAndSaysWhy) {
  for (bool csv : {false, true}) {
    SCOPED_TRACE(csv);
    Batch t;
    t.how.csv = csv;
    // For the report this write is the opening printer texts, before any line is listed. Two CSV
    // rows fit in one block, so there it is the single write after the loop.
    t.output.fail_write(1, platform::Status::NoSpace("OUT: disk full"));
    const BatchResult r = t.list({1, 2});
    EXPECT_EQ(r.write_error.code(), platform::Status::Code::kNoSpace);
    EXPECT_EQ(r.write_error.message(), "OUT: disk full");
    // Dropped, not closed: a print job would print nothing of it.
    ASSERT_EQ(t.output.records().size(), 1u);
    EXPECT_TRUE(t.output.records()[0].abandoned);
    // The job name stays empty because write_batch_listing returns before it asks the channel.
    EXPECT_EQ(r.job, "");
  }
}

TEST(BatchListing, APrintJobIsNamedOnceClosed) {
  Batch t;
  t.output.name_jobs("office");
  const BatchResult r = t.list({1, 2});
  EXPECT_TRUE(r.write_error.ok());
  EXPECT_EQ(r.job, "office-1");
  EXPECT_FALSE(t.output.records()[0].abandoned);
}

// The status of a NAME file of 3 persons updated 1994-03-07 with its MISC
// file, and an INDEX file of `entries` entries that fits it or not.
files::FileStatus status_of(files::IndexFit fit, int entries) {
  // The fit is set as given and not worked out from the counts, so a case has to pass a number of
  // entries that suits it.
  files::FileStatus s;
  s.judgement = {fit, true};
  s.name_ok = s.misc_ok = s.index_read = true;
  s.name.record_count = 3;
  s.name.update = {1994, 307};
  s.index.record_count = static_cast<std::int16_t>(entries);
  return s;
}

TEST(BatchRefusal, SaysWhichFileStandsInTheWay) {
  const BatchNames names{"NAME.DAT", "MISC.DAT", "INDEX.DAT"};
  const BatchNames why{"not a NAME file", "another NAME file's", "no such file"};
  using files::IndexFit;
  // The fit is kNone here, as in the undated and unread cases: the text must come from the flags
  // and the date, not from the fit.
  files::FileStatus no_name = status_of(IndexFit::kNone, 3);
  no_name.name_ok = false;
  files::FileStatus no_misc = status_of(IndexFit::kFits, 3);
  // Both flags are needed: the judgement's makes usable() say no although the fit is kFits, and
  // the status's own selects the MISC text.
  no_misc.misc_ok = no_misc.judgement.misc_ok = false;
  files::FileStatus undated = status_of(IndexFit::kNone, 3);
  // An empty date has year 0, which batch_refusal takes as no update date.
  undated.name.update = {};
  files::FileStatus unread = status_of(IndexFit::kNone, 0);
  unread.index_read = false;
  // Only the partial index is refused with `partial` false. The other refusals pass true, which
  // shows that the option does not lift them.
  const struct {
    files::FileStatus status;
    bool partial;
    std::optional<bool> data;  // nothing: listed
    std::string text;
  } cases[] = {
      {status_of(IndexFit::kFits, 3), false, std::nullopt, ""},
      {status_of(IndexFit::kPartial, 2), true, std::nullopt, ""},
      {status_of(IndexFit::kPartial, 2), false, false,
       "INDEX.DAT: 2 entries for 3 persons; --partial lists them"},
      {status_of(IndexFit::kOtherNameFile, 3), true, false,
       "INDEX.DAT: the index of another NAME file than NAME.DAT"},
      {no_name, true, true, "NAME.DAT: no usable NAME file (not a NAME file)"},
      {no_misc, true, true, "MISC.DAT: no usable MISC file (another NAME file's)"},
      {undated, true, true, "NAME.DAT: the NAME file has no update date: no index can be used"},
      {unread, true, false, "INDEX.DAT: no usable INDEX file (no such file)"},
  };
  for (const auto& c : cases) {
    const std::optional<BatchRefusal> r = batch_refusal(c.status, names, why, c.partial);
    // Presence is compared first, so that past the next line both the refusal and the expected
    // `data` can be dereferenced.
    ASSERT_EQ(r.has_value(), c.data.has_value()) << c.text;
    if (!r) continue;
    EXPECT_EQ(r->data, *c.data) << c.text;
    EXPECT_EQ(r->text, c.text);
  }
}

TEST(BatchTitle, NamesTheFileItsDateAndTheIndex) {
  files::FileStatus s = status_of(files::IndexFit::kFits, 3);
  EXPECT_EQ(
      batch_title("NAME.DAT", s), "NAME.DAT, updated " + [] {
        // The expected date is made with date_text and trimmed in the same way, so the test does
        // not depend on how dates are written.
        std::string d = base::date_text(1994, 307);
        d.erase(0, d.find_first_not_of(' '));
        return d.substr(0, d.find_last_not_of(' ') + 1);
      }() + ": relative index");
  s.index.key_list.count = 2;
  s.index.key_list.entries[0] = key(1);
  // The direction bit is added to field 8 only, so "(descending)" must follow the second name and
  // not the first.
  s.index.key_list.entries[1] = static_cast<std::uint16_t>(key(8) | base::kDirectionBit);
  s.index.substitution = true;
  const std::string title = batch_title("NAME.DAT", s);
  // Looks for the tail alone, as the file name and date were compared in full above.
  EXPECT_NE(title.find(": index by " + std::string(base::index_field_name(1)) + ", " +
                       std::string(base::index_field_name(8)) +
                       " (descending), wives under their husbands' surnames"),
            std::string::npos)
      << title;
}

}  // namespace
}  // namespace listing
