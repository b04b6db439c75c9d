// What the calendar conversions share: the record steps every conversion
// takes and the Gregorian side of each.
#ifndef VORLA_LOCALE_CALENDAR_IMPL_H
#define VORLA_LOCALE_CALENDAR_IMPL_H

#include <cstdint>

#include "locale/calendar.h"

// Starts a conversion: `out` becomes `in` with the date words cleared (the
// hour kept). Returns the input as it was, since `out` may be `in`.
DateTimeRecord calendar_begin(const DateTimeRecord *in, DateTimeRecord *out);
// Refuses a date outside a conversion's range: clears all of `out`, -1.
int calendar_refuse(DateTimeRecord *out);
// The ordinal month, or the name index when the ordinal is -1; -1 when both
// are missing.
int32_t calendar_input_month(const DateTimeRecord *in);
// The Gregorian day count of a Gregorian record with month `month`.
int64_t calendar_gregorian_count(const DateTimeRecord *in, int32_t month);
// The weekday of a day count: (count + 1) mod 7, 1 January 1 being a Monday.
int calendar_weekday(int64_t count);
// Writes the Gregorian date of a day count into the date words of `out`.
void calendar_put_gregorian(int64_t count, DateTimeRecord *out);

#endif
