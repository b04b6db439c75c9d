/*
 * Loads the ODBC driver manager at run time and looks up its functions by name. Filling is all or
 * nothing: addresses are gathered in a local table, which replaces the shared one when the last
 * has been found. Clearing resets a flag but keeps the library loaded, so a later fill repeats
 * just the lookups.
 */
#include "db/odbc_table.h"

#include <cstddef>
#include <cstring>

#include "platform/dynload.h"

OdbcFunctionTable odbc_functions = {};

const char *const odbc_driver_manager = "libiodbc.so.2";

namespace {

struct OdbcEntry {
  const char *name;
  size_t offset;
};

#define ODBC_ENTRY(name) \
  { #name, offsetof(OdbcFunctionTable, name) }
// The macro makes the symbol's name and the member's offset from one word, so the two cannot drift
// apart. A function added to the table needs an entry here, or its pointer stays null.
const OdbcEntry odbc_entries[] = {
    ODBC_ENTRY(SQLAllocConnect),  ODBC_ENTRY(SQLAllocEnv),
    ODBC_ENTRY(SQLAllocStmt),     ODBC_ENTRY(SQLBindCol),
    ODBC_ENTRY(SQLBindParameter), ODBC_ENTRY(SQLCancel),
    ODBC_ENTRY(SQLColAttributes), ODBC_ENTRY(SQLColumnPrivileges),
    ODBC_ENTRY(SQLColumns),       ODBC_ENTRY(SQLConnect),
    ODBC_ENTRY(SQLDataSources),   ODBC_ENTRY(SQLDescribeCol),
    ODBC_ENTRY(SQLDisconnect),    ODBC_ENTRY(SQLDriverConnect),
    ODBC_ENTRY(SQLError),         ODBC_ENTRY(SQLExecute),
    ODBC_ENTRY(SQLExtendedFetch), ODBC_ENTRY(SQLFetch),
    ODBC_ENTRY(SQLFreeConnect),   ODBC_ENTRY(SQLFreeEnv),
    ODBC_ENTRY(SQLFreeStmt),      ODBC_ENTRY(SQLGetConnectOption),
    ODBC_ENTRY(SQLGetData),       ODBC_ENTRY(SQLGetInfo),
    ODBC_ENTRY(SQLGetTypeInfo),   ODBC_ENTRY(SQLNativeSql),
    ODBC_ENTRY(SQLNumParams),     ODBC_ENTRY(SQLNumResultCols),
    ODBC_ENTRY(SQLParamData),     ODBC_ENTRY(SQLPrepare),
    ODBC_ENTRY(SQLPrimaryKeys),   ODBC_ENTRY(SQLPutData),
    ODBC_ENTRY(SQLRowCount),      ODBC_ENTRY(SQLSetConnectOption),
    ODBC_ENTRY(SQLSetCursorName), ODBC_ENTRY(SQLSetScrollOptions),
    ODBC_ENTRY(SQLSetStmtOption), ODBC_ENTRY(SQLSpecialColumns),
    ODBC_ENTRY(SQLStatistics),    ODBC_ENTRY(SQLTablePrivileges),
    ODBC_ENTRY(SQLTables),        ODBC_ENTRY(SQLTransact),
};
#undef ODBC_ENTRY

// The driver manager stays loaded once found: drivers it loaded may still
// be referenced by handles of a session being torn down.
void *driver_manager = nullptr;

}  // namespace

int16_t odbc_table_init(OdbcFunctionTable *table) {
  if (table->filled) return table->filled;
  // A failed load leaves the pointer null, so the next call tries again.
  if (driver_manager == nullptr) driver_manager = platform_dl_open(odbc_driver_manager);
  if (driver_manager == nullptr) return 0;
  OdbcFunctionTable filled = {};
  // Carried over because the assignment at the end overwrites the whole table, this member
  // included.
  filled.lookup = table->lookup;
  void *(*lookup)(void *, const char *) =
      table->lookup != nullptr ? table->lookup : platform_dl_symbol;
  for (const OdbcEntry &entry : odbc_entries) {
    void *address = lookup(driver_manager, entry.name);
    if (address == nullptr) return 0;
    // Copies the address as bytes into the member at that offset, which lets one loop serve
    // function pointers of different types.
    std::memcpy(reinterpret_cast<char *>(&filled) + entry.offset, &address, sizeof address);
  }
  *table = filled;
  table->filled = 1;
  return 1;
}

// The pointers stay in place, so code that may run after this must test the flag, as
// odbc_build_status does.
void odbc_table_clear(OdbcFunctionTable *table) { table->filled = 0; }
