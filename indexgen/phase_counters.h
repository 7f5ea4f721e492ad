// The counters of a running phase as text, for a dialog that shows where
// the phase is (CreateDialog::interrupted): the phases make them only when
// the dialog asks for them. The F3 dialog shows them on the detail line of
// its progress report.
#pragma once

#include <string>

namespace indexgen {

std::string building_counters(int ix, long free_bytes);  // " IX=…, Mem=…"
std::string reading_counters(int ix);                    // " IX=… "
// A run sort's " SS=…,NS=…,D=…,IX=…,JX=…" and ",KX=…" when `kx` is not 0.
std::string run_sort_counters(int ss, int ns, int d, int ix, int jx, int kx);
std::string exchange_counters(int ss, int ns, int ix);  // " SS=…, NS=…, DATA Exchange IX=…"
std::string merge_counters(int ssl, int ix);            // " SSL=…, Merge IX=…"

}  // namespace indexgen
