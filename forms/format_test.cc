/*
 * Checks the fixed-width text forms against tables of values and expected strings, with the cases
 * gathered around the edges: zero, negative values, the 16-bit limits and values too wide for
 * their field. Where blanks matter most, the expected text is written with a visible mark that
 * blanks() turns into spaces before the comparison.
 */
#include "forms/format.h"

#include <gtest/gtest.h>

#include <string>

namespace forms {
namespace {

// "·" in the cases below stands for one blank.
std::string blanks(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The mark is two bytes in UTF-8, so both are compared and the extra step skips the second.
    // Without it, a mark would leave a stray byte and the lengths would no longer match.
    if (text.compare(i, 2, "\xC2\xB7") == 0) {
      out.push_back(' ');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

TEST(Format, DecimalText) {
  EXPECT_EQ(decimal_text(5), " 5");
  EXPECT_EQ(decimal_text(0), " 0");
  EXPECT_EQ(decimal_text(1990), " 1990");
  EXPECT_EQ(decimal_text(-25), "-25");
  EXPECT_EQ(decimal_text(-32768), "-32768");
}

TEST(Format, MonthNames) {
  EXPECT_EQ(kMonthNames[0], "???");
  EXPECT_EQ(kMonthNames[1], "Jan");
  EXPECT_EQ(kMonthNames[6], "Jun");
  EXPECT_EQ(kMonthNames[12], "Dec");
}

struct DateCase {
  std::int16_t year;
  std::int16_t month_day;
  const char* text;
};

TEST(Format, DateText) {
  const DateCase cases[] = {
      {1990, 1225, "25·Dec·1990"},
      {1990, 1205, "·5·Dec·1990"},
      {1990, 1200, "···Dec·1990"},
      {1990, 0, "···???·1990"},
      {0, 1225, "25·Dec·····"},
      {0, 0, "···········"},
      {1990, 1324, "24·???·1990"},
      {1990, 99, "99·???·1990"},
      {1990, 1298, "98·Dec·1990"},
      {850, 601, "·1·Jun··850"},
      {85, 601, "·1·Jun··85·"},
      {5, 601, "·1·Jun··5··"},
      {1990, -5, "···???·1990"},
      {-1, 1225, "25·Dec·····"},
      {20000, 101, "·1·Jan·0000"},
      // Further negative and extreme month-and-day values: never a day, and
      // the month is out of range.
      {1990, -100, "···???·1990"},
      {1990, -1225, "···???·1990"},
      {1990, -32768, "···???·1990"},
      {1990, 32767, "67·???·1990"},
      {32767, 101, "·1·Jan·2767"},
      {-32768, 0, "···???·····"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + " " + std::to_string(c.month_day));
    const std::string text = date_text(c.year, c.month_day);
    EXPECT_EQ(text.size(), static_cast<std::size_t>(kDateTextWidth));
    EXPECT_EQ(text, blanks(c.text));
  }
}

struct NumberCase {
  int n;
  int width;
  const char* text;
};

TEST(Format, NumberFields) {
  // The sign counts towards the width: -9 just fits two columns, while -10 needs three and gives
  // "**".
  const NumberCase cases[] = {
      {0, 1, "0"},          {7, 1, "7"},      {10, 1, "*"},        {-1, 1, "*"},
      {0, 2, "·0"},         {5, 2, "·5"},     {35, 2, "35"},       {-9, 2, "-9"},
      {99, 2, "99"},        {100, 2, "**"},   {-10, 2, "**"},      {127, 2, "**"},
      {0, 5, "····0"},      {42, 5, "···42"}, {32767, 5, "32767"}, {-9999, 5, "-9999"},
      {-10000, 5, "*****"}, {0, 0, ""},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " in " + std::to_string(c.width));
    EXPECT_EQ(number_field(c.n, c.width), blanks(c.text));
  }
}

TEST(Format, CountText) {
  EXPECT_EQ(count_text(0), "    0");
  EXPECT_EQ(count_text(32767), "32767");
  EXPECT_EQ(count_text(-25), "  -25");
  EXPECT_EQ(count_text(-9999), "-9999");
  EXPECT_EQ(count_text(-10000), "*****");
  EXPECT_EQ(count_text(-32768), "*****");
}

TEST(Format, IdText) {
  // Unlike count text, an ID is cut on the left instead of starred, so -20000 loses its sign and
  // reads the same as 20000.
  const struct {
    std::int16_t n;
    const char* text;
  } cases[] = {
      {0, "····0"},  {42, "···42"},    {9999, "·9999"},   {20000, "20000"},  {32767, "32767"},
      {-5, "···-5"}, {-9999, "-9999"}, {-10000, "10000"}, {-20000, "20000"}, {-32768, "32768"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(id_text(c.n), blanks(c.text));
  }
}

}  // namespace
}  // namespace forms
