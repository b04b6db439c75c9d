// The system clock as local date and time fields.
#ifndef VORLA_PLATFORM_CLOCK_H
#define VORLA_PLATFORM_CLOCK_H

struct PlatformTime {
  int year;    // full year
  int month;   // 1..12
  int day;     // 1..31
  int hour;    // 0..23
  int minute;  // 0..59
  int second;  // 0..59: a leap second reads as the last ordinary one
};

// The local date and time in whole seconds; false when the clock cannot
// be read (`time` is then left as it was).
bool platform_local_time(PlatformTime *time);

// Pins the clock to a copy of `time`, so that what reads it sees a known
// moment (a test's, a replayed session's); null lets it run again.
void platform_clock_pin(const PlatformTime *time);

#endif
