/*
 * Builds an SQLSTATE, a native code and a message for a status kind and hands them to a DbStatus.
 * Diagnostics are asked of the driver manager; if it has none, the result is a success, while the
 * other kinds take their texts from the calling class's table through the message hook. The text
 * record lives on between calls, keeping the prefix and, after a success, the finished texts for
 * the next one.
 */
#include "db/odbc_status.h"

#include <cstring>

#include "data/messages.h"
#include "db/odbc_table.h"
#include "foundation/format_text.h"
#include "foundation/text_encoding.h"

namespace {

// Gives an empty string rather than null, so the callers can copy, compare and format the result
// without a test.
const char *message_text(DbMessageHook hook, uint16_t n) {
  const char *text = hook == nullptr ? nullptr : hook(n);
  return text == nullptr ? "" : text;
}

void set_text(char *dst, size_t size, const char *src) {
  std::strncpy(dst, src, size - 1);
  // strncpy adds no terminator when the source fills the space.
  dst[size - 1] = '\0';
}

// The detail message after the prefix, cut to the message buffer.
void set_detail(OdbcStatusText *text, DbMessageHook hook, uint16_t detail) {
  format_text(text->message, sizeof text->message, "%s%s", text->prefix,
              message_text(hook, detail));
}

const OdbcStatusRow &row_of(const OdbcStatusRow *table, int kind) {
  while (table->kind != -1 && table->kind != kind) table++;
  return *table;
}

// Kind 0: the driver manager's diagnostics. False when it has none.
bool take_diagnostics(OdbcStatusText *text, const OdbcHandles &h, DbMessageHook hook) {
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLRETURN result = odbc_functions.SQLError(
      h.environment, h.connection, h.statement, reinterpret_cast<SQLCHAR *>(text->sqlstate),
      &native, reinterpret_cast<SQLCHAR *>(text->message), sizeof text->message - 1, &length);
  if (result == SQL_NO_DATA_FOUND) return false;
  text->sqlstate[5] = '\0';
  text->message[sizeof text->message - 1] = '\0';
  // The conversion works in place and returns the new length, which is where the terminator goes.
  if (h.utf8) {
    text->message[utf8_to_codes(text->message, static_cast<long>(std::strlen(text->message)))] =
        '\0';
  }
  text->native_code = native;
  // A general error without a message would tell the user nothing, so the fixed detail text takes
  // its place, with native code -1.
  if (text->message[0] == '\0' &&
      std::strncmp(text->sqlstate, message_text(hook, MSG_STATE_GENERAL), 5) == 0) {
    set_detail(text, hook, MSG_DETAIL_GENERAL);
    text->native_code = -1;
  }
  return true;
}

}  // namespace

void odbc_build_status(OdbcStatusText *text, const OdbcHandles &handles, int kind,
                       const OdbcStatusRow *table, DbMessageHook hook, const char *app_name,
                       DbStatus *status) {
  // A success after a success, as each fetched row gives: its texts stand.
  if (kind == ODBC_STATUS_SUCCESS && text->holds_success) {
    status->Set(text->sqlstate, text->native_code, text->message);
    return;
  }
  text->holds_success = false;
  text->native_code = -1;
  text->message[0] = '\0';
  // Made on first use and then kept, so a later change of application name does not show. The
  // message text is itself the format that takes the name.
  if (text->prefix[0] == '\0') {
    format_text(text->prefix, sizeof text->prefix, message_text(hook, MSG_PREFIX), app_name);
  }
  // The flag is tested before the call because SQLError is a null pointer until the table has been
  // filled, for instance when no driver manager was found.
  bool diagnosed = kind == ODBC_STATUS_DIAGNOSTICS && odbc_functions.filled &&
                   take_diagnostics(text, handles, hook);
  // Takes in kind 0 without diagnostics as well as kind 1: asking for diagnostics after a call
  // that left none yields a success.
  if (!diagnosed && kind <= ODBC_STATUS_SUCCESS) {
    set_text(text->sqlstate, sizeof text->sqlstate, message_text(hook, MSG_STATE_SUCCESS));
    text->native_code = 0;
    set_detail(text, hook, MSG_DETAIL_SUCCESS);
    text->holds_success = true;
  } else if (!diagnosed) {
    const OdbcStatusRow &row = row_of(table, kind);
    set_text(text->sqlstate, sizeof text->sqlstate, message_text(hook, row.sqlstate_message));
    text->native_code = row.native_code;
    set_detail(text, hook, row.detail_message);
  }
  size_t length = std::strlen(text->message);
  // Removes one line break at the end, whether from the driver or from a message text.
  if (length > 0 && text->message[length - 1] == '\n') text->message[length - 1] = '\0';
  status->Set(text->sqlstate, text->native_code, text->message);
}
