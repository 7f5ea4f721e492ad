/*
 * Draws the report line by line: write_at places the cursor and starts a line, further writes
 * continue where the last one ended, and blanks_to overwrites what longer text may have left up to
 * a fixed column.
 */
#include "indexform/progress_report.h"

#include <algorithm>

#include "base/common_block.h"
#include "base/work_texts.h"

namespace indexgen {

namespace {

void write_at(forms::FormEngine& form, int row, int col, int slot, std::string_view text) {
  form.set_slot(slot);
  form.screen().show_cursor(false);
  form.screen().locate(row, col);
  form.screen().write(text);
}

// Blanks in the writing colours from the cursor up to `last_column`.
void blanks_to(forms::FormEngine& form, int last_column) {
  // With the cursor at column 60 and a last column of 69, ten blanks are written; a cursor already
  // past the last column gives none.
  const int from = form.screen().col();
  if (last_column >= from) form.screen().write(std::string(last_column - from + 1, ' '));
}

}  // namespace

std::string stamp_now(platform::Clock& clock) {
  return base::time_stamp(clock.now());
}

void show_report_heading(forms::FormEngine& form) {
  write_at(form, kReportFirstRow, kReportHeadingColumn, base::kSlotHeading, kReportHeading);
}

void show_phase_line(forms::FormEngine& form, platform::Clock& clock, const PhaseLine& line) {
  write_at(form, line.row, kPhaseColumn, base::kSlotValue, stamp_now(clock));
  form.set_slot(base::kSlotNormal);
  form.screen().write(line.text);
  blanks_to(form, line.last_column);
}

void show_detail_line(forms::FormEngine& form, platform::Clock& clock, const DetailLine& line,
                      std::string_view counters) {
  write_at(form, line.row, kPhaseColumn, base::kSlotNormal, stamp_now(clock));
  // Counters that would run past the last column are cut there.
  const int room = std::max(0, line.last_column - form.screen().col() + 1);
  // If the stamp leaves the cursor at column 30, a last column of 69 gives room for 40 characters.
  // The floor of 0 matters because a negative room would convert to a huge unsigned count and cut
  // nothing.
  form.screen().write(counters.substr(0, std::min<std::size_t>(counters.size(), room)));
  blanks_to(form, line.last_column);
}

void clear_report(forms::FormEngine& form) {
  form.set_slot(base::kSlotNormal);
  // These 66 blanks, columns 12 to 77, cover the heading as well as the lines that start at column
  // 18.
  const std::string blanks(kReportLastColumn - kReportHeadingColumn + 1, ' ');
  for (int row = kReportFirstRow; row <= kReportLastRow; ++row) {
    form.screen().locate(row, kReportHeadingColumn);
    form.screen().write(blanks);
  }
}

}  // namespace indexgen
