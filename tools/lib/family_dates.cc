/*
 * Turns packed dates, a year with month * 100 + day, into spans of days that can be compared, and
 * separately tells which part of a recorded date is faulty. Both paths, and the shift by whole
 * years, take month lengths from days_in_month.
 */
#include "tools/lib/family_dates.h"

#include <array>

namespace tools {

int days_in_month(int month, int year) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year > 0) {
    // Century years are leap only when 400 divides them: 1900 gives 28, 2000 gives 29.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

Day years_after(Day d, int years) {
  d.year += years;
  if (d.month == 2 && d.day > days_in_month(2, d.year)) d.day = days_in_month(2, d.year);
  return d;
}

DateSpan date_span(files::DatePair date) {
  DateSpan s;
  if (date.year <= 0) return s;
  s.known = true;
  const int md = date.month_day;
  const int month = md > 0 ? md / 100 : 0;
  const int day = md > 0 ? md % 100 : 0;
  if (month < 1 || month > 12) {
    s.earliest = {date.year, 1, 1};
    s.latest = {date.year, 12, 31};
  } else if (day < 1 || day > days_in_month(month, date.year)) {
    s.earliest = {date.year, month, 1};
    s.latest = {date.year, month, days_in_month(month, date.year)};
  } else {
    s.earliest = s.latest = {date.year, month, day};
  }
  return s;
}

DateFault date_fault(files::DatePair date) {
  if (date.month_day == 0) return DateFault::kNone;
  const int md = date.month_day;
  const int month = md / 100;
  const int day = md % 100;
  if (md < 0 || month < 1 || month > 12) return DateFault::kMonth;
  // A day of 0 passes: 300 is March without a day, which date_span widens to the whole month.
  if (day > days_in_month(month, date.year)) return DateFault::kDay;
  return DateFault::kNone;
}

}  // namespace tools
