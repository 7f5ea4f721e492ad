// The fixed-width text forms of the values the data files hold: date text
// (11 characters: day, month name, year), count text (5), the one- and
// two-digit settings fields, the ID text (5) and a person's name text (35).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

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

// Name text: a person's name in the 35-character name work text
// (kNameTextWidth), positions counted from 1. The surname and the given
// names come as stored (fixed width, space-padded); a name ends at its
// first pair of blanks.
//
//   surname first     the surname; at the first pair of blanks E a ","
//                     and the given names from E + 2. With a husband's
//                     surname, that comes first instead, and the person's
//                     own surname follows the given names after the next
//                     pair of blanks:  "HUSBAND, MARY JONES"
//   given name first  the given names, then from the first pair of blanks
//                     E the surname from E + 1. With a husband's surname,
//                     the own surname, then the husband's after the next
//                     pair of blanks:  "MARY JONES HUSBAND"
//
// Whatever passes position 35 is cut off; a pair of blanks must lie within
// the 35 positions. `husband_surname` is the spouse's surname when the
// husband's-surname substitution takes place, nothing otherwise.
enum class NameOrder { kSurnameFirst, kGivenNameFirst };
std::string name_text(NameOrder order, std::string_view surname, std::string_view given_names,
                      std::optional<std::string_view> husband_surname = std::nullopt);

}  // namespace base
