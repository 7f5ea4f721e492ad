#include "base/format.h"

#include <algorithm>
#include <string>

#include "base/work_texts.h"

namespace base {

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

// The first position (from 1) at or after `from` where two blanks follow
// each other within `text`, or 0 when there is none.
int first_blank_pair(const std::string& text, int from) {
  for (int at = std::max(from, 1); at + 1 <= static_cast<int>(text.size()); ++at) {
    if (text[at - 1] == ' ' && text[at] == ' ') return at;
  }
  return 0;
}

// Writes `piece` into `text` from position `at` (from 1), cut at its end.
void write_from(std::string& text, int at, std::string_view piece) {
  const int size = static_cast<int>(text.size());
  if (at < 1 || at > size) return;
  const int room = size - at + 1;
  text.replace(at - 1, std::min<int>(room, static_cast<int>(piece.size())),
               piece.substr(0, std::min<std::size_t>(room, piece.size())));
}

// `text` left-aligned in the name work text, cut or filled with blanks.
std::string in_name_width(std::string_view text) {
  return work_text(text, kNameTextWidth);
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

std::string name_text(NameOrder order, std::string_view surname, std::string_view given_names,
                      std::optional<std::string_view> husband_surname) {
  if (order == NameOrder::kSurnameFirst) {
    std::string text = in_name_width(husband_surname ? *husband_surname : surname);
    const int end = first_blank_pair(text, 1);
    if (end == 0) return text;  // a surname as wide as the whole text
    write_from(text, end, ",");
    write_from(text, end + 2, given_names);
    if (husband_surname) {
      const int after = first_blank_pair(text, end + 1);
      if (after > 0) write_from(text, after + 1, surname);
    }
    return text;
  }
  std::string text = in_name_width(given_names);
  const int end = first_blank_pair(text, 1);
  if (end == 0) return text;  // given names as wide as the whole text
  int at = end + 1;
  write_from(text, at, surname);
  if (husband_surname) {
    // Without a pair of blanks after the own surname the husband's surname
    // takes its place.
    const int after = first_blank_pair(text, at);
    if (after > 0) at = after + 1;
    write_from(text, at, *husband_surname);
  }
  return text;
}

}  // namespace base
