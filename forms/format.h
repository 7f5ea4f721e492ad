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

std::string date_text(std::int16_t year, std::int16_t month_day);
std::string count_text(std::int16_t n);
// n right-aligned in `width` columns (the pictures "#" and "##").
std::string number_field(int n, int width);
std::string id_text(std::int16_t n);

}  // namespace forms
