/*
 * Sets up and takes down the ODBC environment on which the session's connections depend, and lists
 * the data sources known to the driver manager. Initialize must succeed first, because it fills
 * the shared function table through which the other calls go. Failures found here are reported by
 * kinds from a local table, those of the driver manager by its diagnostics for the environment
 * handle.
 */
#include "db/odbc_session.h"

#include <cstring>

#include "db/odbc_connection.h"
#include "db/odbc_table.h"

namespace {

enum {
  KIND_NO_MEMORY = 2,
  KIND_NOT_OFFERED = 3,
  KIND_NO_DRIVER_MANAGER = 4,
};

const OdbcStatusRow session_statuses[] = {
    {KIND_NO_MEMORY, 4506, 4803, -1},
    {KIND_NOT_OFFERED, 4506, 4824, -1},
    {KIND_NO_DRIVER_MANAGER, 4506, 4825, -1},
    {-1, 4506, 4802, -1},
};

// Frees the first `count` names and the array.
void free_names(char **names, int32_t count) {
  for (int32_t i = 0; i < count; i++) mem_free_and_null(&names[i]);
  // This clears the local copy of the pointer; the caller's still holds the old address.
  mem_free_and_null(&names);
}

}  // namespace

// The order is needed: connections go before the environment they were made in, and the table is
// cleared last because freeing both still calls through it.
OdbcSession::~OdbcSession() {
  connections_.DestroyAll();
  if (environment_ != nullptr) odbc_functions.SQLFreeEnv(environment_);
  odbc_table_clear(&odbc_functions);
}

void OdbcSession::SetOdbcStatus(int kind) {
  odbc_build_status(&text_, {environment_, nullptr, nullptr}, kind, session_statuses, MessageHook(),
                    AppName(), &status_);
}

// Adding to the session's list comes last, so a connection that failed to initialize is not in the
// list when it is destroyed here.
DbConnection *OdbcSession::NewConnection() {
  auto *connection = db_new<OdbcConnection>(this);
  if (connection != nullptr && connection->Initialize() == 0 && AddConnection(connection)) {
    return connection;
  }
  db_destroy(connection);
  SetOdbcStatus(KIND_NO_MEMORY);
  return nullptr;
}

int16_t OdbcSession::BackendType() {
  SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return DB_BACKEND_TYPE_ODBC;
}

int16_t OdbcSession::Initialize() {
  if (!odbc_table_init(&odbc_functions)) {
    SetOdbcStatus(KIND_NO_DRIVER_MANAGER);
    return -1;
  }
  SQLRETURN result = odbc_functions.SQLAllocEnv(&environment_);
  // A null handle tells the destructor that there is no environment to free.
  if (result != SQL_SUCCESS) environment_ = nullptr;
  SetOdbcStatus(result == SQL_SUCCESS ? ODBC_STATUS_SUCCESS : ODBC_STATUS_DIAGNOSTICS);
  return result;
}

int16_t OdbcSession::ExecuteDirect(const char *) {
  SetOdbcStatus(KIND_NOT_OFFERED);
  return -1;
}

// Gathers the names in a list first, as their number is unknown until the enumeration ends, then
// copies them into an array that passes to the caller. On failure the outputs stay at zero and
// null.
int16_t OdbcSession::ListDatabases(int32_t *count, char ***names) {
  *count = 0;
  *names = nullptr;
  DbObjectList found;
  SQLRETURN result = SQL_SUCCESS;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
    auto *holder = db_new<OdbcDataSourceName>();
    if (holder == nullptr) {
      found.DestroyAll();
      SetOdbcStatus(KIND_NO_MEMORY);
      return -1;
    }
    // The driver manager writes a description whether asked or not.
    SQLCHAR description[256];
    SQLSMALLINT length = 0, description_length = 0;
    result = odbc_functions.SQLDataSources(
        environment_, direction, reinterpret_cast<SQLCHAR *>(holder->name), sizeof holder->name,
        &length, description, sizeof description, &description_length);
    if (!odbc_succeeded(result)) {
      db_destroy(holder);
      break;
    }
    if (!found.Add(holder)) {
      db_destroy(holder);
      found.DestroyAll();
      SetOdbcStatus(KIND_NO_MEMORY);
      return -1;
    }
  }
  // Once names were found, ending with SQL_NO_DATA_FOUND is the normal case. An error discards the
  // names already collected.
  if (result == SQL_ERROR || found.Count() == 0) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    found.DestroyAll();
    return result == SQL_ERROR ? -1 : result;
  }
  // The list holds the names front first, the last enumerated in front.
  auto **copies = static_cast<char **>(mem_alloc_zero(found.Count() * sizeof(char *)));
  int32_t copied = 0;
  // Without an array the loop is skipped, and the test after it reports the missing memory.
  for (DbObject *item = copies ? found.First() : nullptr; item != nullptr; item = found.Next()) {
    copies[copied] = db_strdup(static_cast<OdbcDataSourceName *>(item)->name);
    if (copies[copied] == nullptr) break;
    copied++;
  }
  bool complete = copies != nullptr && copied == found.Count();
  found.DestroyAll();
  if (!complete) {
    // `copied` counts just the successful copies, so the entry that failed is not touched.
    if (copies != nullptr) free_names(copies, copied);
    SetOdbcStatus(KIND_NO_MEMORY);
    return -1;
  }
  *count = copied;
  *names = copies;
  SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return 0;
}
