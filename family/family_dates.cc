/*
 * Calendar work on recorded dates, whose month and day come packed as month * 100 + day, and the
 * text forms of those dates. date_span widens a partly recorded date to the first and last day it
 * can mean. The span, the fault check and the text all ask days_in_month whether a day exists, and
 * date_text starts from what gedcom_date writes.
 */
#include "family/family_dates.h"

#include <array>

namespace family {

// The month must already be checked to lie in 1 to 12, since it indexes the table directly.
int days_in_month(int month, int year) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 1900 divides by 100 but not by 400, so it gives 28, and 2000 gives 29. An unknown year falls
  // through to the table's 29, so 29 February without a year is not reported as a fault.
  if (month == 2 && year > 0) {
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
  // A day of 0 passes: 300 is March with no day recorded. A month_day of 5 has already been
  // refused as month 0.
  if (day > days_in_month(month, date.year)) return DateFault::kDay;
  return DateFault::kNone;
}

std::string gedcom_date(files::DatePair date) {
  const int year = date.year > 0 ? date.year : 0;
  const int md = date.month_day;
  int month = md > 0 ? md / 100 : 0;
  int day = md > 0 ? md % 100 : 0;
  if (month < 1 || month > 12) month = day = 0;  // a day without its month says nothing
  std::string text;
  if (day > 0) text = std::to_string(day) + " ";
  if (month > 0) text += std::string(kMonthNames[month - 1]);
  if (year > 0) text += (month > 0 ? " " : "") + std::to_string(year);
  if (text.empty()) return text;
  // April 432 unpacks to day 32, so with year 1850 the text becomes the phrase "(32 APR 1850)".
  const bool whole = year > 0 && (day == 0 || day <= days_in_month(month, year));
  return whole ? text : "(" + text + ")";
}

std::string date_text(files::DatePair date, std::uint8_t mark) {
  std::string text = gedcom_date(date);
  // The brackets must go before the question mark and the date's mark are added: "(12 MAR)"
  // becomes "12 MAR ?".
  if (text.size() >= 2 && text.front() == '(') text = text.substr(1, text.size() - 2);
  if (date.year <= 0) text = text.empty() ? "?" : text + " ?";
  if (mark != ' ' && mark != 0) text += static_cast<char>(mark);
  return text;
}

std::string_view date_marks_note() {
  return "Marks after a date: ? the date's first mark, ! its second, @ both, as the\n"
         "NAME file keeps them; what they stand for is up to the family's records.\n";
}

}  // namespace family
