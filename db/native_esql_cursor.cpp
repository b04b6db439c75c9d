// The ESQL call module's cursors: DECLARE, OPEN, FETCH in five directions,
// CLOSE and FREE, each by name.
#include <cstring>

#include "db/db_native_support.h"
#include "db/native_esql.h"
#include "sqlclient/esql/esql_cursor.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"

namespace {

// Turns cursor and statement names into the client's own records, hands those to the ESQL runtime
// and returns the sqlcode left in the shared sqlca. Next, first and last fetches pass only a
// direction record, while relative and absolute fetches also wrap their number in a one-variable
// input area. A cursor is declared on a statement name, then opened, fetched from and closed, and
// its name is looked up again at each step. Freeing differs: it clears the codes and returns 0.
enum { FLAG_SCROLL = STMT_SCROLL, FLAG_HOLD = STMT_HOLD };

const FetchDirectionRecord fetch_next = {0, FETCH_NEXT, 0};
const FetchDirectionRecord fetch_first = {0, FETCH_FIRST, 0};
const FetchDirectionRecord fetch_last = {0, FETCH_LAST, 0};
const FetchDirectionRecord fetch_absolute = {0, FETCH_ABSOLUTE, 0};
const FetchDirectionRecord fetch_relative = {0, FETCH_RELATIVE, 0};

// Adds the literal kind to the lookup, which declare leaves out for its two names.
EsqlStatement *cursor_named(const char *name) {
  return esql_find_statement(name, ESQL_KIND_LITERAL + ESQL_KIND_CURSOR);
}

int declare(const char *cursor, const char *statement, int flags) {
  // The two names go through the client's identifier rules.
  EsqlStatement *c = esql_find_statement(cursor, ESQL_KIND_CURSOR);
  EsqlStatement *s = esql_find_statement(statement, ESQL_KIND_STATEMENT);
  esql_declare_cursor(c, cursor, s, flags);
  return sqlca.sqlcode;
}

int fetch(SqlDescriptorArea *position, SqlDescriptorArea *out, const char *cursor,
          const FetchDirectionRecord *direction) {
  // A null position means the direction record alone says which row is wanted.
  esql_fetch(cursor_named(cursor), position, out, nullptr, direction);
  // Runs before sqlcode is read, so the caller gets the code as it stands after this call.
  db_clear_fetch_warning();
  return sqlca.sqlcode;
}

// The row number or offset of a positioned fetch, for that fetch only.
int fetch_at(SqlDescriptorArea *out, const char *cursor, int32_t where,
             const FetchDirectionRecord *direction) {
  SqlVariable variable = {};
  variable.type = HOST_LONG;
  variable.length = 4;
  // Points at this function's own copy of the number. It, the variable and the area live on the
  // stack, which is enough because the fetch ends before they go out of scope.
  variable.data = reinterpret_cast<char *>(&where);
  SqlDescriptorArea position = {};
  position.count = 1;
  position.vars = &variable;
  return fetch(&position, out, cursor, direction);
}

}  // namespace

int nesql_declare(const char *cursor, const char *statement) {
  return declare(cursor, statement, 0);
}

int nesql_declare_scroll(const char *cursor, const char *statement) {
  return declare(cursor, statement, FLAG_SCROLL);
}

int nesql_declare_hold(const char *cursor, const char *statement) {
  return declare(cursor, statement, FLAG_HOLD);
}

int nesql_declare_scroll_hold(const char *cursor, const char *statement) {
  return declare(cursor, statement, FLAG_SCROLL | FLAG_HOLD);
}

int nesql_open(const char *cursor) {
  esql_open_cursor(cursor_named(cursor), nullptr, nullptr, nullptr, 0, OPEN_PLAIN, 0);
  return sqlca.sqlcode;
}

int nesql_open_using(const char *cursor, SqlDescriptorArea *in) {
  // Differs from the plain open in two arguments: the area with the input values and the
  // OPEN_USING mode.
  esql_open_cursor(cursor_named(cursor), in, nullptr, nullptr, 0, OPEN_USING, 0);
  return sqlca.sqlcode;
}

int nesql_close(const char *cursor) {
  esql_close_cursor(cursor_named(cursor));
  return sqlca.sqlcode;
}

int nesql_fetch_next(SqlDescriptorArea *out, const char *cursor) {
  return fetch(nullptr, out, cursor, &fetch_next);
}

int nesql_fetch_first(SqlDescriptorArea *out, const char *cursor) {
  return fetch(nullptr, out, cursor, &fetch_first);
}

int nesql_fetch_last(SqlDescriptorArea *out, const char *cursor) {
  return fetch(nullptr, out, cursor, &fetch_last);
}

int nesql_fetch_relative(SqlDescriptorArea *out, const char *cursor, int32_t offset) {
  return fetch_at(out, cursor, offset, &fetch_relative);
}

int nesql_fetch_absolute(SqlDescriptorArea *out, const char *cursor, int32_t row) {
  return fetch_at(out, cursor, row, &fetch_absolute);
}

// Freeing never fails as the caller sees it.
int nesql_free_statement(const char *name) {
  // The kind covers both cursors and statements, which lets nesql_free_cursor share this routine.
  esql_free(esql_find_statement(name, ESQL_KIND_LITERAL + ESQL_KIND_EITHER));
  // Both copies of the code are cleared, so an earlier result is lost too: a fetch's 100 would
  // read as 0 afterwards. A caller that still needs it must save sqlca first, as first_value does.
  sqlca.sqlcode = 0;
  esql_sqlcode = 0;
  return 0;
}

int nesql_free_cursor(const char *name) { return nesql_free_statement(name); }
