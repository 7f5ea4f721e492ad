/*
 * Pins the main form's table from several sides: the order of its named items, the type, place and
 * width that follow from a name, the wording of chosen headings, and the room the texts take on
 * screen. The first two tests go by name and pass over unnamed labels; the heading test goes by
 * index, so an item inserted or dropped earlier in the table shows up there. The tests only read
 * the constant table, so they can run in any order.
 */
#include "forms/form_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/common_block.h"

namespace forms {
namespace {

TEST(FormTable, NamedItemsInTableOrder) {
  std::vector<std::string> names;
  for (const FormItem& item : kMainForm) {
    if (!item.name.empty()) names.emplace_back(item.name);
  }
  std::vector<std::string> expected = {"NFS", "MFS", "IFS", "RFS", "NCD",
                                       "NRC", "MCD", "MRC", "ICD", "IRC"};
  for (int line = 1; line <= 8; ++line) {
    for (const char* kind : {"S", "D", "L"}) expected.push_back(kind + std::to_string(line));
  }
  EXPECT_EQ(names, expected);
}

// Which settings the user can edit follows from the item types: S1–S7 and
// L1–L2 numeric, D1–D8 text, S8 and L3–L8 display-only.
TEST(FormTable, FieldTypesAndWidths) {
  for (const FormItem& item : kMainForm) {
    const std::string name(item.name);
    SCOPED_TRACE(name);
    // The length is tested first because name[2] exists only in three-letter names. NCD or NRC,
    // which do not end in S, fall through to the status branch.
    if (name.size() == 3 && (name[2] == 'S')) {  // NFS, MFS, IFS, RFS
      EXPECT_EQ(item.type, base::kSlotText);
      EXPECT_EQ(item.text, std::string(base::kFileNameWidth, ' '));
      EXPECT_EQ(item.column, 19);
    } else if (name.size() == 3) {  // status values
      EXPECT_EQ(item.type, base::kSlotValue);
      EXPECT_TRUE(item.text.empty());
    } else if (name.size() == 2) {
      const int line = name[1] - '0';
      const int row = 5 + line;
      EXPECT_EQ(item.row, row);
      switch (name[0]) {
        case 'S':
          EXPECT_EQ(item.type, line <= 7 ? base::kSlotNumeric : base::kSlotNormal);
          EXPECT_EQ(item.column, 68);
          EXPECT_EQ(item.text, " ");
          break;
        case 'D':
          EXPECT_EQ(item.type, base::kSlotText);
          EXPECT_EQ(item.column, 71);
          EXPECT_EQ(item.text, " ");
          break;
        case 'L':
          EXPECT_EQ(item.type, line <= 2 ? base::kSlotNumeric : base::kSlotNormal);
          EXPECT_EQ(item.column, 74);
          EXPECT_EQ(item.text, "  ");
          break;
        default:
          ADD_FAILURE() << "unexpected name";
      }
    }
  }
}

// Indexes count from 0 but the header's item numbers from 1, so index 16 is item 17, just ahead of
// kSettingsFirstItem; the 32 settings items then fill indexes 17 to 48.
TEST(FormTable, HeadingTexts) {
  EXPECT_EQ(kMainForm[0].text, "* * *  Family File INDEX Program  * * *");
  EXPECT_EQ(kMainForm[0].column, 0);
  EXPECT_EQ(kMainForm[1].text,
            "FILE Information:" + std::string(14, ' ') + "UPDATE" + std::string(5, ' ') + "RECS");
  EXPECT_EQ(kMainForm[16].text, "Index Fields:");
  EXPECT_EQ(kMainForm[49].text, "Press Function Key to select OPTION");
  EXPECT_EQ(kMainForm[54].text, "F9  RETURN to MAIN MENU");
  EXPECT_EQ(kMainForm[54].row, 17);
}

// No two items share a cell, and every item lies inside the frame.
TEST(FormTable, ItemsFitInsideTheFrameWithoutOverlap) {
  std::set<std::pair<int, int>> cells;
  for (const FormItem& item : kMainForm) {
    const int length = static_cast<int>(item.text.size());
    // The 39-character title gets column (80 - 39) / 2 = 20 and ends in column 58.
    const int column = item.column == 0 ? (80 - length) / 2 : item.column;
    SCOPED_TRACE(std::string(item.text));
    EXPECT_GE(item.row, 2);
    EXPECT_LE(item.row, 23);
    EXPECT_GE(column, 2);
    EXPECT_LE(column + length - 1, 78);
    for (int c = column; c < column + length; ++c) {
      // insert() reports false for a cell already taken. Status values have empty texts, so they
      // claim no cells here.
      EXPECT_TRUE(cells.insert({item.row, c}).second) << "row " << item.row << " col " << c;
    }
  }
}

}  // namespace
}  // namespace forms
