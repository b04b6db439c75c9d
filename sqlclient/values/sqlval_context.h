// The value library's process-wide context: the status of the last value
// conversion and the last error, which the locale library also sets.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_CONTEXT_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_CONTEXT_H

#include <cstdint>

#include "sqlclient/values/sqlval_msgstate.h"
#include "sqlclient/values/sqlval_namelists.h"

enum { SQLVAL_NO_CONTEXT = -406 };

struct LocaleConv;
struct SqlDateTime;

// The DATE text settings, loaded from DBDATE or GL_DATE.
struct DateSettings {
  char format[96];      // the locale-library format DATE text is written by
  int32_t loaded;       // 1 once loaded
  int32_t order[3];     // the fields in the text: 1 day, 2 month, 3 year
  int32_t era_kind;     // 0 none; 1 to 3 as the mask's era suffix says
  int32_t from_dbdate;  // 1 when DBDATE gave them
  int32_t gregorian;    // 1 when the client locale's calendar is Gregorian
};

struct ValueContext {
  int32_t value_status;       // the last value conversion's result
  int32_t last_error;         // the last locale or library error
  int32_t digit_buffer_size;  // the growable buffer of decimal digit strings
  char *digit_buffer;
  const char *dbmoney;        // DBMONEY; none (unset) by default
  const char *decimal_point;  // the client locale's decimal separator; none: "."
  const char *thousands_sep;  // the client locale's thousands separator; none: ","
  // The client locale's money rules; none: en_US.819's "$" before the value
  // and 2 fraction digits (the two fields below are read only with a symbol).
  const char *currency_symbol;
  int32_t currency_follows;  // the symbol follows the value
  int32_t frac_digits;       // the money fraction digits
  // The client locale's conventions once a locale mode is set up; the
  // numeric symbols then come from them, else from the fields above.
  const LocaleConv *conventions;
  int32_t strict_char;            // sqlval_set_strict_char's flag; 0
  int32_t escape_warning;         // an escape preceded an ordinary pattern character
  const char *dbdate;             // DBDATE; null when unset, read as "MDY4/"
  const char *gl_date;            // GL_DATE; null when unset
  const char *dbcentury;          // DBCENTURY; null when unset, read as "R"
  int32_t dbcentury_letter;       // DBCENTURY's letter once read, else 0
  const char *dbtime;             // DBTIME; null when unset
  const char *gl_datetime;        // GL_DATETIME; null when unset
  DateSettings date;              // loaded on first use from the settings above
  char dbdate_mask[16];           // DBDATE as a date mask once computed, else empty
  int64_t today_hour;             // the clock hour today_day was computed in
  int32_t today_day;              // today's day number
  uint32_t today_flags;           // bit 0: today is fixed
  const SqlDateTime *fixed_time;  // replaces the clock when set
  // The message files: none open and nothing read at start.
  MessageFileState messages;
  SqlvalNameLists name_lists;  // the day, month and era names; none loaded
};

// The context, created zero-filled on first use; null when memory runs out.
ValueContext *sqlval_context();
int sqlval_status();
int sqlval_set_status(int value);
int sqlval_last_error();
// Keeps `code` as the last error and returns it.
int sqlval_set_error(int code);
// Makes a character value too long for its target an error, and an escape
// before an ordinary pattern character one too.
void sqlval_set_strict_char(int flag);

#endif
