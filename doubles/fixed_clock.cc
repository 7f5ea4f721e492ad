/*
 * Gives the stored time, the same until a test sets another.
 */
#include "doubles/fixed_clock.h"

namespace platform {

LocalTime FixedClock::now() {
  return time_;
}

}  // namespace platform
