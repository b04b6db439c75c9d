// Running a catalog query: its text composed from the caller's name
// patterns, prepared and fetched through the SQL client, each row handed
// to a row builder.
#include <cstring>

#include "db/native_catalog_impl.h"
#include "db/native_esql_calls.h"
#include "db/native_text_set.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "sqlclient/sqlca.h"

namespace {

// Composes the owner and table part of a catalog query, then drives the query from preparation to
// clean-up. Patterns are classed as LIKE or equality and quoted before they enter the text, while
// plain names with a quote, space or semicolon are refused. The first row is already in the
// descriptor area when the fetch loop starts; the loop hands the area to the row builder, then
// fetches the next row. Errors travel in the shared sqlca, so the order of saving it, closing and
// reporting matters.
constexpr int32_t kNoMoreRows = 100;
constexpr int32_t kNoMemory = -406;

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A pattern is pasted between single quotes: refused when it holds a
// double quote or a control character or is too long; its single quotes
// are doubled.
bool quote_pattern(const char *pattern, char *out, size_t size) {
  if (std::strlen(pattern) > CATALOG_NAME_MAX) return false;
  size_t n = 0;
  for (const char *p = pattern; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"' || is_control(c)) return false;
    // One character needs at most three bytes: an added quote, the quote itself and the final NUL.
    // With 2 * CATALOG_NAME_MAX + 1 bytes, a longest pattern made only of quotes just fits.
    if (n + 3 > size) return false;
    if (c == '\'') out[n++] = '\'';
    out[n++] = *p;
  }
  out[n] = '\0';
  return true;
}

// Steps of a query reached, so that only those are undone.
struct QueryRun {
  char statement[64];
  char cursor[64];
  SqlDescriptorArea *area;
  int16_t count;
  int type;
  int prepared, declared, opened;
};

int open_query(const NativeEsqlCalls *esql, const NativeTextSet *texts, const char *text,
               QueryRun *run) {
  int code = native_prepare_text(esql, texts, run->statement, text);
  if (code != 0) return code;
  run->prepared = 1;
  code = esql->describe(run->statement, &run->area, &run->count, &run->type);
  // Only a negative code stops the query here; the other steps stop on any nonzero code.
  if (code < 0) return code;
  // Running out of memory is written into sqlca by hand, since the caller reads the failure from
  // there.
  if (catalog_area_indicators(run->area) == 0) return sqlca.sqlcode = -406;
  if ((code = esql->set_host_types(run->area)) != 0) return code;
  if ((code = esql->declare[0](run->cursor, run->statement)) != 0) return code;
  run->declared = 1;
  if ((code = esql->open(run->cursor)) != 0) return code;
  run->opened = 1;
  return catalog_fetch_next(esql, texts, run->area, run->cursor);
}

// Undoes the steps in reverse, after success and failure alike: the cursor goes before the
// statement it was declared on.
void close_query(const NativeEsqlCalls *esql, QueryRun *run) {
  if (run->opened) esql->close(run->cursor);
  if (run->declared) esql->free_cursor(run->cursor);
  catalog_area_free(esql, &run->area);
  if (run->prepared) esql->free_statement(run->statement);
}

}  // namespace

const NativeTextSet *catalog_texts(DbConnection *connection, const NativeServerOps *ops) {
  return ops->text_set != nullptr ? ops->text_set(connection) : nullptr;
}

int catalog_fetch_next(const NativeEsqlCalls *esql, const NativeTextSet *texts,
                       SqlDescriptorArea *area, const char *cursor) {
  const int code = esql->fetch_next(area, cursor);
  // A nonzero code, end of rows included, returns before the conversion, as there is no new row to
  // convert.
  if (code != 0 || native_area_to_sheet(texts, area)) return code;
  return sqlca.sqlcode = kNoMemory;
}

const char *catalog_text(DbConnection *connection, uint16_t number) {
  const char *text = connection->MessageText(number);
  return text != nullptr ? text : "";
}

int catalog_statement_names(DbConnection *connection, int32_t number, char *statement, char *cursor,
                            size_t size) {
  const char *name = connection->MessageText(MSG_CATALOG_STATEMENT_NAME);
  if (name == nullptr) return 0;
  format_text(statement, size, name, number);
  name = connection->MessageText(MSG_CATALOG_CURSOR);
  if (name == nullptr) return 0;
  format_text(cursor, size, name, number);
  return 1;
}

bool catalog_name_is_safe(const char *name) {
  if (name == nullptr || std::strlen(name) > CATALOG_NAME_MAX) return false;
  for (const char *p = name; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\'' || c == ';' || c == ' ' || is_control(c)) return false;
  }
  return true;
}

int catalog_name_text(DbConnection *connection, uint16_t message, const char *owner,
                      const char *table, char *out) {
  if (!catalog_name_is_safe(owner) || !catalog_name_is_safe(table))
    return connection->SetStatusCode(DB_ERR_NO_COLUMN), 0;
  const int n =
      format_text(out, CATALOG_TEXT_MAX + 1, catalog_text(connection, message), owner, table);
  // A text that fills the buffer can't be told from a cut one, so exactly CATALOG_TEXT_MAX
  // characters are refused too.
  if (n >= static_cast<int>(CATALOG_TEXT_MAX))
    return connection->SetStatusCode(DB_ERR_TRUNCATED), 0;
  return 1;
}

// Chooses LIKE or equality and may rewrite the pattern in place. If the wildcards are % and _ and
// the escape is a backslash, my\_tab becomes my_tab under equality, while my\_t% keeps its escape
// and uses LIKE.
uint16_t catalog_pattern_kind(DbCatalogResult *builder, char *pattern, int16_t *escaped) {
  DbConnection *c = builder->Connection();
  // The hook's texts may share one buffer: each is copied when fetched.
  char wild[3] = {};
  std::strncpy(wild, catalog_text(c, MSG_WILDCARDS), 2);
  const char escape = catalog_text(c, MSG_ESCAPE)[0];
  // The NUL test matters when fewer than two wildcards are configured: the empty slots of wild
  // would otherwise match the pattern's end, and an escape standing last would carry the scan past
  // it.
  auto is_wild = [&wild](char ch) { return ch != '\0' && (ch == wild[0] || ch == wild[1]); };
  bool wildcards = false;
  *escaped = 0;
  for (char *p = pattern; *p != '\0'; ++p) {
    if (escape != '\0' && *p == escape && is_wild(p[1])) {
      *escaped = 1;
      ++p;
    } else if (is_wild(*p)) {
      wildcards = true;
    }
  }
  if (wildcards) return MSG_LIKE;
  // Without wildcards the comparison is plain: the escapes go.
  char *to = pattern;
  for (const char *p = pattern; *p != '\0'; ++p) {
    if (escape != '\0' && *p == escape && is_wild(p[1])) ++p;
    *to++ = *p;
  }
  *to = '\0';
  return MSG_EQUALS;
}

int16_t catalog_where_text(DbCatalogResult *builder, const char *owner, const char *table,
                           char *out, size_t size, uint16_t message) {
  DbConnection *c = builder->Connection();
  const char first_wild[2] = {catalog_text(c, MSG_WILDCARDS)[0], '\0'};
  const char *given[2] = {owner, table};
  char pattern[2][CATALOG_NAME_MAX + 1];
  char quoted[2][2 * CATALOG_NAME_MAX + 1];
  char comparison[2][16];
  char clause[2][32];
  for (int i = 0; i < 2; ++i) {
    // A null or empty name stands for any name, so the first wildcard takes its place.
    const char *p = given[i] == nullptr || given[i][0] == '\0' ? first_wild : given[i];
    // This first quoting serves as a check: it bounds the length before the strcpy below. Its
    // output is overwritten later.
    if (!quote_pattern(p, quoted[i], sizeof quoted[i]))
      return c->SetStatusCode(DB_ERR_NO_COLUMN), 0;
    std::strcpy(pattern[i], p);
    int16_t escaped = 0;
    const uint16_t kind = catalog_pattern_kind(builder, pattern[i], &escaped);
    format_text(comparison[i], sizeof comparison[i], "%s", catalog_text(c, kind));
    // Quoted again because the escapes may have been removed. The pattern can only have become
    // shorter, so the check passed above still holds.
    quote_pattern(pattern[i], quoted[i], sizeof quoted[i]);
    format_text(clause[i], sizeof clause[i], "%s",
                escaped != 0 ? catalog_text(c, MSG_ESCAPE_CLAUSE) : "");
  }
  const int n = format_text(out, size, catalog_text(c, message), comparison[0], quoted[0],
                            clause[0], comparison[1], quoted[1], clause[1]);
  if (n >= static_cast<int>(size) - 1) return c->SetStatusCode(DB_ERR_TRUNCATED), 0;
  return 1;
}

int16_t run_catalog_query(DbCatalogResult *builder, DbConnection *connection, const char *text,
                          CatalogRowBuilder slot, const ColumnTemplate *templates,
                          CatalogTable *table) {
  const NativeEsqlCalls *esql = builder->Ops()->esql;
  // Zeroed so that close_query skips the steps that open_query did not reach.
  QueryRun run = {};
  if (catalog_statement_names(connection, builder->Id(), run.statement, run.cursor,
                              sizeof run.statement) == 0)
    return connection->SetStatusCode(DB_ERR_NO_COLUMN), 0;
  const NativeTextSet *texts = catalog_texts(connection, builder->Ops());
  int code = open_query(esql, texts, text, &run);
  bool built = true;
  while (code == 0 && built) {
    // The row index is read afresh on each turn, because one fetched row may add several result
    // rows or none.
    built = (builder->*slot)(run.area, table, table->rows, templates) != 0;
    if (built) code = catalog_fetch_next(esql, texts, run.area, run.cursor);
  }
  // An empty result also counts as ended: the first fetch gives 100 and the loop never runs.
  const bool ended = built && code == kNoMoreRows;
  // Closing may overwrite sqlca, so the query's own error is saved first and put back if the rows
  // did not run to their end. After a complete run the state left by closing is reported instead,
  // and a bad status there makes the query fail.
  const Sqlca kept = sqlca;
  close_query(esql, &run);
  if (!built) return connection->SetStatusCode(DB_ERR_NO_MEMORY), 0;
  if (!ended) sqlca = kept;
  const int16_t status = builder->Ops()->status_from_sqlca(connection);
  return ended && status == 0 ? 1 : 0;
}
