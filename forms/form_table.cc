#include "forms/form_table.h"

#include "base/common_block.h"

namespace forms {

namespace {

// An item's type is the colour slot it is drawn in.
constexpr int kLabel = base::kSlotNormal;     // label or display-only value
constexpr int kStatus = base::kSlotValue;     // status value
constexpr int kHeading = base::kSlotHeading;  // heading
constexpr int kText = base::kSlotText;        // text entry field
constexpr int kNumber = base::kSlotNumeric;   // numeric entry field

// Entry fields and display values are runs of spaces as wide as the field.
constexpr std::string_view kBlank1 = " ";
constexpr std::string_view kBlank2 = "  ";
constexpr std::string_view kFileNameBlank = "              ";
static_assert(kFileNameBlank.size() == base::kFileNameWidth);

}  // namespace

// clang-format off
const std::array<FormItem, kFormItemCount> kMainForm = {{
    // Title and the file information block.
    {kHeading, 3, 0, "", "* * *  Family File INDEX Program  * * *"},
    {kHeading, 5, 5, "", "FILE Information:              UPDATE     RECS"},
    {kLabel, 6, 8, "", "NAME FILE:"},
    {kText, 6, 19, "NFS", kFileNameBlank},
    {kLabel, 7, 8, "", "MISC FILE:"},
    {kText, 7, 19, "MFS", kFileNameBlank},
    {kLabel, 8, 8, "", "INDX FILE:"},
    {kText, 8, 19, "IFS", kFileNameBlank},
    {kLabel, 9, 9, "", "RELATIVE:"},
    {kText, 9, 19, "RFS", kFileNameBlank},
    // Status values, written by the status panel.
    {kStatus, 6, 34, "NCD", ""},
    {kStatus, 6, 46, "NRC", ""},
    {kStatus, 7, 34, "MCD", ""},
    {kStatus, 7, 46, "MRC", ""},
    {kStatus, 8, 34, "ICD", ""},
    {kStatus, 8, 46, "IRC", ""},
    // The index fields block: a label and the S, D and L cells per line.
    {kHeading, 5, 55, "", "Index Fields:"},
    {kLabel, 6, 55, "", "Surname"},
    {kNumber, 6, 68, "S1", kBlank1},
    {kText, 6, 71, "D1", kBlank1},
    {kNumber, 6, 74, "L1", kBlank2},
    {kLabel, 7, 55, "", "Given Name"},
    {kNumber, 7, 68, "S2", kBlank1},
    {kText, 7, 71, "D2", kBlank1},
    {kNumber, 7, 74, "L2", kBlank2},
    {kLabel, 8, 55, "", "Birth (YMD)"},
    {kNumber, 8, 68, "S3", kBlank1},
    {kText, 8, 71, "D3", kBlank1},
    {kLabel, 8, 74, "L3", kBlank2},
    {kLabel, 9, 55, "", "Birth (MDY)"},
    {kNumber, 9, 68, "S4", kBlank1},
    {kText, 9, 71, "D4", kBlank1},
    {kLabel, 9, 74, "L4", kBlank2},
    {kLabel, 10, 55, "", "Marr. Date"},
    {kNumber, 10, 68, "S5", kBlank1},
    {kText, 10, 71, "D5", kBlank1},
    {kLabel, 10, 74, "L5", kBlank2},
    {kLabel, 11, 55, "", "Death Date"},
    {kNumber, 11, 68, "S6", kBlank1},
    {kText, 11, 71, "D6", kBlank1},
    {kLabel, 11, 74, "L6", kBlank2},
    {kLabel, 12, 55, "", "Sex"},
    {kNumber, 12, 68, "S7", kBlank1},
    {kText, 12, 71, "D7", kBlank1},
    {kLabel, 12, 74, "L7", kBlank2},
    {kLabel, 13, 55, "", "ID Number"},
    {kLabel, 13, 68, "S8", kBlank1},
    {kText, 13, 71, "D8", kBlank1},
    {kLabel, 13, 74, "L8", kBlank2},
    // The command list.
    {kHeading, 11, 12, "", "Press Function Key to select OPTION"},
    {kLabel, 12, 18, "", "F1  Change FILE Names"},
    {kLabel, 13, 18, "", "F2  Change INDEX Fields"},
    {kLabel, 14, 18, "", "F3  CREATE Index File"},
    {kLabel, 15, 18, "", "F4  LIST Name File Info using Index"},
    {kLabel, 17, 18, "", "F9  RETURN to MAIN MENU"},
}};
// clang-format on

}  // namespace forms
