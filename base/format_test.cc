/*
 * Checks the fixed-width text forms against tables of inputs and expected texts, with the edge
 * values of 16-bit numbers among them. Most tables write a blank as a visible dot, which blanks()
 * turns back into a space before the comparison, so that padding can be counted by eye. The name
 * cases also pad their inputs to the stored field widths, because name_text relies on that padding
 * to find where a name ends and to overwrite what was there.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

// "·" in the cases below stands for one blank.
std::string blanks(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The dot is two bytes in UTF-8, so a match writes one space and skips the second byte. At the
    // last character compare sees a single byte and simply does not match.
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
  // The sign takes a column: -9 fits in two, -10 needs three and fills the field with "*". A width
  // of 0 gives an empty text.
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
  // Unlike count_text, an ID that is too wide loses its front instead of turning into "*":
  // "-10000" keeps its last five characters, "10000", the same text as for a positive 10000.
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

// Stored name fields: the surname at 20 characters, the given names at 30.
std::string surname(std::string_view text) {
  std::string s(text);
  // The padding matters in name_text: a husband's surname written over a longer own surname blanks
  // out the rest of it only because all 20 columns are written.
  s.resize(20, ' ');
  return s;
}
std::string given(std::string_view text) {
  std::string s(text);
  // The trailing blanks clear what the given names overwrite. With "VAN  DER BERG" the comma goes
  // to position 4 and "ANNA" to 6; without the padding "BERG" would remain behind it.
  s.resize(30, ' ');
  return s;
}
std::string at35(std::string_view text) {
  // Dots are converted before the resize, since each counts as two bytes until then.
  std::string s = blanks(std::string(text));
  s.resize(35, ' ');
  return s;
}

TEST(Format, NameText) {
  // In the case where the husband's surname takes over, "MARY ELIZABETH" ends at 14, the own
  // surname fills 16 to 35, and no pair of blanks is left after it, so "SMITH" is written from 16
  // as well.
  const struct {
    NameOrder order;
    const char* surname;
    const char* given;
    const char* husband;  // null: no substitution
    const char* text;     // filled with blanks to 35
  } cases[] = {
      {NameOrder::kSurnameFirst, "JONES", "MARY ANN", nullptr, "JONES,·MARY·ANN"},
      {NameOrder::kSurnameFirst, "JONES", "MARY", "SMITH", "SMITH,·MARY·JONES"},
      {NameOrder::kSurnameFirst, "JONES", "", "SMITH", "SMITH,·JONES"},
      // The surname ends at its first double blank; the given names
      // overwrite the rest.
      {NameOrder::kSurnameFirst, "VAN  DER BERG", "ANNA", nullptr, "VAN,·ANNA"},
      {NameOrder::kSurnameFirst, "", "ANNA", nullptr, ",·ANNA"},
      {NameOrder::kSurnameFirst, "ABCDEFGHIJKLMNOPQRST", "ANNA MARIA", nullptr,
       "ABCDEFGHIJKLMNOPQRST,·ANNA·MARIA"},
      // Cut at position 35.
      {NameOrder::kSurnameFirst, "ABCDEFGHIJKLMNOPQRST", "ANNA MARIA LOUISE", nullptr,
       "ABCDEFGHIJKLMNOPQRST,·ANNA·MARIA·LO"},
      {NameOrder::kGivenNameFirst, "JONES", "MARY ANN", nullptr, "MARY·ANN·JONES"},
      {NameOrder::kGivenNameFirst, "JONES", "MARY", "SMITH", "MARY·JONES·SMITH"},
      {NameOrder::kGivenNameFirst, "JONES", "", nullptr, "·JONES"},
      {NameOrder::kGivenNameFirst, "", "MARY", "SMITH", "MARY··SMITH"},
      // No pair of blanks after the own surname: the husband's takes its
      // place.
      {NameOrder::kGivenNameFirst, "ABCDEFGHIJKLMNOPQRST", "MARY ELIZABETH", "SMITH",
       "MARY·ELIZABETH·SMITH"},
      // Given names up to position 35 leave no room for the own surname.
      {NameOrder::kSurnameFirst, "JONES", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "SMITH",
       "SMITH,·ABCDEFGHIJKLMNOPQRSTUVWXYZAB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.surname) + " / " + c.given);
    // Holds the padded surname as a string of its own, because name_text takes views and the
    // characters must last through the call.
    std::optional<std::string> husband;
    if (c.husband) husband = surname(c.husband);
    // The second form omits the last argument, so the default of no substitution is tested too.
    const std::string text = husband
                                 ? name_text(c.order, surname(c.surname), given(c.given), *husband)
                                 : name_text(c.order, surname(c.surname), given(c.given));
    EXPECT_EQ(text, at35(c.text));
  }
}

}  // namespace
}  // namespace base
