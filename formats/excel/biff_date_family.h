// The date and time formats of Excel workbooks as the date and time
// families of our number formats.
#ifndef VORLA_FORMATS_EXCEL_BIFF_DATE_FAMILY_H
#define VORLA_FORMATS_EXCEL_BIFF_DATE_FAMILY_H

#include <cstdint>

#include "foundation/pstring.h"

// The family (0x50 to 0xd0, 0xf0) that shows what the Excel format text
// `format` shows of a date or time: a date with a time, a time of day
// (with seconds, with AM/PM), a whole date (numeric, with the month's
// abbreviation, with names written out), day and month, or month and
// year. 0 when the text shows no such thing (no date, elapsed time,
// minutes without hours, a weekday alone): the picture is kept.
uint16_t biff_date_family(const LenString *format);

#endif
