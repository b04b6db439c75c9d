// The value library's process-wide context: the status of the last value
// conversion and the last error, which the locale library also sets.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_CONTEXT_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_CONTEXT_H

#include <cstdint>

#include "sqlclient/values/sqlval_msgstate.h"

enum { SQLVAL_NO_CONTEXT = -406 };

struct ValueContext {
  int32_t value_status;  // the last value conversion's result
  int32_t last_error;    // the last locale or library error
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

#endif
