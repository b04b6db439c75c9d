// The native session: its connections, the database list, direct
// statements outside a connection and the status from sqlca.
#include "db/native_session.h"

#include <cstring>

#include "data/messages.h"
#include "db/db_backend.h"
#include "db/native_esql.h"
#include "foundation/chartables.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "sheet/user_hooks.h"
#include "sqlclient/assoc/oslib_wait.h"

namespace {

// Runs the native session: it starts the client, creates and owns connections, lists databases and
// executes statements outside a connection. Initialize comes first, as it records the address of
// sqlca and installs the wait poll. Failures detected here set a status code directly, while
// client results pass through StatusFromSqlca. That reads the shared sqlca, so it must follow a
// client call before another one overwrites the result.
Sqlca *sqlca_address = nullptr;

// While the client waits on a server that may be gone (a connect, a
// disconnect), the windows repaint and the interrupt key ends the wait.
int wait_poll() {
  user_hooks.repaint_exposed();
  return foundation_hooks.poll_interrupt() ? 1 : 0;
}

}  // namespace

// Connections hold a pointer to this session, so they are destroyed while it is still complete.
NativeDbSession::~NativeDbSession() { connections_.DestroyAll(); }

Sqlca *NativeDbSession::SqlcaAddress() { return sqlca_address; }

int NativeDbSession::MessageText(int code, char *buffer, int size) {
  return nesql_message_text(code, buffer, size);
}

int16_t NativeDbSession::StatusFromSqlca() {
  const char *text = DbSession::MessageText(MSG_PREFIX_BEFORE);
  // The prefix text is a format that takes the application's name; it is rebuilt for each status.
  format_text(prefix_, sizeof prefix_, text != nullptr ? text : "", AppName());
  const int16_t result = native_sqlca_status(&assembled_, prefix_, MessageHook(), nullptr);
  SetStatus(&assembled_);
  return result;
}

int16_t NativeDbSession::Initialize() {
  sqlca_address = nesql_sqlca();
  cli_set_wait_poll(wait_poll);
  return StatusFromSqlca();
}

DbConnection *NativeDbSession::NewConnection() {
  auto *connection = db_new<NativeDbConnection>(this);
  // Any failure here, whether of allocation or of Initialize, is reported as lack of memory.
  if (connection == nullptr || connection->Initialize() == -1) {
    db_destroy(connection);
    SetStatusCode(DB_ERR_NO_MEMORY);
    return nullptr;
  }
  // Only an initialized connection joins the list that the destructor later destroys.
  AddConnection(connection);
  return connection;
}

int16_t NativeDbSession::ListDatabases(int32_t *count, char ***names) {
  // 1 means the list was made, even if empty, and 0 means memory ran out. For -1 the reason is
  // still in sqlca, where the last line picks it up.
  int result = nesql_list_databases(count, names);
  if (result == 1) {
    SetStatusCode(0);
    return 0;
  }
  if (result == 0) {
    SetStatusCode(DB_ERR_NO_MEMORY);
    return -1;
  }
  return StatusFromSqlca();
}

int16_t NativeDbSession::ExecuteDirect(const char *sql) {
  // 1.
  size_t n = sql != nullptr ? std::strlen(sql) : 0;
  // The extra zeroed byte ends the string for strstr. Null SQL has length 0 and is treated as an
  // empty statement.
  auto *upper = static_cast<char *>(mem_alloc_zero_quiet(n + 1));
  if (upper == nullptr) {
    SetStatusCode(DB_ERR_NO_MEMORY);
    return -1;
  }
  for (size_t i = 0; i < n; ++i)
    upper[i] = static_cast<char>(UpperCaseTable[static_cast<unsigned char>(sql[i])]);
  bool creates = std::strstr(upper, "CREATE") != nullptr;
  bool drops = std::strstr(upper, "DROP") != nullptr;
  // The blank is part of the match. "database stores" is refused below, while "create database
  // stores" passes because CREATE is found too.
  bool database = std::strstr(upper, "DATABASE ") != nullptr;
  mem_free_and_null(&upper);
  // 2. Databases are opened through Connect only.
  if (database && !creates && !drops) {
    SetStatusCode(DB_ERR_NEEDS_CONNECTION);
    return -1;
  }
  // 3. and 4.
  nesql_execute_immediate(sql != nullptr ? sql : "");
  int16_t result = StatusFromSqlca();
  // A warning (1) also lets the follow-up statement run. The status and result were taken before
  // it, so they describe the caller's statement, while sqlca then holds the follow-up's outcome.
  if (result != -1 && creates) {
    const char *after = DbSession::MessageText(MSG_AFTER_CREATE);
    nesql_execute_immediate(after != nullptr ? after : "");
  }
  return result;
}
