// The statement and cursor records of a connection: their lookup by
// name, the release of a record's server statement and the forgetting of
// records.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_STMT_H
#define VORLA_SQLCLIENT_ESQL_ESQL_STMT_H

#include <cstdint>

#include "sqlclient/esql/esql_statement.h"

struct EsqlConnection;
struct EsqlState;

// Kinds of a lookup; ESQL_KIND_LITERAL added takes the name as it stands.
enum {
  ESQL_KIND_CURSOR = 0,
  ESQL_KIND_STATEMENT = 1,
  ESQL_KIND_EITHER = 2,
  ESQL_KIND_LITERAL = 100,
};

enum {
  ESQL_NO_RECORD = -404,
  ESQL_NO_MEMORY = -406,
  ESQL_NOT_PREPARED = -410,
  ESQL_BAD_STATEMENT_NAME = -481,
};

// One entry of a connection's list, newest or last found first.
struct StatementNode {
  int32_t kind;  // 0 cursor, 1 statement
  EsqlStatement record;
  StatementNode *next;
};

// The start of a statement operation: the opening clear, sqlerrd(3)
// zeroed and a connection made sure of. The runtime record, or null when
// the operation cannot go on (the status set, unless the record itself is
// missing).
EsqlState *esql_stmt_start();
// -404 (set) for a missing record: 1 when the record is there.
int esql_stmt_present(const EsqlStatement *record);
// The current connection's record of that name and kind, made when
// missing; null when the name does not scan or memory fails (-406).
EsqlStatement *esql_find_statement(const char *name, int kind);
// 1 when the record is one of the current connection's cursors.
int esql_is_cursor(const EsqlStatement *record);
// Ends the record's server statement (RELEASE unless a partner holds it)
// and clears the record but for its name: 0, or the reply's error.
int esql_release_statement(EsqlStatement *record);
// Frees the description, unless the partner shares it.
void esql_free_description(EsqlStatement *record);
// `to` takes the description of `from` (type, id, columns, names, row
// and fetch buffer), sharing it; what `to` held alone is freed.
void esql_share_description(EsqlStatement *from, EsqlStatement *to);
// Frees the text pieces.
void esql_free_text(EsqlStatement *record);
// Forgets one record: its text, its description (a linked pair is
// unlinked instead) and its list entry. A record that is in no list only
// loses what it owns.
void esql_drop_statement(EsqlStatement *record);
// 1 when `node` is still one of the connection's entries: a CLOSE or a
// server's exit may have freed it.
int esql_statement_listed(const EsqlConnection *conn, const StatementNode *node);
// Forgets every record of the connection (its server statements ended
// with the database or the connection).
void esql_drop_statements(EsqlConnection *conn);

#endif
