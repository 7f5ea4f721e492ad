/*
 * Compares whole CSV lines, byte for byte, with what a small family should give. Rows are made as
 * the batch listing makes them: a file set is opened with keys and an order, `spouses` is switched
 * on, and each entry read is passed to csv_row.
 */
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

// Spelled out in full, so that a renamed or moved column fails here.
const std::string kHeader =
    "Person,RID,Surname,Given names,Married surname,Sex,Born,Born mark,Died,Died mark,"
    "Marriage,Married,Spouse,Spouse surname,Spouse given names\r\n";

TEST(CsvExport, FixedColumnsWithTheNameInItsPartsAndTheSpouse) {
  Family family;
  family.persons = {
      // "M\x81LLER": Müller in code page 437; a comma in the given names.
      {"M\x81LLER", "ANNA, MARIA", 'F', 12, 1990, 1205, 2050, 0, 16 | 128, 1, false},
      {"SMITH", "JOHN", 'M', -7, 0, 0, 0, 0, 0, 1, false},
  };
  // Person 2 is married to person 1, so each row must show the other one as spouse, with the same
  // marriage number and date.
  family.marriages = {{2, 1, 2010, 704}};
  // The third entry names person 0, so its row must be empty.
  ReportFiles files = family.open({key(5), key(8)}, {1, 2, 0}, true);
  files.spouses = true;
  EXPECT_EQ(csv_header(), kHeader);
  EXPECT_EQ(csv_row(read_listed_person(files, 1)),
            "1,12,M\xC3\xBCLLER,\"ANNA, MARIA\",SMITH,F,5 Dec 1990,?,??? 2050,!,1,4 Jul 2010,2,"
            "SMITH,JOHN\r\n");
  EXPECT_EQ(csv_row(read_listed_person(files, 2)),
            "2,-7,SMITH,JOHN,,M,,,,,1,4 Jul 2010,1,M\xC3\xBCLLER,\"ANNA, MARIA\"\r\n");
  EXPECT_EQ(csv_row(read_listed_person(files, 3)), "");
}

// The same columns in the same order whatever the index's keys: a blank
// surname, an unmarried person, a spouse number that names nobody.
TEST(CsvExport, TheColumnsDoNotDependOnTheIndex) {
  Family family;
  family.persons = {{"", "WILHELM", 'M', 3, 1703, 527, 0, 0, 0, 0, false},
                    {"ROSE", "MARY", 'F', 4, 1705, 101, 0, 0, 0, 1, false}};
  family.marriages = {{2, 9, 1725, 0}};
  // The last key list is empty; the rows must come out the same under all three.
  for (const std::vector<std::uint16_t>& keys :
       {std::vector<std::uint16_t>{key(1), key(2), key(8)},
        std::vector<std::uint16_t>{key(5), key(8)}, std::vector<std::uint16_t>{}}) {
    ReportFiles files = family.open(keys, {1, 2}, false);
    files.spouses = true;
    // The eight commas after the birth date stand for eight empty fields, from the birth mark to
    // the spouse's given names.
    EXPECT_EQ(csv_row(read_listed_person(files, 1)), "1,3,,WILHELM,,M,27 May 1703,,,,,,,,\r\n");
    EXPECT_EQ(csv_row(read_listed_person(files, 2)),
              "2,4,ROSE,MARY,,F,1 Jan 1705,,,,1,??? 1725,,,\r\n");
  }
}

}  // namespace
}  // namespace listing
