// The value library's process-wide context: the status of the last value
// conversion and the last error, which the locale library also sets.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_CONTEXT_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_CONTEXT_H

#include <cstdint>

#include "sqlclient/values/sqlval_msgstate.h"

enum { SQLVAL_NO_CONTEXT = -406 };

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
  int32_t strict_char;       // sqlval_set_strict_char's flag; 0
  int32_t escape_warning;    // an escape preceded an ordinary pattern character
  // The message files: none open and nothing read at start.
  MessageFileState messages;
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
