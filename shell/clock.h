// The system clock as date and time fields.
#ifndef VORLA_SHELL_CLOCK_H
#define VORLA_SHELL_CLOCK_H

// Fills date_fields (foundation/datetime.h) with the local date and time:
// full year, month 1..12, day, hour, minute, second; hundredths 0. No
// failure is reported: a clock that cannot be read leaves the fields.
void read_clock();

#endif
