#pragma once

#include "platform/clock.h"

// A clock that always tells the same date, so that what is made with
// today's date in it (a dBase table's date of last update) comes out the
// same whichever day the tests, fuzzers and benchmarks run.
namespace talmo {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(CalendarDate date) : date_(date) {}
  CalendarDate Today() override { return date_; }

 private:
  CalendarDate date_;
};

}  // namespace talmo
