// The main form: the fixed table of 55 form items. An item's type is the
// colour slot it is drawn in, and so also its role: 1 label or display-only
// value, 4 status value, 6 heading, 8 text entry field, 9 numeric entry field.
// A column of 0 centres the text on its row.
#pragma once

#include <array>
#include <string_view>

namespace forms {

struct FormItem {
  int type;
  int row;
  int column;
  std::string_view name;  // empty for labels
  std::string_view text;  // what is drawn; spaces give an entry field's width
};

inline constexpr int kFormItemCount = 55;
extern const std::array<FormItem, kFormItemCount> kMainForm;

// Starting points of walks over the table (item numbers count from 1), with
// the number of items ahead of each.
inline constexpr int kFirstItem = 1;
inline constexpr int kStatusFirstItem = 11;        // NCD
inline constexpr int kStatusItems = 6;             // NCD to IRC
inline constexpr int kSettingsFirstItem = 18;      // the "Surname" label
inline constexpr int kAllSettingsItems = 32;       // eight lines of four items
inline constexpr int kEditableSettingsItems = 28;  // the first seven lines

}  // namespace forms
