// The status convention of the ODBC classes: kind 0 takes the driver
// manager's diagnostics for the object's handles, kind 1 is success, and
// every other kind selects a fixed pair of messages (SQLSTATE, detail)
// from the class's own table.
#ifndef VORLA_DB_ODBC_STATUS_H
#define VORLA_DB_ODBC_STATUS_H

#include "db/db_classes.h"
#include "db/odbc_api.h"

constexpr int ODBC_STATUS_DIAGNOSTICS = 0;
constexpr int ODBC_STATUS_SUCCESS = 1;

// One row of a class's table; the row of kind -1 ends the table and
// answers every kind not listed.
struct OdbcStatusRow {
  int16_t kind;
  uint16_t sqlstate_message;
  uint16_t detail_message;
  int32_t native_code;
};

// What an ODBC object keeps of its last status.
struct OdbcStatusText {
  char prefix[256];  // message 4800 with the application name, once made
  char sqlstate[6];
  int32_t native_code;
  char message[512];
  bool holds_success;  // the texts are those of a plain success
};

struct OdbcHandles {
  SQLHENV environment;
  SQLHDBC connection;
  SQLHSTMT statement;
  bool utf8 = false;  // the driver's messages come in UTF-8
};

// Builds the status of `kind` into `text` and `status` (the caller then
// passes it up the chain). `hook` gives message texts; `app_name` goes
// into the prefix.
void odbc_build_status(OdbcStatusText *text, const OdbcHandles &handles, int kind,
                       const OdbcStatusRow *table, DbMessageHook hook, const char *app_name,
                       DbStatus *status);

#endif
