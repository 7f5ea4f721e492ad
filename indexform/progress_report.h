// The progress report of a sorted index creation on the main form, rows 19
// to 23 (the layout and the texts: create_messages.h). The long phases ask
// the dialog after every step; the F3 dialog then polls the keyboard
// without waiting, and each key found is consumed and shows the detail
// line, Esc also stopping the phase.
#pragma once

#include <string>
#include <string_view>

#include "forms/form_engine.h"
#include "indexform/create_messages.h"
#include "platform/clock.h"

namespace indexgen {

// "Progress Report:" on row 19.
void show_report_heading(forms::FormEngine& form);
// The phase line, stamped with the time now.
void show_phase_line(forms::FormEngine& form, platform::Clock& clock, const PhaseLine& line);
// The detail line: the time stamp now, `counters`, blanks up to the last
// column.
void show_detail_line(forms::FormEngine& form, platform::Clock& clock, const DetailLine& line,
                      std::string_view counters);
// Blanks rows 19–23 from column 12 to column 77.
void clear_report(forms::FormEngine& form);

// The time stamp of the clock's time now.
std::string stamp_now(platform::Clock& clock);

}  // namespace indexgen
