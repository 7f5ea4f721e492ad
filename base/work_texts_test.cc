/*
 * Checks key folding, fixed-width texts and the time stamp against literal results, filling spaces
 * included.
 */
#include "base/work_texts.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(KeyFolding, LettersBecomeCapitalsAndEscStays) {
  EXPECT_EQ(fold_key('y'), 'Y');
  EXPECT_EQ(fold_key('Y'), 'Y');
  EXPECT_EQ(fold_key('c'), 'C');
  EXPECT_EQ(fold_key(27), 27);
  // '2' is 50, and AND 95 clears the bit worth 32, leaving 18.
  EXPECT_EQ(fold_key('2'), 18);  // digits do not stay digits
}

TEST(WorkTexts, AreCutOrFilledToTheirWidth) {
  EXPECT_EQ(work_text("SMITH", 8), "SMITH   ");
  EXPECT_EQ(work_text("A NAME LONGER THAN ITS WIDTH", 6), "A NAME");
  EXPECT_EQ(work_text("", kDateTimeTextWidth), std::string(11, ' '));
  EXPECT_EQ(work_text("x", kPrintLineWidth).size(), 132u);
}

TEST(TimeStamp, IsTwoDigitFieldsAndThreeSpaces) {
  EXPECT_EQ(time_stamp({2026, 12, 22, 7, 5, 9}), "07:05:09   ");
  EXPECT_EQ(time_stamp({2026, 12, 22, 23, 59, 59}), "23:59:59   ");
  // Each field gives two digits whatever it holds, so the width stays 11.
  EXPECT_EQ(time_stamp({}).size(), 11u);
}

}  // namespace
}  // namespace base
