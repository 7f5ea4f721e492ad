// The forms of a recorded date (a year, and month * 100 + day) for readers
// other than people: spreadsheets and JSON; and what the marks after a date
// stand for, where a text shows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// The days of `month` (1 to 12) in `year`; February has 29 in a year of 0
// or less (unknown).
int days_in_month(int month, int year);

// ISO 8601 with as much as is recorded: "1850-03-12", "1850-03", "1850"
// (the year in four digits at least); empty when no year is recorded. A
// month outside 1 to 12 leaves the year alone, a day of 0 or past the end
// of its month the year and month.
std::string iso_date(std::int16_t year, std::int16_t month_day);

// What the marks after a date stand for, as lines for the foot of a text
// that shows one (each line ends in "\n").
std::string_view date_marks_note();

}  // namespace base
