/*
 * Holds the one context shared by the value library, made at first use and reached through
 * sqlval_context by the other functions here. If it can't be allocated, the readers return
 * SQLVAL_NO_CONTEXT, and the next call tries again.
 */
#include "sqlclient/values/sqlval_context.h"

#include "foundation/memory.h"

namespace {

ValueContext *value_context = nullptr;

}  // namespace

ValueContext *sqlval_context() {
  if (value_context == nullptr)
    value_context = static_cast<ValueContext *>(mem_alloc_zero_quiet(sizeof(ValueContext)));
  return value_context;
}

int sqlval_status() {
  ValueContext *context = sqlval_context();
  return context != nullptr ? context->value_status : SQLVAL_NO_CONTEXT;
}

int sqlval_set_status(int value) {
  ValueContext *context = sqlval_context();
  if (context == nullptr) return SQLVAL_NO_CONTEXT;
  context->value_status = value;
  return value;
}

int sqlval_last_error() {
  ValueContext *context = sqlval_context();
  return context != nullptr ? context->last_error : SQLVAL_NO_CONTEXT;
}

// Returns `code` even without a context, where sqlval_set_status returns SQLVAL_NO_CONTEXT
// instead.
int sqlval_set_error(int code) {
  ValueContext *context = sqlval_context();
  if (context != nullptr) context->last_error = code;
  return code;
}

void sqlval_set_strict_char(int flag) {
  ValueContext *context = sqlval_context();
  if (context != nullptr) context->strict_char = flag;
}
