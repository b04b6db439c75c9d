// DATETIME and INTERVAL text under a DBTIME-style format ("%Y-%m-%d
// %H:%M:%S", "%d %H", "%F3"): the qualifier a format spans, its rewrite
// into the locale library's format language, and the formatted readers and
// writers.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DTFORMAT_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DTFORMAT_H

#include <cstddef>

#include "sqlclient/values/sqlval_dtfields.h"

// The qualifier of a format's field directives (0 for none), or -1275 for
// a FRACTION digit outside 1 to 5.
int sqlval_format_qualifier(const char *format, SqlQualifier *q);
// The format rewritten for the locale library, for reading or writing
// (`writing` 1), into `out` (`size` bytes); -1275, -1276, or -1211 when it
// does not fit.
int sqlval_dbtime_rewrite(const char *format, int writing, char *out, size_t size);

// Datetimes, through the locale library's date and time routines. A null
// format means DBTIME, else GL_DATETIME, else the locale's own.
int sqlval_dt_from_formatted_text(const char *text, const char *format, SqlvalDtFields *value);
int sqlval_dt_to_formatted_text(const SqlvalDtFields *value, char *out, size_t size,
                                const char *format);
// Intervals, translated to and from the fixed form. A null format means
// DBTIME, else "%Y-%m-%d %H:%M:%S".
int sqlval_inv_from_formatted_text(const char *text, const char *format, SqlvalDtFields *value);
int sqlval_inv_to_formatted_text(const SqlvalDtFields *value, char *out, size_t size,
                                 const char *format);

#endif
