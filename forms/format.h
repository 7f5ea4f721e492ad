// The fixed-width text forms of the values the data files hold: date text
// (11 characters: day, month name, year), count text (5), the one- and
// two-digit settings fields, and the ID text (5).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

inline constexpr int kDateTextWidth = 11;
inline constexpr int kCountTextWidth = 5;
inline constexpr int kIdTextWidth = 5;

// Entry 0 "???" stands for a month that is 0 or outside 1–12.
extern const std::array<std::string_view, 13> kMonthNames;

// The digits of n without leading zeros, after a space when n ≥ 0 or a minus
// sign when n < 0.
std::string decimal_text(int n);

// Positions 1–2 the day (blank when not above 0), 4–6 the month name ("???"
// for a month that is 0 or out of range), 8–11 the last four characters of
// the year's decimal text (blank for a year of 0 or less), 3 and 7 blanks.
// A pair of two zeros gives 11 blanks.
std::string date_text(std::int16_t year, std::int16_t month_day);

// Numeric fields (count text, the pictures "#" and "##"): the digits of n,
// after a minus sign when negative, right-aligned in the field with leading
// spaces; 0 is a single "0" at the right edge. A value whose digits and sign
// do not fit (a count below -9999, 100 or more in two columns, 10 or more or
// any negative value in one column) fills the whole field with "*", so that
// it never spills into the next cell and never shows a wrong number.
std::string count_text(std::int16_t n);
std::string number_field(int n, int width);
// The decimal text of n right-aligned in 11 columns, of which the last 5 are
// kept (for n <= -10000 the minus sign falls outside them).
std::string id_text(std::int16_t n);

}  // namespace forms
