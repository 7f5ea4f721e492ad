// The screen texts of index creation on the main form (F3) and where they
// go: the message line's questions, failures and closing lines, and the
// progress report on rows 19 to 23 with the places of its detail lines.
// Only the F3 dialog (form_dialog.cc) and the progress report
// (progress_report.cc) show them. The counters on a detail line are the
// phases' own (indexgen/phase_counters.h), made only when the dialog asks
// for them. The messages for a data file that cannot be opened are the
// status panel's too and live in panel/open_report.cc; the refusal to write
// over an input, in files/output_guard.h.
#pragma once

#include <string_view>

namespace indexgen {

// One message-line text and its column.
struct Message {
  int column;
  std::string_view text;
};

// --- The message line ---------------------------------------------------------
inline constexpr Message kSelectPrompt{20, "Select:  1)SORTed Index  2)RELATIVE Index"};
inline constexpr Message kSubstitutePrompt{18, "Substitute Husband's Surname for Wife's (Y/N)"};
// Followed by the work file's size and kDrivePromptUnit.
inline constexpr Message kDrivePrompt{10, "Enter Drive ID (A,B,C,...) for SORT Workfile of"};
inline constexpr std::string_view kDrivePromptUnit = "bytes";
inline constexpr Message kGroupByPrompt{22, "Group By 1)GENERATIONS or 2)FAMILIES"};
inline constexpr int kGenerationsKey = '1';
inline constexpr Message kProcessingRelative{28, "Processing RELATIVE File"};
// The writing phase of a relative index, on the message line up to the
// last column (the text is the phase line's, kWritingLine).
inline constexpr int kRelativeWritingColumn = 30;
inline constexpr int kRelativeWritingLastColumn = 77;

inline constexpr Message kNoRecords{27, "No records in NAME File..."};
// Followed by HiIndex and ")...".
inline constexpr Message kNoMemory{7, "Insufficient program space to read sequence data (HiIndex="};
// Followed by the file's name and "...": the SORT workfile or the INDEX
// file on a full drive, the work file that cannot be made, read or written.
inline constexpr Message kNoSpace{23, "Insufficient Space in "};
inline constexpr Message kWorkFileError{24, "Error opening file "};
// The INDEX file that cannot be written: panel::unable_to_open_text at this
// column, blanked to the last column after the key.
inline constexpr int kUnableColumn = 25;
inline constexpr int kUnableLastColumn = 77;

// Followed by the time and "...".
inline constexpr Message kCompleteText{25, "Process Complete at "};
inline constexpr Message kInterruptedText{23, "Process Interrupted at "};
// After the closing line's key, columns 1 to this are blanked.
inline constexpr int kFinalBlankLastColumn = 77;

// --- The progress report --------------------------------------------------------
//
//   row 19, column 12  "Progress Report:" in slot 6
//   rows 20–23         one phase line per phase at column 18: the time stamp
//                      in slot 4, then the phase text in slot 1 (and blanks
//                      up to the phase's last column, where it has one)
//   the row below the running phase's line, column 18, slot 1: the detail
//                      line, the time stamp and the phase's counters, then
//                      blanks up to a fixed column; written only when a key
//                      was pressed
inline constexpr int kReportFirstRow = 19;
inline constexpr int kReportLastRow = 23;
inline constexpr int kReportHeadingColumn = 12;
inline constexpr int kReportLastColumn = 77;
inline constexpr std::string_view kReportHeading = "Progress Report:";
inline constexpr int kPhaseColumn = 18;

struct PhaseLine {
  int row;
  std::string_view text;
  int last_column;  // blanks after the text up to here; 0 for none
};

inline constexpr PhaseLine kBuildingLine{20, " Building Index Array", 0};
inline constexpr PhaseLine kReadingLine{21, " Reading sequence data", 59};
inline constexpr PhaseLine kSortingLine{22, " Sorting sequence data", 0};
inline constexpr PhaseLine kWritingLine{23, " Creating Index File", 77};

// Where a phase's detail line goes and how far it is blanked.
struct DetailLine {
  int row;
  int last_column;
};
inline constexpr DetailLine kBuildingDetail{21, 69};
inline constexpr DetailLine kReadingDetail{22, 69};
inline constexpr DetailLine kSortingDetail{23, 77};

}  // namespace indexgen
