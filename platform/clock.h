#pragma once

// The system date, behind an interface so tests can fix it
// (tests/support/fixed_clock.h).
namespace talmo {

struct CalendarDate {
  int year = 1980;
  int month = 1;
  int day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarDate Today() = 0;
};

class SystemClock final : public Clock {
 public:
  CalendarDate Today() override;
};

}  // namespace talmo
