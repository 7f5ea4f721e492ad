#include "family/family_dates.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace family {
namespace {

using files::DatePair;

DatePair d(int year, int month = 0, int day = 0) {
  return DatePair{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month * 100 + day)};
}

TEST(DateSpan, PartialDatesAreTheirDays) {
  EXPECT_TRUE(surely_before(date_span(d(1850)), date_span(d(1851, 3, 3))));
  EXPECT_FALSE(surely_before(date_span(d(1850)), date_span(d(1850, 3, 3))));
  EXPECT_FALSE(surely_before(date_span(d(1850, 3, 3)), date_span(d(1850))));
  EXPECT_FALSE(surely_before(date_span(d(1850, 3)), date_span(d(1850, 3, 1))));
  EXPECT_TRUE(surely_before(date_span(d(1850, 2)), date_span(d(1850, 3, 1))));
  EXPECT_FALSE(surely_before(date_span(d(0, 3, 3)), date_span(d(1850))));  // no year
  // A month outside 1-12 leaves the year; a day past the month the month.
  EXPECT_FALSE(surely_before(date_span(d(1850, 13, 1)), date_span(d(1850, 1, 1))));
  EXPECT_FALSE(surely_before(date_span(d(1850, 2, 30)), date_span(d(1850, 2, 1))));
  EXPECT_EQ(date_fault(d(1850, 13, 1)), DateFault::kMonth);
  EXPECT_EQ(date_fault(d(1850, 0, 5)), DateFault::kMonth);
  EXPECT_EQ(date_fault(d(1900, 2, 29)), DateFault::kDay);
  EXPECT_EQ(date_fault(d(2000, 2, 29)), DateFault::kNone);
  EXPECT_EQ(date_fault(d(1850, 4)), DateFault::kNone);
  EXPECT_EQ(years_after(Day{1848, 2, 29}, 1), (Day{1849, 2, 28}));
}

// Each rule on a family made to break it and on one that keeps it (the
// nearest sound case, partial dates among them).

TEST(GedcomDate, WritesWhatIsRecordedAndKeepsTheRestAsAPhrase) {
  const struct {
    DatePair date;
    const char* text;
  } cases[] = {
      {{1850, 312}, "12 MAR 1850"},
      {{1850, 300}, "MAR 1850"},
      {{1850, 0}, "1850"},
      {{1850, 1312}, "1850"},          // month 13 is not recorded, nor its day
      {{1850, 1300}, "1850"},          //
      {{1850, 12}, "1850"},            // a day without a month
      {{0, 312}, "(12 MAR)"},          // no year: a date phrase
      {{0, 300}, "(MAR)"},             //
      {{-5, 312}, "(12 MAR)"},         // a year below 1 is not recorded
      {{1851, 229}, "(29 FEB 1851)"},  // past the month's end
      {{1852, 229}, "29 FEB 1852"},
      {{1900, 229}, "(29 FEB 1900)"},
      {{2000, 229}, "29 FEB 2000"},
      {{1850, 1231}, "31 DEC 1850"},
      {{1850, 432}, "(32 APR 1850)"},
      {{0, 0}, ""},
      {{0, 1300}, ""},  // nothing usable
      {{0, -312}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gedcom_date(c.date), c.text) << c.date.year << " " << c.date.month_day;
}

}  // namespace
}  // namespace family
