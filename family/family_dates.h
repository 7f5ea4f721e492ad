// The dates of the NAME and MISC files as spans of days, for comparing them.
// A date records a year (above 0), a month (1 to 12) and a day, each part
// only when the one before it is recorded:
//
//   year, month and day   that one day
//   year and month        the days of that month
//   year alone            the days of that year; so is a year whose month is
//                         outside 1 to 12 (the month is not recorded, and
//                         neither is the day that goes with it)
//   a day past the end of its month
//                         the days of the month (the day is not recorded)
//   no year (0 or less)   unknown: compared with nothing
//
// A comparison holds only when it holds for every day of both spans, so
// that a date recorded in part never makes a false finding: "1850" is before
// "3 MAR 1851" and not before "3 MAR 1850".
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/record_bytes.h"

namespace family {

// The days of `month` (1 to 12) in `year`; February has 29 in a year of 0
// or less (unknown).
int days_in_month(int month, int year);

struct Day {
  int year = 0;
  int month = 1;
  int day = 1;
  auto operator<=>(const Day&) const = default;
};

// `d` moved by whole years (29 February to 28 February where needed).
Day years_after(Day d, int years);

struct DateSpan {
  bool known = false;  // a year is recorded
  Day earliest, latest;
};

DateSpan date_span(files::DatePair date);

// What is wrong with a recorded date's month or day.
enum class DateFault { kNone, kMonth, kDay };
DateFault date_fault(files::DatePair date);

// Whether every day of `a` is before every day of `b` (both known).
inline bool surely_before(const DateSpan& a, const DateSpan& b) {
  return a.known && b.known && a.latest < b.earliest;
}

// The months as the dates' text forms name them.
inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A date pair as a GEDCOM date value: "12 MAR 1850", "MAR 1850", "1850", a
// date phrase "(12 MAR)"; empty when nothing usable is recorded.
std::string gedcom_date(files::DatePair date);

// "3 MAR 1850", "MAR 1850", "1850", "?" when no year is recorded, with the
// mark after it ("1850?").
std::string date_text(files::DatePair date, std::uint8_t mark);

// What the marks after a date stand for, as one line for the foot of a text
// that shows one.
std::string_view date_marks_note();

}  // namespace family
