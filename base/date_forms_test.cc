#include "base/date_forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/csv_text.h"

namespace base {
namespace {

TEST(DateForms, IsoDateAsFarAsRecorded) {
  struct Case {
    std::int16_t year, month_day;
    std::string iso;
  };
  for (const Case& c : std::initializer_list<Case>{
           {1850, 312, "1850-03-12"},
           {1850, 300, "1850-03"},  // the day not recorded
           {1850, 0, "1850"},       // the month not recorded
           {1850, 1312, "1850"},    // a month outside 1 to 12: the year alone
           {1850, 231, "1850-02"},  // past the end of February: the month
           {1852, 229, "1852-02-29"},
           {1900, 229, "1900-02"},    // no leap year
           {850, 101, "0850-01-01"},  // the year in four digits
           {0, 312, ""},              // no year: unknown
           {-5, 0, ""},
           {1850, -3, "1850"},
       })
    EXPECT_EQ(iso_date(c.year, c.month_day), c.iso) << c.year << " " << c.month_day;
}

TEST(DateForms, MarksNoteEndsEachLine) {
  const std::string_view note = date_marks_note();
  ASSERT_FALSE(note.empty());
  EXPECT_EQ(note.back(), '\n');
  EXPECT_NE(note.find("? "), std::string_view::npos);
}

TEST(CsvText, FieldsAreQuotedOnlyWhenTheyMustBe) {
  EXPECT_EQ(csv_field("JONES"), "JONES");
  EXPECT_EQ(csv_field(""), "");
  EXPECT_EQ(csv_field("JONES, JR"), "\"JONES, JR\"");
  EXPECT_EQ(csv_field("SAID \"HI\""), "\"SAID \"\"HI\"\"\"");
  EXPECT_EQ(csv_field("A\nB"), "\"A\nB\"");
  EXPECT_EQ(csv_field("A\rB"), "\"A\rB\"");
  EXPECT_EQ(csv_row({"1", "", "A,B", ""}), "1,,\"A,B\",\r\n");
}

}  // namespace
}  // namespace base
