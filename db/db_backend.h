// The database entry layer: the one current session and its back end (1
// native, 2 ODBC), the session's error texts, message hook and files, and
// the operations on the current connection. Every operation answers a
// 16-bit status: 0 success, 1 success with information, 100 no data,
// negative failure (-1 error, -2 invalid statement handle, -3 not offered
// by the back end); the reason is read with db_get_status.
#ifndef VORLA_DB_DB_BACKEND_H
#define VORLA_DB_DB_BACKEND_H

#include <cstddef>
#include <cstdint>

#include "db/db_fwd.h"

enum { DB_BACKEND_NONE = 0, DB_BACKEND_NATIVE = 1, DB_BACKEND_ODBC = 2 };

// Error codes of the layer: db_error_text maps code n to the SQLSTATE of
// message 4500 + n and the text of message 4550 + n.
enum {
  DB_ERR_SUCCESS = 0,
  DB_ERR_CONNECTION_OPEN = 1,
  DB_ERR_NO_CONNECTION = 2,
  DB_ERR_NEEDS_CONNECTION = 3,
  DB_ERR_NO_COLUMN = 4,
  DB_ERR_CURSOR_NAME = 5,
  DB_ERR_GENERAL = 6,
  DB_ERR_NO_MEMORY = 7,
  DB_ERR_CANCELLED = 8,
  DB_ERR_UNSUPPORTED = 9,
  DB_ERR_NOT_OFFERED = 10,
  DB_ERR_TIMED_OUT = 11,
  DB_ERR_TRUNCATED = 12,
  DB_ERR_NAME_IN_USE = 13,
  DB_ERR_STATEMENT_KIND = 14,
  DB_ERR_NUMBERED_TEXT = 15,
  DB_ERR_BAD_HANDLE = 16,
  DB_ERR_HAS_CURSOR = 18,
  DB_ERR_CALLBACK = 19,
  DB_ERR_CURSOR_IN_USE = 20,
  DB_ERR_CREDENTIALS_UNUSED = 21,
  DB_ERR_CONNECTION_LOST = 22,
};

struct DbEntryState {
  DbSession *session;
  uint8_t backend;  // DB_BACKEND_...
  int16_t last_status;
  int32_t warning_switch;    // report a status 1 of the command as an error
  int32_t not_found_switch;  // report a status 100 of the command as an error
};

extern DbEntryState db_entry;

// Session and back end

// Makes the session of back end 1 or 2 (-1 for any other); a failing
// set-up leaves its text in `error` and no session.
int16_t db_create_session(int type, char *error, size_t size);
// Replaces the back end: refused with code 1 while a connection of the
// current one is connected; asking for the current one again is 0.
int16_t db_select_backend(int type, char *error, size_t size);
// Disconnects, destroys the session and selects no back end; 0.
int16_t db_close_session();
int db_backend_type();
// The status of an error code, in one record refilled on each call.
DbStatus *db_error_text(int16_t code);
// Core message n in the database client's character set, in a shared
// buffer: the session's message hook.
const char *db_message_text_hook(uint16_t n);
// A new file over the stream layer: the session's file factory.
DbFile *db_new_file();

// Connections

int16_t db_disconnect_current();
// Marks the current connection lost when `native_code` says its server is
// gone (the connection broke, or reconnecting failed).
void db_note_lost(int32_t native_code);
// Whether the current connection is lost: then code 22 is set.
bool db_connection_lost();
// As db_disconnect_current; then every statement handle is freed.
int16_t db_disconnect();
int16_t db_connect(const char *data_source, const char *user, const char *password,
                   int16_t exclusive);
int16_t db_driver_connect(const char *connection_string, int16_t prompt);
int16_t db_monitor_enabled(int16_t *flag);
int16_t db_enable_monitor(int16_t flag);
int16_t db_set_monitor_callback(DbMonitorCallback callback, void *user_data);
int16_t db_get_info(uint16_t type, void *buf, size_t size, int32_t *kind);
int16_t db_get_option(uint16_t option, void *buf, size_t size, int32_t *kind);
int16_t db_get_db_info(int16_t code, void *buf, size_t size, int32_t *kind);
int16_t db_set_option(uint16_t option, const void *value, size_t size, int32_t kind);
int16_t db_set_log_flags(int16_t code, int16_t *flags, size_t size, int32_t kind);
int16_t db_transaction(int16_t op);
// 0, or 1 when cut to size-1 characters; -1 with code 7 when none.
int16_t db_connection_string(char *buf, size_t size);
int16_t db_list_databases(int32_t *count, char ***names);
int16_t db_execute_direct(const char *sql);
int16_t db_numbered_text(uint8_t n, char *buf, size_t size);
int16_t db_outer_join_text(const char *left, const char *right, const char *condition,
                           char **from_text, char **where_text);

// Status

// Builds the code's status and sets it on the handle's cursor, else the
// current connection, else the session (each passing it upward).
int16_t db_set_error(DbStmtHandle *handle, int16_t code);
int16_t db_get_status(DbStmtHandle *handle, char *sqlstate, int32_t *native_code, char *message,
                      size_t size);
int32_t db_native_code(DbStmtHandle *handle);

// Native back end only: under ODBC code 10 and -3.
int16_t db_native_message(int32_t number, char *buf, size_t size);
int16_t db_last_serial(int32_t *out);
int16_t db_last_rowid(int32_t *out);
int16_t db_first_warning(int16_t *index, char *buf, size_t size);
int16_t db_warning_name(int16_t index, char *buf, size_t size);

// Helpers

// Line ends LF and CR-LF become CR; the new length.
size_t db_fix_text(char *buf, size_t size);
// Copies at most room-1 characters and advances; 1 when all fitted.
int db_append_text(char **cursor, size_t *room, const char *text);

#endif
