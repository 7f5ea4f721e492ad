/*
 * Builds two-person families in memory, reads their entries back through read_listed_person and
 * compares each CSV row byte for byte, down to the CRLF. open() leaves the spouses flag false, so
 * each test sets it before reading; otherwise a spouse's record would be read only where the
 * substitution applies.
 */
#include "listing/csv_export.h"

#include <gtest/gtest.h>

#include "listing/listing_test_util.h"

namespace listing {
namespace {

using testing::Family;
using testing::key;

const std::string kHeader =
    "person,id,surname,given_names,married_surname,sex,birth,birth_mark,death,death_mark,"
    "marriage,marriage_date,spouse,spouse_surname,spouse_given_names\r\n";

TEST(CsvExport, FixedColumnsWithTheNameInItsPartsAndTheSpouse) {
  Family family;
  family.persons = {
      // "M\x81LLER": Müller in code page 437; a comma in the given names.
      {"M\x81LLER", "ANNA, MARIA", 'F', 12, 1990, 1205, 2050, 0, 16 | 128, 1, false},
      {"SMITH", "JOHN", 'M', -7, 0, 0, 0, 0, 0, 1, false},
  };
  family.marriages = {{2, 1, 2010, 704}};
  // The order {1, 2, 0} makes entry 3 hold person number 0, which names nobody, so found stays
  // false and its row is expected to be empty.
  ReportFiles files = family.open({key(5), key(8)}, {1, 2, 0}, true);
  files.spouses = true;
  EXPECT_EQ(csv_header(), kHeader);
  EXPECT_EQ(csv_row(read_listed_person(files, 1)),
            "1,12,M\xC3\xBCLLER,\"ANNA, MARIA\",SMITH,F,1990-12-05,?,2050,!,1,2010-07-04,2,"
            "SMITH,JOHN\r\n");
  EXPECT_EQ(csv_row(read_listed_person(files, 2)),
            "2,-7,SMITH,JOHN,,M,,,,,1,2010-07-04,1,M\xC3\xBCLLER,\"ANNA, MARIA\"\r\n");
  EXPECT_EQ(csv_row(read_listed_person(files, 3)), "");
}

// The same columns in the same order whatever the index's keys: a blank
// surname, an unmarried person, a spouse number that names nobody.
TEST(CsvExport, TheColumnsDoNotDependOnTheIndex) {
  Family family;
  family.persons = {{"", "WILHELM", 'M', 3, 1703, 527, 0, 0, 0, 0, false},
                    {"ROSE", "MARY", 'F', 4, 1705, 101, 0, 0, 0, 1, false}};
  // Person 2's spouse is number 9 in a family of two, so that read finds no record; the row still
  // keeps the marriage number and the year 1725.
  family.marriages = {{2, 9, 1725, 0}};
  for (const std::vector<std::uint16_t>& keys :
       {std::vector<std::uint16_t>{key(1), key(2), key(8)},
        std::vector<std::uint16_t>{key(5), key(8)}, std::vector<std::uint16_t>{}}) {
    ReportFiles files = family.open(keys, {1, 2}, false);
    files.spouses = true;
    EXPECT_EQ(csv_row(read_listed_person(files, 1)), "1,3,,WILHELM,,M,1703-05-27,,,,,,,,\r\n");
    EXPECT_EQ(csv_row(read_listed_person(files, 2)),
              "2,4,ROSE,MARY,,F,1705-01-01,,,,1,1725,,,\r\n");
  }
}

}  // namespace
}  // namespace listing
