// The native connection's life: connecting by name or by connection
// string, opening the database and choosing the server's kind, the
// message prefix, and disconnecting.
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "db/db_backend.h"
#include "db/db_native_support.h"
#include "db/native_cursor.h"
#include "db/native_dialect.h"
#include "db/native_esql.h"
#include "db/native_session.h"
#include "db/odbc_connection.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"

namespace {

// The last connection-string keyword whose value goes to the credentials hook.
constexpr uint16_t kLastCredentialKey = 4856;

enum { BAD_FORMAT = -354, NOT_FOUND_THERE = -554, KEY_SIZE = 64 };

bool retry_elsewhere(int code) { return code == BAD_FORMAT || code == NOT_FOUND_THERE; }

bool has_text(const char *text) { return text != nullptr && text[0] != '\0'; }

// A statement text the module refused for its length.
bool text_refused(int code) { return code == -1 && sqlca.sqlcode == NESQL_TEXT_TOO_LONG; }

}  // namespace

NativeDbConnection::NativeDbConnection(DbSession *session) : DbConnection(session) {}

NativeDbConnection::~NativeDbConnection() {
  if (connected_) Disconnect();
  db_credentials_hook(nullptr, nullptr, nullptr, 0);
  cursors_.DestroyAll();
  db_destroy(kind_);
  mem_free_and_null(&database_);
  mem_free_and_null(&full_name_);
  mem_free_and_null(&server_);
  native_text_set_close(&texts_);
}

int16_t NativeDbConnection::Fail(int16_t code, int16_t result) {
  SetStatusCode(code);
  return result;
}

DbCursor *NativeDbConnection::NewCursor() {
  auto *cursor = db_new<NativeDbCursor>(this, monitor_, native_server_ops());
  if (cursor == nullptr || cursor->Initialize() != 0 || !AddCursor(cursor)) {
    db_destroy(cursor);
    Fail(DB_ERR_NO_MEMORY, -1);
    return nullptr;
  }
  cursor->SetTextSet(&texts_);
  Fail(DB_ERR_SUCCESS, 0);
  return cursor;
}

const char *NativeDbConnection::CopyText(uint16_t number, char *buf, size_t size) const {
  const char *text = MessageText(number);
  format_text(buf, size, "%s", text != nullptr ? text : "");
  return buf;
}

const char *NativeDbConnection::Prefix() {
  if (prefix_built_) return prefix_;
  char frame[NATIVE_TEXT_SIZE];
  if (connected_ && kind_ != nullptr) {
    CopyText(MSG_PREFIX_CONNECTED, frame, sizeof frame);
    format_text(prefix_, sizeof prefix_, frame, kind_->Label(), database_);
    prefix_built_ = 1;
  } else {
    CopyText(MSG_PREFIX_BEFORE, frame, sizeof frame);
    format_text(prefix_, sizeof prefix_, frame, session_->AppName());
  }
  return prefix_;
}

int16_t NativeDbConnection::StatusFromSqlca(DbReporter *object) {
  const int16_t result = native_sqlca_status(&assembled_, Prefix(), MessageHook(), &texts_);
  object->SetStatus(&assembled_);
  return result;
}

// The kept text never shows the password.
int16_t NativeDbConnection::KeepConnectionString(const char *text) {
  char key[KEY_SIZE];
  char *kept = odbc_mask_password(text, CopyText(MSG_KEY_PASSWORD, key, sizeof key));
  if (kept == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  mem_free_and_null(&connection_string_);
  connection_string_ = kept;
  return 0;
}

int16_t NativeDbConnection::Connect(const char *data_source, const char *user, const char *password,
                                    int16_t exclusive) {
  if (connected_) return Fail(DB_ERR_CONNECTION_OPEN, -1);
  // The client connects as the program's own user: one given here would
  // not be the one connected.
  if (has_text(user) || has_text(password)) return Fail(DB_ERR_CREDENTIALS_UNUSED, -1);
  const char *parts[3] = {data_source != nullptr ? data_source : "", user, password};
  const uint16_t keys[3] = {MSG_KEY_DATA_SOURCE, MSG_KEY_USER, MSG_KEY_PASSWORD};
  size_t size = 3 * KEY_SIZE + 3;
  for (const char *part : parts) size += part != nullptr ? std::strlen(part) : 0;
  auto *text = static_cast<char *>(mem_alloc_zero_quiet(size));
  if (text == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
  // Keyword and part for each part given, joined by semicolons as the
  // ODBC connection's are.
  size_t used = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && (parts[i] == nullptr || parts[i][0] == '\0')) continue;
    char key[KEY_SIZE];
    used += static_cast<size_t>(format_text(text + used, size - used, "%s%s%s", i ? ";" : "",
                                            CopyText(keys[i], key, sizeof key), parts[i]));
  }
  int16_t kept = KeepConnectionString(text);
  mem_free_and_null(&text);
  if (kept != 0) return kept;
  db_credentials_hook(user, password, nullptr, 0);
  return OpenDatabase(parts[0], exclusive);
}

const char *NativeDbConnection::ConnectionStringValue(const char *string, uint16_t keyword) {
  char key[KEY_SIZE];
  CopyText(keyword, key, sizeof key);
  format_text(work_, sizeof work_, "%s", string != nullptr ? string : "");
  int n = static_cast<int>(std::strlen(key));
  if (n == 0) return "";
  for (char *at = work_; *at != '\0'; ++at) {
    // Keywords start the string or follow a ';': "DSN=" inside a password
    // is part of the password.
    if ((at != work_ && at[-1] != ';') || str_compare_nocase_n(at, key, n) != 0) continue;
    char *value = at + n;
    if (char *end = std::strchr(value, ';'); end != nullptr) *end = '\0';
    return value;
  }
  return "";
}

int16_t NativeDbConnection::DriverConnect(const char *connection_string, int16_t) {
  if (connected_) return Fail(DB_ERR_CONNECTION_OPEN, -1);
  const char *given = connection_string != nullptr ? connection_string : "";
  if (KeepConnectionString(given) != 0) return -1;
  // The credentials and further values, each kept apart.
  char values[kLastCredentialKey - MSG_KEY_USER + 2][NATIVE_TEXT_SIZE];
  const char *pointers[kLastCredentialKey - MSG_KEY_USER + 2];
  int count = 0;
  for (uint16_t key = MSG_KEY_USER; key <= kLastCredentialKey + 1; ++key, ++count) {
    uint16_t number = key <= kLastCredentialKey ? key : uint16_t{MSG_KEY_DATABASE};
    format_text(values[count], sizeof values[count], "%s", ConnectionStringValue(given, number));
    pointers[count] = values[count];
  }
  if (has_text(pointers[0]) || has_text(pointers[1])) return Fail(DB_ERR_CREDENTIALS_UNUSED, -1);
  db_credentials_hook(pointers[0], pointers[1], pointers + 2, count - 2);
  char name[NATIVE_TEXT_SIZE];
  format_text(name, sizeof name, "%s", ConnectionStringValue(given, MSG_KEY_DATA_SOURCE));
  return OpenDatabase(name[0] != '\0' ? name : given, 0);
}

int16_t NativeDbConnection::ParseName(const char *name) {
  mem_free_and_null(&database_);
  mem_free_and_null(&full_name_);
  mem_free_and_null(&server_);
  char separator[KEY_SIZE];
  CopyText(MSG_SERVER_SEPARATOR, separator, sizeof separator);
  const char *at = separator[0] != '\0' ? std::strchr(name, separator[0]) : nullptr;
  full_name_ = db_strdup(name);
  database_ = db_strdup(name);
  if (at != nullptr) {
    server_ = db_strdup(at + 1);
    if (database_ != nullptr) database_[at - name] = '\0';
  }
  if (full_name_ == nullptr || database_ == nullptr || (at != nullptr && server_ == nullptr))
    return Fail(DB_ERR_NO_MEMORY, -1);
  return 0;
}

// 4. A name with a server part that the server did not take is tried as
// a reference to that server.
int16_t NativeDbConnection::OpenWithRetry(const char *name, int16_t exclusive) {
  int code = nesql_open_database(name, exclusive);
  if (!retry_elsewhere(code) || server_ == nullptr) return text_refused(code) ? -1 : 0;
  char frame[NATIVE_TEXT_SIZE];
  char reference[NATIVE_TEXT_SIZE + 1];
  CopyText(MSG_SERVER_REFERENCE, frame, sizeof frame);
  // One byte more than a text may have, so that a cut one shows.
  if (format_text(reference, sizeof reference, frame, server_, database_) >= NATIVE_TEXT_SIZE)
    return -1;
  // A server that is named but cannot be reached fails: the database
  // alone would open on the default server.
  code = nesql_open_database(reference, exclusive);
  return text_refused(code) ? -1 : 0;
}

// Its callers have refused an open connection and kept the connection
// string.
int16_t NativeDbConnection::OpenDatabase(const char *name, int16_t exclusive) {
  // 1. to 3.
  if (ParseName(name) != 0) return -1;
  // 4.
  if (OpenWithRetry(name, exclusive) != 0) return Fail(DB_ERR_TRUNCATED, -1);
  // 5.
  Sqlca opened = sqlca;
  int16_t result = StatusFromSqlca();
  if (result == 1) result = 0;
  // 6. The sheet's texts travel in the client locale's code set.
  if (result == 0 && native_text_set_open(&texts_) != 0) {
    nesql_close_database();
    result = Fail(DB_ERR_GENERAL, -1);
  }
  if (result == 0) {
    result = select_database_class(&kind_, this, native_server_ops());
    if (result >= 0) {
      catalog_ = kind_->Catalog();
      monitor_ = kind_->Monitor();
      connected_ = 1;
      prefix_built_ = 0;
      SetStatusCode(DB_ERR_SUCCESS);
    }
  }
  // 7. sqlca tells of the database statement, not of the probe.
  sqlca = opened;
  return result;
}

int16_t NativeDbConnection::Disconnect() {
  int16_t result = 0;
  if (lost_) {
    // Nothing more goes to a server that is gone: the client lets its
    // connection go.
    nesql_end_connection();
  } else {
    // 1.
    nesql_close_database();
    // 2.
    if (std::getenv("KQTRECON") != nullptr) {
      if (!connected_) return 0;
      nesql_end_connection();
    } else {
      // 3. An open transaction keeps the connection.
      result = StatusFromSqlca();
      if (result < 0) {
        char state[8] = {}, open_state[KEY_SIZE];
        assembled_.GetSqlState(state, 5);
        CopyText(MSG_STATE_TRANSACTION, open_state, sizeof open_state);
        if (std::strncmp(state, open_state, 5) == 0) return result;
        result = 1;
      }
    }
  }
  // 4.
  cursors_.DestroyAll();
  native_text_set_close(&texts_);
  connected_ = 0;
  prefix_built_ = 0;
  db_destroy(kind_);
  kind_ = nullptr;
  catalog_ = nullptr;
  monitor_ = nullptr;
  return result;
}
