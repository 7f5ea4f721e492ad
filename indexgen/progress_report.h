// The progress report of a sorted index creation, on rows 19 to 23:
//
//   row 19, column 12  "Progress Report:" in slot 6
//   rows 20–23         one phase line per phase at column 18: the time stamp
//                      in slot 4, then the phase text in slot 1 (and blanks
//                      up to the phase's last column, where it has one)
//   the row below the running phase's line, column 18, slot 1: the detail
//                      line, the time stamp and the phase's counters, then
//                      blanks up to a fixed column; written only when a key
//                      was pressed
//
// The long phases poll the keyboard after every step without waiting; each
// key found is consumed and shows the detail line, and Esc also cancels the
// phase.
#pragma once

#include <string>
#include <string_view>

#include "base/work_texts.h"
#include "indexgen/context.h"
#include "platform/keys.h"

namespace indexgen {

inline constexpr int kReportFirstRow = 19;
inline constexpr int kReportLastRow = 23;
inline constexpr int kReportHeadingColumn = 12;
inline constexpr int kReportLastColumn = 77;
inline constexpr std::string_view kReportHeading = "Progress Report:";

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

inline constexpr int kPhaseColumn = 18;

// "Progress Report:" on row 19.
void show_report_heading(const Context& c);
// The phase line, stamped with the time now.
void show_phase_line(const Context& c, const PhaseLine& line);
// The detail line: the time stamp now, `counters`, blanks up to the last
// column.
void show_detail_line(const Context& c, const DetailLine& line, std::string_view counters);
// Blanks rows 19–23 from column 12 to column 77.
void clear_report(const Context& c);

// The time stamp of the clock's time now.
std::string stamp_now(const Context& c);

// One keyboard test of a long phase: when a key was waiting, shows the
// detail line with the counters `counters()` gives and returns true for Esc.
template <class Counters>
bool poll_cancelled(const Context& c, const DetailLine& line, Counters&& counters) {
  const platform::Key key = c.form.console().poll_key();
  if (key.none()) return false;
  show_detail_line(c, line, counters());
  return key.is_char(platform::chr::kEsc);
}

}  // namespace indexgen
