/*
 * Keeps at most one database session in db_entry and forwards each operation to that session or
 * its current connection. A back end is selected first, which makes and initialises the session;
 * then a connection is made, and it becomes current only once its connect call has not failed.
 * Operations that need a connection answer -1 with code 2 when there is none. Several entry points
 * convert text between the program's character set and the database client's, working on private
 * copies on the way in and in the caller's buffer on the way out. Statement handles are freed
 * before the session that their cursors belong to.
 */
#include "db/db_backend.h"

#include <cstring>

#include "data/messages.h"
#include "db/db_hooks.h"
#include "db/db_stmt.h"
#include "db/db_stream_file.h"
#include "db/native_session.h"
#include "db/odbc_session.h"
#include "foundation/chartables.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"

DbEntryState db_entry = {};

namespace {

// The status db_error_text fills; made on first use.
DbStatus *error_record = nullptr;

// strncpy leaves a cut text without an end, so the last byte is always set here; a null source
// gives "", and size 0 writes nothing.
void copy_text(char *dst, size_t size, const char *src) {
  if (size == 0) return;
  std::strncpy(dst, src == nullptr ? "" : src, size - 1);
  dst[size - 1] = '\0';
}

// The runtime application name when one is set, else "VorlaPro".
void app_name(char *out, size_t size) {
  const LenString *name = db_hooks.runtime_app_name();
  if (name == nullptr || name[0] == 0) {
    copy_text(out, size, "VorlaPro");
    return;
  }
  // The name carries its length in the first byte and has no terminator, so it is cut to size-1
  // and ended by hand.
  size_t n = name[0] < size ? name[0] : size - 1;
  std::memcpy(out, name + 1, n);
  out[n] = '\0';
}

// Null means either no session or a session without a current connection; callers see no
// difference.
DbConnection *current_connection() {
  return db_entry.session == nullptr ? nullptr : db_entry.session->CurrentConnection();
}

// The current connection, or null with code 2.
DbConnection *connection_or_error() {
  DbConnection *c = current_connection();
  if (c == nullptr) db_set_error(nullptr, DB_ERR_NO_CONNECTION);
  return c;
}

// A copy of the text in the database client's character set ("" for
// null); null when out of memory.
char *db_copy(const char *text) {
  char *copy = db_strdup(text == nullptr ? "" : text);
  if (copy != nullptr) xlat_cstr_to_db(copy);
  return copy;
}

}  // namespace

// Returns null when the record cannot be allocated. The record is shared, so a status that must
// outlast the next call has to be copied. Example: code 2 takes its state from message 4502 and
// its text from message 4552.
DbStatus *db_error_text(int16_t code) {
  if (error_record == nullptr) error_record = db_new<DbStatus>();
  if (error_record == nullptr) return nullptr;
  // Code 17 lies inside the range but has no constant, so it is reported as the general error,
  // like a code outside the range.
  if (code < 0 || code > DB_ERR_CONNECTION_LOST || code == 17) code = DB_ERR_GENERAL;
  char state[8];
  copy_text(state, sizeof state, msg_cstr(MSG_STATE_SUCCESS + code));
  // An SQLSTATE has five characters; anything the message holds beyond them is dropped.
  state[5] = '\0';
  uint16_t text = MSG_TEXT_SUCCESS + code;
  if (code == DB_ERR_NOT_OFFERED && db_entry.backend == DB_BACKEND_NATIVE) {
    text = MSG_NATIVE_NOT_OFFERED;
  }
  char name[256], format[256], message[256];
  app_name(name, sizeof name);
  copy_text(format, sizeof format, msg_cstr(text));
  format_text(message, sizeof message, format, name);
  // Converted only after formatting, so the application name inside the message is converted as
  // well.
  xlat_cstr_to_db(state);
  xlat_cstr_to_db(message);
  error_record->Set(state, 0, message);
  return error_record;
}

// The next call overwrites the returned text, and a message longer than 511 characters is cut.
const char *db_message_text_hook(uint16_t n) {
  static char text[512];
  copy_text(text, sizeof text, msg_cstr(n));
  xlat_cstr_to_db(text);
  return text;
}

DbFile *db_new_file() { return db_new<DbStreamFile>(); }

int db_backend_type() { return db_entry.backend; }

// The old session goes first, so a failure here leaves no session at all. db_entry.backend is not
// touched; db_select_backend sets it once this has succeeded.
int16_t db_create_session(int type, char *error, size_t size) {
  if (db_entry.session != nullptr) {
    if (db_entry.session->AnyConnected()) db_disconnect_current();
    // The handles' cursors go with the session's connections.
    db_stmt_free_all();
    db_destroy(db_entry.session);
    db_entry.session = nullptr;
  }
  DbSession *session = nullptr;
  if (type == DB_BACKEND_NATIVE)
    session = db_new<NativeDbSession>();
  else if (type == DB_BACKEND_ODBC)
    session = db_new<OdbcSession>();
  if (session == nullptr) return -1;
  char name[256];
  app_name(name, sizeof name);
  // Name, callbacks and file factory are set before Initialize, so they are in place if the set-up
  // reports an error.
  session->SetAppName(name);
  session->SetErrorTextCallback(db_error_text);
  session->SetMessageHook(db_message_text_hook);
  session->SetFileFactory(db_new_file);
  int16_t result = session->Initialize();
  if (result < 0) {
    DbStatus status;
    // The status lives in the session, so its text has to be taken before the session is
    // destroyed.
    session->CopyStatus(&status);
    if (error != nullptr && size > 0) status.GetMessage(error, size);
    db_destroy(session);
    return result;
  }
  db_entry.session = session;
  return result;
}

// A type other than 1 or 2 still closes the old session before the answer -1, leaving no back end
// selected.
int16_t db_select_backend(int type, char *error, size_t size) {
  if (db_entry.backend != DB_BACKEND_NONE && db_entry.session != nullptr &&
      db_entry.session->AnyConnected()) {
    db_set_error(nullptr, DB_ERR_CONNECTION_OPEN);
    return -1;
  }
  if (type == db_entry.backend && type != DB_BACKEND_NONE) return 0;
  db_close_session();
  if (type != DB_BACKEND_NATIVE && type != DB_BACKEND_ODBC) return -1;
  int16_t result = db_create_session(type, error, size);
  if (error != nullptr && size > 0) db_fix_text(error, size);
  if (result >= 0) db_entry.backend = static_cast<uint8_t>(type);
  return result;
}

int16_t db_close_session() {
  db_disconnect();
  // A connection that would not disconnect still goes with the session,
  // and its cursors with it.
  db_stmt_free_all();
  db_destroy(db_entry.session);
  db_entry.session = nullptr;
  db_entry.backend = DB_BACKEND_NONE;
  return 0;
}

int16_t db_disconnect_current() {
  DbConnection *c = current_connection();
  if (c == nullptr) return 0;
  int16_t result = c->Disconnect();
  // Destroying the connection also unlinks it from the session, so none is current afterwards.
  // After a failed disconnect it stays current and can be tried again.
  if (result >= 0) db_destroy(c);
  return result;
}

void db_note_lost(int32_t native_code) {
  // The client's codes for a connection broken or not to be made again.
  static const int32_t lost_codes[] = {-908, -25580, -25582};
  DbConnection *c = current_connection();
  if (c == nullptr) return;
  for (int32_t code : lost_codes)
    if (native_code == code) c->MarkLost();
}

bool db_connection_lost() {
  DbConnection *c = current_connection();
  if (c == nullptr || !c->IsLost()) return false;
  db_set_error(nullptr, DB_ERR_CONNECTION_LOST);
  return true;
}

// With no connection the result is 0, so the handles are freed then too; a failed disconnect keeps
// them, because their connection is still there.
int16_t db_disconnect() {
  int16_t result = db_disconnect_current();
  if (result >= 0) db_stmt_free_all();
  return result;
}

namespace {

// Allows one current connection at a time. On success the new connection is not yet selected: the
// caller must pass it to `connected`, which either selects or destroys it.
int16_t connect_with(DbConnection **made) {
  if (db_entry.session == nullptr) return -1;
  if (current_connection() != nullptr) {
    db_set_error(nullptr, DB_ERR_CONNECTION_OPEN);
    return -1;
  }
  // A session that makes no connection has said why.
  *made = db_entry.session->NewConnection();
  return *made != nullptr ? 0 : -1;
}

// Only -1 destroys the connection; any other result, such as 1 for success with information, makes
// it current. The reason for a failure outlives the connection, which hands its statuses up to the
// session.
int16_t connected(DbConnection *c, int16_t result) {
  if (result == -1)
    db_destroy(c);
  else
    db_entry.session->SelectConnection(c->Id());
  return result;
}

}  // namespace

int16_t db_connect(const char *data_source, const char *user, const char *password,
                   int16_t exclusive) {
  DbConnection *c = nullptr;
  if (connect_with(&c) != 0) return -1;
  char *texts[3] = {db_copy(data_source), db_copy(user), db_copy(password)};
  // Stays -1 when a copy could not be made, so `connected` then destroys the new connection.
  int16_t result = -1;
  if (texts[0] && texts[1] && texts[2]) {
    result = c->Connect(texts[0], texts[1], texts[2], exclusive);
  } else {
    c->SetStatusCode(DB_ERR_NO_MEMORY);
  }
  // The password copy is zeroed while its block is still held, before the loop frees all three.
  if (texts[2] != nullptr) std::memset(texts[2], 0, std::strlen(texts[2]));
  for (char *&text : texts) mem_free_and_null(&text);
  return connected(c, result);
}

int16_t db_driver_connect(const char *connection_string, int16_t prompt) {
  DbConnection *c = nullptr;
  if (connect_with(&c) != 0) return -1;
  char *text = db_copy(connection_string);
  int16_t result = -1;
  if (text != nullptr) {
    result = c->DriverConnect(text, prompt);
    // A connection string can contain a password, so the whole copy is zeroed before it is freed.
    std::memset(text, 0, std::strlen(text));
  } else {
    c->SetStatusCode(DB_ERR_NO_MEMORY);
  }
  mem_free_and_null(&text);
  return connected(c, result);
}

int16_t db_monitor_enabled(int16_t *flag) {
  DbConnection *c = connection_or_error();
  if (c == nullptr) return -1;
  *flag = c->MonitorEnabled();
  return 0;
}

int16_t db_enable_monitor(int16_t flag) {
  DbConnection *c = connection_or_error();
  if (c == nullptr) return -1;
  c->EnableMonitor(flag);
  return 0;
}

int16_t db_set_monitor_callback(DbMonitorCallback callback, void *user_data) {
  DbConnection *c = connection_or_error();
  return c == nullptr ? -1 : c->SetMonitorCallback(callback, user_data);
}

int16_t db_get_info(uint16_t type, void *buf, size_t size, int32_t *kind) {
  DbConnection *c = connection_or_error();
  if (c == nullptr) return -1;
  int16_t result = c->GetInfo(type, buf, size, kind);
  // Only kind 1 is text; converting the bytes of a number would change its value. The end is
  // forced first so that the conversion stops inside the buffer.
  if (result >= 0 && *kind == 1 && size > 0) {
    static_cast<char *>(buf)[size - 1] = '\0';
    xlat_cstr_from_db(static_cast<char *>(buf));
  }
  return result;
}

int16_t db_get_option(uint16_t option, void *buf, size_t size, int32_t *kind) {
  DbConnection *c = connection_or_error();
  if (c == nullptr) return -1;
  int16_t result = c->GetOption(option, buf, size, kind);
  // Text is ended and converted as in db_get_info; numbers pass unchanged.
  if (result >= 0 && *kind == 1 && size > 0) {
    static_cast<char *>(buf)[size - 1] = '\0';
    xlat_cstr_from_db(static_cast<char *>(buf));
  }
  return result;
}

int16_t db_get_db_info(int16_t code, void *buf, size_t size, int32_t *kind) {
  // These two codes are answered from the entry state and need a session but no connection. The
  // answer is a 16-bit number, hence the two bytes of room and kind 2; code 1 under ODBC gives 2.
  if (code == 6 || code == 1) {
    if (size < 2 || db_entry.session == nullptr) return -1;
    int16_t answer = code == 1 ? static_cast<int16_t>(db_entry.backend)
                               : static_cast<int16_t>(db_entry.session->ConnectedCount());
    std::memcpy(buf, &answer, sizeof answer);
    *kind = 2;
    return 0;
  }
  DbConnection *c = connection_or_error();
  return c == nullptr ? -1 : c->GetDbInfo(code, buf, size, kind);
}

int16_t db_set_option(uint16_t option, const void *value, size_t size, int32_t kind) {
  DbConnection *c = connection_or_error();
  if (c == nullptr) return -1;
  // Values that are not text go through as they are; text is converted in a copy, so the caller's
  // value stays unchanged.
  if (kind != 1) return c->SetOption(option, value, size, kind);
  char *text = db_copy(static_cast<const char *>(value));
  // The comma discards what SetStatusCode returns, so the answer is -1.
  if (text == nullptr) return c->SetStatusCode(DB_ERR_NO_MEMORY), -1;
  int16_t result = c->SetOption(option, text, size, kind);
  mem_free_and_null(&text);
  return result;
}

// Code 5 is the only one offered, and others get -3 even without a connection. Size and kind are
// ignored.
int16_t db_set_log_flags(int16_t code, int16_t *flags, size_t, int32_t) {
  if (code != 5) return -3;
  DbConnection *c = connection_or_error();
  return c == nullptr ? -1 : c->SetLogFlags(*flags);
}

int16_t db_transaction(int16_t op) {
  DbConnection *c = connection_or_error();
  return c == nullptr ? -1 : c->Transaction(op);
}

int16_t db_connection_string(char *buf, size_t size) {
  DbConnection *c = connection_or_error();
  if (c == nullptr) return -1;
  char *text = c->ConnectionString();
  if (text == nullptr) {
    c->SetStatusCode(DB_ERR_NO_MEMORY);
    return -1;
  }
  xlat_cstr_from_db(text);
  // The terminator needs a byte too: 10 characters in a buffer of 10 give 1, and 9 of them are
  // kept.
  int16_t result = std::strlen(text) >= size ? 1 : 0;
  copy_text(buf, size, text);
  mem_free_and_null(&text);
  return result;
}

// Needs a session only, so names can be listed before anything is connected.
int16_t db_list_databases(int32_t *count, char ***names) {
  if (db_entry.session == nullptr) return -1;
  return db_entry.session->ListDatabases(count, names);
}

int16_t db_execute_direct(const char *sql) {
  return db_entry.session == nullptr ? -1 : db_entry.session->ExecuteDirect(sql);
}

int16_t db_numbered_text(uint8_t n, char *buf, size_t size) {
  DbConnection *c = connection_or_error();
  if (c == nullptr) return -1;
  int16_t result = c->NumberedText(n, buf, size);
  if (result >= 0) db_fix_text(buf, size);
  return result;
}

// Without a connection both output pointers are left as they were, so there is nothing to free
// after that -1.
int16_t db_outer_join_text(const char *left, const char *right, const char *condition,
                           char **from_text, char **where_text) {
  DbConnection *c = connection_or_error();
  return c == nullptr ? -1 : c->OuterJoinText(left, right, condition, from_text, where_text);
}

// Works in place, since the write position never passes the read position. "a", CR, LF, "b", LF
// becomes "a", CR, "b", CR, and the result is 4; a lone CR stays.
size_t db_fix_text(char *buf, size_t size) {
  size_t length = strnlen(buf, size);
  size_t out = 0;
  for (size_t i = 0; i < length; i++) {
    if (buf[i] == '\r' && i + 1 < length && buf[i + 1] == '\n') continue;
    buf[out++] = buf[i] == '\n' ? '\r' : buf[i];
  }
  // A text that fills the buffer and did not shrink gets no terminator, so the returned length is
  // what counts.
  if (out < size) buf[out] = '\0';
  return out;
}

// `room` counts the terminator, so it never falls below 1 once it was above 0. With room 6,
// "abcdefg" stores "abcde", leaves room 1 and answers 0. The cursor stops on the terminator, which
// the next append overwrites.
int db_append_text(char **cursor, size_t *room, const char *text) {
  if (*room == 0) return 0;
  size_t length = std::strlen(text);
  size_t n = length < *room - 1 ? length : *room - 1;
  std::memcpy(*cursor, text, n);
  *cursor += n;
  *room -= n;
  **cursor = '\0';
  return n == length;
}
