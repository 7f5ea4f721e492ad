#include "forms/format.h"

#include <string>

namespace forms {

namespace {

// Date text layout, positions counted from 1.
constexpr int kDayPos = 1;  // 2 characters
constexpr int kDayWidth = 2;
constexpr int kMonthPos = 4;  // 3 characters
constexpr int kYearPos = 8;   // up to 4 characters
constexpr int kYearWidth = 4;

// ID text: the decimal text right-aligned in this many columns, of which the
// last kIdTextWidth are kept.
constexpr int kIdPlacement = 11;

// Fills a numeric field whose value does not fit in it.
constexpr char kOverflowFill = '*';

// The last `k` characters of `text`, or all of it when it is shorter.
std::string last_chars(const std::string& text, int k) {
  const int n = static_cast<int>(text.size());
  return n <= k ? text : text.substr(n - k);
}

std::string right_aligned(const std::string& text, int width) {
  const int n = static_cast<int>(text.size());
  return n >= width ? text : std::string(width - n, ' ') + text;
}

}  // namespace

const std::array<std::string_view, 13> kMonthNames = {
    "???", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

std::string decimal_text(int n) {
  const long long v = n;
  return v < 0 ? "-" + std::to_string(-v) : " " + std::to_string(v);
}

std::string date_text(std::int16_t year, std::int16_t month_day) {
  std::string text(kDateTextWidth, ' ');
  if (year == 0 && month_day == 0) return text;

  // The month is the quotient rounded down and the day the remainder with the
  // sign of month_day, so a negative month_day gives a negative month and a
  // day that is not positive.
  const int md = month_day;
  int month = md >= 0 ? md / 100 : -((-md + 99) / 100);
  const int day = md % 100;
  if (month < 0 || month > 12) month = 0;

  if (day > 0) text.replace(kDayPos - 1, kDayWidth, last_chars(decimal_text(day), kDayWidth));
  text.replace(kMonthPos - 1, kMonthNames[month].size(), kMonthNames[month]);
  if (year > 0) {
    const std::string digits = last_chars(decimal_text(year), kYearWidth);
    text.replace(kYearPos - 1, digits.size(), digits);
  }
  return text;
}

std::string number_field(int n, int width) {
  if (width <= 0) return {};
  const long long v = n;
  const std::string digits = std::to_string(v);  // a minus sign for a negative value
  if (static_cast<int>(digits.size()) > width) return std::string(width, kOverflowFill);
  return right_aligned(digits, width);
}

std::string count_text(std::int16_t n) {
  return number_field(n, kCountTextWidth);
}

std::string id_text(std::int16_t n) {
  return last_chars(right_aligned(decimal_text(n), kIdPlacement), kIdTextWidth);
}

}  // namespace forms
