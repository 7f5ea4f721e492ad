/*
 * Checks the layout arithmetic on plain values, without files or a channel. The margin and page
 * break cases sit close to a rounding step or a limit. The key list cases build their entries by
 * hand, with the field number in the high byte, and look at what make_layout derives from them.
 */
#include "listing/report_layout.h"

#include <gtest/gtest.h>

namespace listing {
namespace {

// (89 − 79) × 0.55 is 5.5 and gives 6; (96 − 79) × 0.55 is 9.35 and gives 9.
TEST(ReportLayout, MarginFromThePageWidthOnTheDeviceOnly) {
  const struct {
    int width;
    int margin;
  } cases[] = {{0, 0},
               {79, 0},
               {80, 1},
               {96, 9},
               {132, 29},
               // Half-way cases round up.
               {89, 6},
               {109, 17},
               {129, 28}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(left_margin(OutputMode::kDevice, c.width), c.margin);
    EXPECT_EQ(left_margin(OutputMode::kScreen, c.width), 0);
  }
  EXPECT_EQ(line_width(OutputMode::kScreen, 0), 79);
  EXPECT_EQ(line_width(OutputMode::kDevice, 29), 114);
}

// 0.9 × 66 is 59.4, so 59 stays and 60 breaks; 0.9 × 255 is 229.5, so 230 breaks.
TEST(ReportLayout, NewPageWhenTheCounterPassesNineTenthsOfThePage) {
  EXPECT_FALSE(starts_new_page(59, 66));
  EXPECT_TRUE(starts_new_page(60, 66));
  EXPECT_TRUE(starts_new_page(1, 1));
  EXPECT_TRUE(starts_new_page(1, 0));
  EXPECT_FALSE(starts_new_page(1, 2));
  EXPECT_TRUE(starts_new_page(2, 2));
  EXPECT_FALSE(starts_new_page(229, 255));
  EXPECT_TRUE(starts_new_page(230, 255));
}

// In {3, 2, 8} the surname is no key, so the given name leads; with neither name a key, the
// surname does.
TEST(ReportLayout, NameOrderFollowsTheKeyPositionsOfTheNameFields) {
  auto order = [](std::initializer_list<int> fields) {
    base::KeyList list;
    for (int f : fields) list.entries[list.count++] = static_cast<std::uint16_t>(f << 8);
    return make_layout(list).name_order;
  };
  EXPECT_EQ(order({1, 2, 8}), base::NameOrder::kSurnameFirst);
  EXPECT_EQ(order({2, 1, 8}), base::NameOrder::kGivenNameFirst);
  EXPECT_EQ(order({3, 2, 8}), base::NameOrder::kGivenNameFirst);
  EXPECT_EQ(order({3, 8}), base::NameOrder::kSurnameFirst);
  EXPECT_EQ(order({}), base::NameOrder::kSurnameFirst);
}

TEST(ReportLayout, AFieldTwiceInTheKeyListPlacesItsColumnOnce) {
  base::KeyList list;
  for (int f : {5, 5, 5, 5, 5, 5, 8})
    list.entries[list.count++] = static_cast<std::uint16_t>(f << 8);
  const ReportLayout layout = make_layout(list);
  // The keys give marriage and ID, and the other columns follow in field order. ID is a key here,
  // so the heading has it too.
  const std::vector<Column> expected = {Column::kMarriage, Column::kId,    Column::kName,
                                        Column::kBirth,    Column::kDeath, Column::kSex};
  EXPECT_EQ(layout.line_columns, expected);
  EXPECT_EQ(layout.heading_columns, expected);
  EXPECT_EQ(layout.key_position[5], 1);
}

}  // namespace
}  // namespace listing
