#include "listing/batch_listing.h"

#include <gtest/gtest.h>

#include "listing/listing_test_util.h"
#include "platform/memory_output.h"

namespace listing {
namespace {

using testing::Family;
using testing::key;

struct Batch {
  Batch() {
    family.persons = {{"JONES", "MARY", 'F', 12, 1990, 1225, 0, 0, 0, 0, false},
                      {"SMITH", "JOHN", 'M', 7, 1985, 601, 0, 0, 0, 0, false}};
    how.printer_texts = {"", "<1>", "<2>", "\r\n", "\f"};
  }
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
    Batch t;
    t.how.csv = csv;
    std::vector<std::string> named;
    const BatchResult r = t.list({2, 5, 1, 0}, &named);
    EXPECT_TRUE(r.write_error.ok());
    EXPECT_TRUE(r.read_error.ok());
    EXPECT_EQ(r.entries, 4);
    EXPECT_EQ(r.left_out, 2);
    EXPECT_EQ(named, (std::vector<std::string>{"Entry 2: no person 5", "Entry 4: no person 0"}));
    const std::string& bytes = t.output.records().at(0).bytes;
    EXPECT_EQ(bytes.rfind(csv ? "Person,RID," : "<1><2>\r\n", 0), 0u);
    EXPECT_EQ(bytes.find("Entry 2: no person 5") != std::string::npos, !csv);
    EXPECT_TRUE(t.output.records().at(0).closed);
  }
}

TEST(BatchListing, AFailedWriteEndsTheOutputAndSaysWhy) {
  for (bool csv : {false, true}) {
    SCOPED_TRACE(csv);
    Batch t;
    t.how.csv = csv;
    t.output.fail_write(1, platform::Status::NoSpace("OUT: disk full"));
    const BatchResult r = t.list({1, 2});
    EXPECT_EQ(r.write_error.code(), platform::Status::Code::kNoSpace);
    EXPECT_EQ(r.write_error.message(), "OUT: disk full");
    // Dropped, not closed: a print job would print nothing of it.
    ASSERT_EQ(t.output.records().size(), 1u);
    EXPECT_TRUE(t.output.records()[0].abandoned);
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

}  // namespace
}  // namespace listing
