/*
 * Draws and clears the progress report through the form's screen. Each line is placed by write_at,
 * which leaves the cursor behind its text; whatever follows is written from there, and blanks then
 * overwrite remains of a longer earlier text up to a fixed column.
 */
#include "indexgen/progress_report.h"

#include <algorithm>

#include "base/common_block.h"

namespace indexgen {

namespace {

void write_at(const Context& c, int row, int col, int slot, std::string_view text) {
  c.form.set_slot(slot);
  c.form.screen().show_cursor(false);
  c.form.screen().locate(row, col);
  c.form.screen().write(text);
}

// Blanks in the writing colours from the cursor up to `last_column`.
void blanks_to(const Context& c, int last_column) {
  const int from = c.form.screen().col();
  // Both ends count: from column 60 to 69 takes 10 blanks. A last column of 0 lies before the
  // cursor and writes nothing.
  if (last_column >= from) c.form.screen().write(std::string(last_column - from + 1, ' '));
}

}  // namespace

std::string stamp_now(const Context& c) {
  return base::time_stamp(c.clock.now());
}

void show_report_heading(const Context& c) {
  write_at(c, kReportFirstRow, kReportHeadingColumn, base::kSlotHeading, kReportHeading);
}

void show_phase_line(const Context& c, const PhaseLine& line) {
  write_at(c, line.row, kPhaseColumn, base::kSlotValue, stamp_now(c));
  // Only the slot changes, so the text continues right behind the stamp.
  c.form.set_slot(base::kSlotNormal);
  c.form.screen().write(line.text);
  blanks_to(c, line.last_column);
}

void show_detail_line(const Context& c, const DetailLine& line, std::string_view counters) {
  write_at(c, line.row, kPhaseColumn, base::kSlotNormal, stamp_now(c));
  // Counters that would run past the last column are cut there.
  const int room = std::max(0, line.last_column - c.form.screen().col() + 1);
  // The room is never negative, so its conversion to an unsigned size is harmless.
  c.form.screen().write(counters.substr(0, std::min<std::size_t>(counters.size(), room)));
  blanks_to(c, line.last_column);
}

void clear_report(const Context& c) {
  c.form.set_slot(base::kSlotNormal);
  // Columns 12 to 77 inclusive make 66 blanks.
  const std::string blanks(kReportLastColumn - kReportHeadingColumn + 1, ' ');
  for (int row = kReportFirstRow; row <= kReportLastRow; ++row) {
    c.form.screen().locate(row, kReportHeadingColumn);
    c.form.screen().write(blanks);
  }
}

}  // namespace indexgen
