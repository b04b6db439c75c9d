// What the cursor operations share: the start of each operation, the
// connection's OPTOFC and version tests, the held-back OPEN's copies,
// the inner CLOSE and the rows an insert cursor holds.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CURSOR_IMPL_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CURSOR_IMPL_H

#include "sqlclient/esql/esql_cursor.h"

struct EsqlConnection;
struct EsqlState;
struct SqliStream;

enum {
  CURSOR_TYPE_SELECT = 2,
  CURSOR_TYPE_INSERT = 6,
  CURSOR_TYPE_PROCEDURE = 56,
  CURSOR_AUTOFREE_REFUSED = -276,
};

// The variables given at DECLARE as an area.
SqlDescriptorArea cursor_area(int count, SqlVariable *vars);
// The status set: `code`, which is returned.
int cursor_fail(int code);

// OPTOFC holds OPEN back for this connection (it is asked for and the
// server is at least "6.00").
bool cursor_optofc(const EsqlConnection *conn);
bool cursor_is_insert(const EsqlStatement *cursor);
// Automatic free asked for the cursor, or for every statement.
bool cursor_autofree_asked(const EsqlStatement *cursor, const EsqlState *state);
bool cursor_ansi(const EsqlConnection *conn);
// SQLI_STATEMENT_ID and the cursor's id: 0 or -1.
int cursor_put_id(const EsqlStatement *cursor, SqliStream *s);
// Sends 12 and reads the reply into the cursor: 1 when the connection
// ended on it (its records are gone with it), else 0.
int cursor_read_reply(EsqlStatement *cursor);
// Drops the cursor and its partner (automatic free ended them both).
void cursor_drop_pair(EsqlStatement *cursor);
// Drops the pair when the server, granting automatic free, ended the
// cursor on a failure (-276).
void cursor_drop_if_freed(EsqlStatement *cursor);
// Frees what a held-back OPEN kept.
void cursor_forget_held_open(EsqlStatement *cursor);

// The OPEN after its checks; FETCH sends a held-back OPEN through it.
int cursor_open(EsqlStatement *cursor, SqlDescriptorArea *input, const char *input_name,
                SqlValue *values, int value_count, int kind, int optimize, EsqlState *state);
// CLOSE without its start; `release` sends SQLI_RELEASE for a cursor
// without partner too (FREE).
int cursor_close(EsqlStatement *cursor, bool release, EsqlState *state);
// An insert cursor's buffered rows (or, without a row size, its count of
// PUTs): SQLI_STATEMENT_ID, SQLI_PUT_ROWS and the reply. 0 or the error.
int esql_flush_rows(EsqlStatement *cursor);
// The same without the reply: 0 or -1.
int cursor_put_rows(EsqlStatement *cursor, EsqlState *state);
// An insert cursor holding rows not yet sent.
bool cursor_holds_rows(const EsqlStatement *cursor);
// Its rows forgotten: the buffer empty again.
void cursor_discard_rows(EsqlStatement *cursor);

#endif
