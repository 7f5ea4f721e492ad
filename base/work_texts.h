// The small shared helpers of the program's one-key questions and texts:
//
//   key folding   a one-character answer compared as a capital: the code
//                 AND 95, so that letters become capitals and Esc stays 27
//                 (other characters change too: the digits become 16–25, so
//                 the result is compared only with capitals and Esc)
//   work texts    fixed-width texts, always left-aligned and filled with
//                 spaces on the right: 11 characters for a date or a time of
//                 day, 35 for a person's name, 132 for a print line
//   time stamp    the time of day as "hh:mm:ss" (24-hour clock) followed by
//                 three spaces: 11 characters
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace base {

inline constexpr int kKeyFoldMask = 95;
constexpr int fold_key(int code) {
  return code & kKeyFoldMask;
}

inline constexpr int kDateTimeTextWidth = 11;
inline constexpr int kNameTextWidth = 35;
inline constexpr int kPrintLineWidth = 132;

// `text` at `width` characters: cut, or filled with spaces on the right.
std::string work_text(std::string_view text, int width);

// "hh:mm:ss   " for the time of day in `t`.
std::string time_stamp(const platform::LocalTime& t);

}  // namespace base
