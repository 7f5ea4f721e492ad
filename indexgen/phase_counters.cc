/*
 * Formats the counters of the building, reading, sorting and merging steps as short texts, each
 * starting with a blank so that it can follow a time stamp directly.
 */
#include "indexgen/phase_counters.h"

#include <algorithm>

#include "base/format.h"

namespace indexgen {

using base::decimal_text;

std::string building_counters(int ix, long free_bytes) {
  // Capped before the cast, since a long may be wider than the int that decimal_text is given
  // here.
  return " IX=" + decimal_text(ix) +
         ", Mem=" + decimal_text(static_cast<int>(std::min<long>(free_bytes, 2147483647L)));
}

std::string reading_counters(int ix) {
  return " IX=" + decimal_text(ix) + " ";
}

std::string run_sort_counters(int ss, int ns, int d, int ix, int jx, int kx) {
  std::string t = " SS=" + decimal_text(ss) + ",NS=" + decimal_text(ns) + ",D=" + decimal_text(d) +
                  ",IX=" + decimal_text(ix) + ",JX=" + decimal_text(jx);
  // Zero can stand for "no KX" because the sort's shifting loop only reports positions from 1 up.
  if (kx != 0) t += ",KX=" + decimal_text(kx);
  return t;
}

std::string exchange_counters(int ss, int ns, int ix) {
  return " SS=" + decimal_text(ss) + ", NS=" + decimal_text(ns) +
         ", DATA Exchange IX=" + decimal_text(ix);
}

std::string merge_counters(int ssl, int ix) {
  return " SSL=" + decimal_text(ssl) + ", Merge IX=" + decimal_text(ix);
}

}  // namespace indexgen
