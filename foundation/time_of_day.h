// Reading a typed time of day such as 9:30, 17:05:20 or 5:05 PM.
#ifndef VORLA_FOUNDATION_TIME_OF_DAY_H
#define VORLA_FOUNDATION_TIME_OF_DAY_H

#include <cstdint>

#include "foundation/pstring.h"

// The form of the last time read: 2 with seconds, 3 without; with an AM or
// PM mark only the low bit of that (0 with seconds, 1 without). Cell entry
// makes the number-format family 0xa0 + 16 x form of it: stored in
// documents, do not renumber.
extern int16_t time_parse_form;

// Reads hours and minutes, optionally seconds and hundredths, as runs of
// digits joined by single ":" characters, optionally followed by an A or
// P mark (after at most one white-space character) (optionally with M, any case):
// P adds 12 to hours 1..11, A makes hour 12 0. Anything else refuses the
// text. On success writes the time of date_fields (missing fields 0) and
// time_parse_form and returns time_fields_check(); 0 for a refused text
// (date_fields then unchanged).
int time_of_day_parse(const LenString *text);

#endif
