#include "listing/csv_export.h"

#include <gtest/gtest.h>

#include "listing/listing_test_util.h"

namespace listing {
namespace {

using testing::Family;
using testing::key;

TEST(CsvExport, FieldsAreQuotedOnlyWhenTheyMustBe) {
  EXPECT_EQ(csv_field("JONES"), "JONES");
  EXPECT_EQ(csv_field(""), "");
  EXPECT_EQ(csv_field("JONES, JR"), "\"JONES, JR\"");
  EXPECT_EQ(csv_field("SAID \"HI\""), "\"SAID \"\"HI\"\"\"");
  EXPECT_EQ(csv_field("A\nB"), "\"A\nB\"");
  EXPECT_EQ(csv_field("A\rB"), "\"A\rB\"");
}

TEST(CsvExport, RowsInTheReportsColumnOrderWithTheNameInItsParts) {
  Family family;
  family.persons = {
      // "M\x81LLER": Müller in code page 437; a comma in the given names.
      {"M\x81LLER", "ANNA, MARIA", 'F', 12, 1990, 1205, 2050, 0, 16 | 128, 1, false},
      {"SMITH", "JOHN", 'M', -7, 0, 0, 0, 0, 0, 1, false},
  };
  family.marriages = {{2, 1, 2010, 704}};
  ReportFiles files = family.open({key(5), key(8)}, {1, 2, 0}, true);
  const ReportLayout layout = make_layout(files.index.key_list);
  EXPECT_EQ(
      csv_header(layout),
      "Married,RID,Surname,Given names,Married surname,Born,Born mark,Died,Died mark,Sex\r\n");
  EXPECT_EQ(csv_row(layout, read_listed_person(files, 1)),
            "4 Jul 2010,12,M\xC3\xBCLLER,\"ANNA, MARIA\",SMITH,5 Dec 1990,?,??? 2050,!,F\r\n");
  EXPECT_EQ(csv_row(layout, read_listed_person(files, 2)), "4 Jul 2010,-7,SMITH,JOHN,,,,,,M\r\n");
  EXPECT_EQ(csv_row(layout, read_listed_person(files, 3)), "");
}

// An empty first field keeps its place: a blank surname under the usual
// keys, an unmarried person under a marriage-date key first. Every row has
// the header's fields.
TEST(CsvExport, AnEmptyFirstFieldKeepsItsPlace) {
  Family family;
  family.persons = {{"", "WILHELM", 'M', 3, 1703, 527, 0, 0, 0, 0, false}};
  ReportFiles names_first = family.open({key(1), key(2), key(8)}, {1}, false);
  const ReportLayout usual = make_layout(names_first.index.key_list);
  EXPECT_EQ(csv_header(usual),
            "Surname,Given names,Married surname,RID,Born,Born mark,Married,"
            "Died,Died mark,Sex\r\n");
  EXPECT_EQ(csv_row(usual, read_listed_person(names_first, 1)),
            ",WILHELM,,3,27 May 1703,,,,,M\r\n");

  Family unmarried;
  unmarried.persons = family.persons;
  ReportFiles marriage_first = unmarried.open({key(5), key(8)}, {1}, false);
  const ReportLayout by_marriage = make_layout(marriage_first.index.key_list);
  EXPECT_EQ(csv_row(by_marriage, read_listed_person(marriage_first, 1)),
            ",3,,WILHELM,,27 May 1703,,,,M\r\n");
}

}  // namespace
}  // namespace listing
