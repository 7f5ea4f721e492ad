/*
 * Prints a date only as far as its numbers hold up: iso_date splits the month and day number and
 * asks days_in_month whether the day exists before writing it.
 */
#include "base/date_forms.h"

#include <array>
#include <cstdio>

namespace base {

// `month` indexes the table directly, so the caller must have checked that it is 1 to 12.
int days_in_month(int month, int year) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year > 0) {
    // 1852 is a leap year; 1900 is not, being divisible by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

std::string iso_date(std::int16_t year, std::int16_t month_day) {
  if (year <= 0) return {};
  // 312 splits into month 3 and day 12. A negative number counts as month 0, which leaves the year
  // alone.
  const int month = month_day > 0 ? month_day / 100 : 0;
  const int day = month_day > 0 ? month_day % 100 : 0;
  char text[16];
  if (month < 1 || month > 12) {
    std::snprintf(text, sizeof text, "%04d", year);
  } else if (day < 1 || day > days_in_month(month, year)) {
    std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  }
  return text;
}

std::string_view date_marks_note() {
  return "Marks after a date: ? the date's first mark, ! its second, @ both, as the\n"
         "NAME file keeps them; what they stand for is up to the family's records.\n";
}

}  // namespace base
