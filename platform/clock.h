// The system clock: today's date and the time of day. SystemClock reads the
// local time; a clock that tests set is among the test doubles
// (doubles/fixed_clock.h).
#pragma once

namespace platform {

struct LocalTime {
  int year = 0;
  int month = 0;  // 1–12
  int day = 0;    // 1–31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
};

class SystemClock : public Clock {
 public:
  LocalTime now() override;
};

}  // namespace platform
