// The message-line texts of index creation that wait for a key: its
// questions and the lines that end it. They are here, apart from the steps
// that show them, because vzindex answers them by their text.
#pragma once

#include <string_view>

namespace indexgen {

inline constexpr std::string_view kSelectPrompt = "Select:  1)SORTed Index  2)RELATIVE Index";
inline constexpr std::string_view kSubstitutePrompt =
    "Substitute Husband's Surname for Wife's (Y/N)";
// Followed by the work file's size and "bytes".
inline constexpr std::string_view kDrivePrompt = "Enter Drive ID (A,B,C,...) for SORT Workfile of";
inline constexpr std::string_view kGroupByPrompt = "Group By 1)GENERATIONS or 2)FAMILIES";
inline constexpr std::string_view kProcessingRelative = "Processing RELATIVE File";
// Followed by the time.
inline constexpr std::string_view kCompleteText = "Process Complete at ";
inline constexpr std::string_view kInterruptedText = "Process Interrupted at ";

}  // namespace indexgen
