// The runtime's smaller entries: SET AUTOFREE and SET DEFERRED_PREPARE,
// the interrupt, the disconnect of the current connection, the release
// of cursor statements at CLOSE, the ANSI warnings, and the request
// builders for names (32) and procedure values (33).
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_SWITCHES_H
#define VORLA_SQLCLIENT_ESQL_ESQL_SWITCHES_H

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_statement.h"
#include "sqlclient/values/sqlval_value.h"

struct EsqlState;

enum {
  ESQL_AUTOFREE_ON = 1,
  ESQL_AUTOFREE_OFF = 2,
  ESQL_ALREADY_PREPARED = -276,
  SQLI_NAMES = 32,
};

// SET AUTOFREE: 1 on, 2 off for the connection; otherwise for the record
// (and its partner). The status.
int esql_set_autofree(int mode, EsqlStatement *record);
// SET DEFERRED_PREPARE: 1 on, 0 off. The status.
int esql_set_deferred_prepare(int on);
// Whether prepares of the connection are deferred (SET DEFERRED_PREPARE
// or TLX_DEFERRED_PREPARE).
bool esql_deferred_prepare(const EsqlState *state);
// Interrupts the current request of the current connection: 0, 1 without
// a connection, or -1.
int esql_interrupt();
// Aborts the current connection and marks the client unconnected.
int esql_disconnect_current();
// Whether cursors declared from text release their server statement at
// CLOSE: 0 without a connection, else 1.
int esql_set_release_at_close(int release);
// The ANSI warnings count as on, without reading DBANSIWARN.
void esql_ansi_warnings_on();
// Applies the given warning bits as a reply's DONE does.
void esql_warn(int bits);
// Message 32 with `count` names, each a string item, ended by a zero
// word: 0 or the error.
int esql_put_names(const char *const *names, int count);
// Message 33 with the values of the list or the area: 0 or the error.
int esql_put_procedure_values(SqlDescriptorArea *area, SqlValue *values, int count);

#endif
