// A clock that tests set (a test double: the doubles library holds it).
#pragma once

#include "platform/clock.h"

namespace platform {

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime t = {}) : time_(t) {}
  void set(LocalTime t) { time_ = t; }
  LocalTime now() override;

 private:
  LocalTime time_;
};

}  // namespace platform
