// The query-based catalog operations of the native back end: the tables
// query, and the per-table queries over the tables it lists.
#include <cstring>

#include "db/native_catalog_cursor.h"
#include "db/native_catalog_impl.h"
#include "db/native_esql_calls.h"
#include "db/native_text_set.h"
#include "foundation/format_text.h"
#include "sqlclient/sqlca.h"

namespace {

enum { T_SMALLINT = 1, T_INTEGER = 2, T_VARCHAR = 13 };
// These counts size the template arrays and are also passed as the width of each result. A count
// that is too small does not compile, but one that is too large leaves zeroed templates at the
// end.
enum {
  TABLE_COLUMNS = 5,
  COLUMN_COLUMNS = 14,
  STATISTICS_COLUMNS = 12,
  KEY_COLUMNS = 5,
  SPECIAL_COLUMNS = 8,
  TABLE_PRIVILEGE_COLUMNS = 7,
  COLUMN_PRIVILEGE_COLUMNS = 8
};
// As a template's indicator this makes catalog_put_text and catalog_put_number store NULL whatever
// value they are given.
constexpr int16_t kNullColumn = -1;

// The initializers follow the field order of ColumnTemplate, starting with type, length, data,
// indicator and name. The data stays null here and is set on a copy for each cell.
#define VARCHAR_COLUMN(name, length)        \
  {                                         \
    T_VARCHAR, length, nullptr, 0, name, {} \
  }
#define NULL_VARCHAR_COLUMN(name, length)             \
  {                                                   \
    T_VARCHAR, length, nullptr, kNullColumn, name, {} \
  }
#define SMALLINT_COLUMN(name)           \
  {                                     \
    T_SMALLINT, 2, nullptr, 0, name, {} \
  }
#define INTEGER_COLUMN(name)           \
  {                                    \
    T_INTEGER, 4, nullptr, 0, name, {} \
  }

// PerTable reads columns 1, 2 and 3 of this result by position, as the owner, name and type of
// each listed table, so their order matters beyond the caller's view.
const ColumnTemplate kTableTemplates[TABLE_COLUMNS] = {
    NULL_VARCHAR_COLUMN("TABLE_QUALIFIER", 128), VARCHAR_COLUMN("TABLE_OWNER", 128),
    VARCHAR_COLUMN("TABLE_NAME", 128), VARCHAR_COLUMN("TABLE_TYPE", 128),
    NULL_VARCHAR_COLUMN("REMARKS", 254)};

// described_column_row fills these columns by number, text and numeric ones separately, so moving
// a column means changing its lists too.
const ColumnTemplate kColumnTemplates[COLUMN_COLUMNS] = {
    NULL_VARCHAR_COLUMN("TABLE_QUALIFIER", 128),
    VARCHAR_COLUMN("TABLE_OWNER", 128),
    VARCHAR_COLUMN("TABLE_NAME", 128),
    VARCHAR_COLUMN("COLUMN_NAME", 128),
    SMALLINT_COLUMN("DATA_TYPE"),
    VARCHAR_COLUMN("TYPE_NAME", 128),
    INTEGER_COLUMN("PRECISION"),
    INTEGER_COLUMN("LENGTH"),
    SMALLINT_COLUMN("SCALE"),
    SMALLINT_COLUMN("RADIX"),
    SMALLINT_COLUMN("NULLABLE"),
    NULL_VARCHAR_COLUMN("REMARKS", 254),
    SMALLINT_COLUMN("START_QUALIFIER"),
    SMALLINT_COLUMN("END_QUALIFIER")};

// The row builders address these columns through the S_ numbers of the statistics code, so the two
// orders must agree.
const ColumnTemplate kStatisticsTemplates[STATISTICS_COLUMNS] = {
    NULL_VARCHAR_COLUMN("TABLE_QUALIFIER", 128),
    VARCHAR_COLUMN("TABLE_OWNER", 128),
    VARCHAR_COLUMN("TABLE_NAME", 128),
    SMALLINT_COLUMN("NON_UNIQUE"),
    VARCHAR_COLUMN("INDEX_QUALIFIER", 128),
    VARCHAR_COLUMN("INDEX_NAME", 128),
    SMALLINT_COLUMN("TYPE"),
    SMALLINT_COLUMN("SEQ_IN_INDEX"),
    VARCHAR_COLUMN("COLUMN_NAME", 128),
    VARCHAR_COLUMN("COLLATION", 128),
    {T_INTEGER, 4, nullptr, kNullColumn, "CARDINALITY", {}},
    NULL_VARCHAR_COLUMN("PAGES", 128)};

const ColumnTemplate kKeyTemplates[KEY_COLUMNS] = {
    NULL_VARCHAR_COLUMN("TABLE_QUALIFIER", 128), VARCHAR_COLUMN("TABLE_OWNER", 128),
    VARCHAR_COLUMN("TABLE_NAME", 128), VARCHAR_COLUMN("COLUMN_NAME", 128),
    SMALLINT_COLUMN("KEY_SEQ")};

const ColumnTemplate kSpecialTemplates[SPECIAL_COLUMNS] = {
    SMALLINT_COLUMN("SCOPE"),     VARCHAR_COLUMN("COLUMN_NAME", 128),
    SMALLINT_COLUMN("DATA_TYPE"), VARCHAR_COLUMN("TYPE_NAME", 128),
    INTEGER_COLUMN("PRECISION"),  INTEGER_COLUMN("LENGTH"),
    SMALLINT_COLUMN("SCALE"),     SMALLINT_COLUMN("PSEUDO_COLUMN")};

const ColumnTemplate kTablePrivilegeTemplates[TABLE_PRIVILEGE_COLUMNS] = {
    NULL_VARCHAR_COLUMN("TABLE_QUALIFIER", 128),
    VARCHAR_COLUMN("TABLE_OWNER", 128),
    VARCHAR_COLUMN("TABLE_NAME", 128),
    VARCHAR_COLUMN("GRANTOR", 128),
    VARCHAR_COLUMN("GRANTEE", 128),
    VARCHAR_COLUMN("PRIVILEGE", 128),
    VARCHAR_COLUMN("IS_GRANTABLE", 3)};

const ColumnTemplate kColumnPrivilegeTemplates[COLUMN_PRIVILEGE_COLUMNS] = {
    NULL_VARCHAR_COLUMN("TABLE_QUALIFIER", 128),
    VARCHAR_COLUMN("TABLE_OWNER", 128),
    VARCHAR_COLUMN("TABLE_NAME", 128),
    VARCHAR_COLUMN("COLUMN_NAME", 128),
    VARCHAR_COLUMN("GRANTOR", 128),
    VARCHAR_COLUMN("GRANTEE", 128),
    VARCHAR_COLUMN("PRIVILEGE", 128),
    VARCHAR_COLUMN("IS_GRANTABLE", 3)};

#undef VARCHAR_COLUMN
#undef NULL_VARCHAR_COLUMN
#undef SMALLINT_COLUMN
#undef INTEGER_COLUMN

// Gives null for a NULL cell as well as for one that cannot be read, so callers cannot tell the
// two apart.
const char *table_cell(const CatalogTable *table, int32_t row, int column) {
  ColumnTemplate cell;
  if (catalog_table_get(table, row, column, &cell) == 0 || cell.indicator == -1) return nullptr;
  return static_cast<const char *>(cell.data);
}

// The type names are numbered texts, not literals, so the comparison uses the same text that the
// connection supplies. A null type matches none.
bool is_type(DbConnection *c, const char *type, uint16_t message) {
  return type != nullptr && std::strcmp(type, catalog_text(c, message)) == 0;
}

// The connection's status says the server refused.
bool server_failed(DbConnection *c) {
  // Negative native codes are server errors; 0 and positive codes such as 100 are not. With no
  // status to copy the answer is also no.
  DbStatus status;
  return c->CopyStatus(&status) != nullptr && status.NativeCode() < 0;
}

// One row of the columns result for a described column, its name in the
// sheet's set.
bool described_column_row(CatalogTable *out, int32_t row, const char *owner, const char *name,
                          const SqlVariable &v, const NativeTextSet *texts) {
  // Only the low five bits decide how the length is taken; for types 0 and 15 a described length
  // of 21 counts as 20.
  const int type = v.type & 0x1F;
  const int length = type == 0 || type == 15 ? v.length - 1 : v.length;
  // The zeroed buffer and the limit of one less than its size keep the name terminated even when
  // it is cut at 128 characters. Conversion then works in place, before the name is stored.
  char column[CATALOG_NAME_MAX + 1] = {};
  std::strncpy(column, v.name != nullptr ? v.name : "", sizeof column - 1);
  if (native_text_set_converts(texts) && !native_text_to_sheet(texts, column, sizeof column))
    return false;
  // The texts fill columns 0 to 3, 5 and 11, and the numbers below fill the other eight, which
  // makes up all 14 columns.
  if (catalog_put_text(out, row, 0, kColumnTemplates, nullptr) == 0 ||
      catalog_put_text(out, row, 1, kColumnTemplates, owner) == 0 ||
      catalog_put_text(out, row, 2, kColumnTemplates, name) == 0 ||
      catalog_put_text(out, row, 3, kColumnTemplates, column) == 0 ||
      catalog_put_text(out, row, 5, kColumnTemplates, catalog_type_name(v.type)) == 0 ||
      catalog_put_text(out, row, 11, kColumnTemplates, nullptr) == 0)
    return false;
  static const int kNumbers[] = {4, 6, 7, 8, 9, 10, 12, 13};
  for (int j : kNumbers)
    if (catalog_put_number(out, row, j, kColumnTemplates,
                           catalog_column_attribute(j, v.type, length)) == 0)
      return false;
  return true;
}

}  // namespace

DbCatalogResult::~DbCatalogResult() { catalog_table_free(statistics_); }

// Leaves the finished statement in text_, the one buffer that all queries of this object share. It
// therefore has to be run before the next text is built.
bool DbCatalogResult::HeadAndCondition(DbConnection *c, uint16_t head, uint16_t condition,
                                       const char *owner, const char *name) {
  char where[CATALOG_TEXT_MAX + 1];
  if (catalog_where_text(this, owner, name, where, sizeof where, condition) == 0) return false;
  const int n = format_text(text_, sizeof text_, "%s %s", catalog_text(c, head), where);
  // A statement of 512 characters or more is refused with its own code instead of being run.
  if (n >= static_cast<int>(CATALOG_TEXT_MAX)) return c->SetStatusCode(DB_ERR_TRUNCATED), false;
  return true;
}

// Runs the whole query before returning, so the cursor handed out already holds all its rows.
// outermost_ picks the statement: a union of system tables, user tables and synonyms when the
// caller asked for tables, or the single inner query when PerTable needs a list to work through.
// The qualifier is not used.
DbCursor *DbCatalogResult::Tables(DbConnection *c, DbMonitor *m, const char *, const char *owner,
                                  const char *table) {
  if (outermost_ != 0) {
    static const uint16_t kParts[3] = {MSG_TABLES_SYSTEM, MSG_TABLES_USER, MSG_TABLES_SYNONYMS};
    char part[3][CATALOG_TEXT_MAX + 1];
    for (int i = 0; i < 3; ++i)
      if (catalog_where_text(this, owner, table, part[i], sizeof part[i], kParts[i]) == 0)
        return nullptr;
    const char *glue = catalog_text(c, MSG_UNION);
    const int n =
        format_text(text_, sizeof text_, "%s%s%s%s%s", part[0], glue, part[1], glue, part[2]);
    if (n >= static_cast<int>(CATALOG_TEXT_MAX)) return c->SetStatusCode(DB_ERR_TRUNCATED), nullptr;
  } else if (catalog_where_text(this, owner, table, text_, sizeof text_, MSG_INNER_TABLES) == 0) {
    return nullptr;
  }
  // Made before the query runs because the query writes straight into its table. If the query
  // fails the cursor is destroyed, and the partly filled table with it.
  CatalogCursor *cursor = make_catalog_cursor(c, m, ops_, TABLE_COLUMNS, kTableTemplates);
  if (cursor == nullptr) return nullptr;
  if (run_catalog_query(this, c, text_, &DbResult::TableRows, kTableTemplates, cursor->Table()) ==
      0) {
    db_destroy(cursor);
    return nullptr;
  }
  return cursor;
}

// Common path of the per-table operations: list the matching tables, let step produce the rows of
// each one, and join them in a single cursor. No matching table gives an empty cursor, not null;
// null means failure.
DbCursor *DbCatalogResult::PerTable(DbConnection *c, DbMonitor *m, const char *qualifier,
                                    const char *owner, const char *table, int16_t columns,
                                    const ColumnTemplate *templates, TableStep step) {
  // The step doubles as the mark of the operation, and two rules below depend on it: which tables
  // query is used, and what happens when a step fails.
  const bool keys = step == &DbCatalogResult::PrimaryKeyStep;
  // Inside another operation the tables query takes its inner form; the
  // primary keys keep the outermost one.
  if (!keys) outermost_ = 0;
  // The cast relies on Tables returning a CatalogCursor, the class it builds.
  auto *tables = static_cast<CatalogCursor *>(Tables(c, m, qualifier, owner, table));
  // Restored before the null check, so that a failed listing does not leave the inner form in
  // place for the next call.
  outermost_ = 1;
  if (tables == nullptr) return nullptr;
  CatalogCursor *result = make_catalog_cursor(c, m, ops_, columns, templates);
  bool ok = result != nullptr;
  const CatalogTable *listed = tables->Table();
  for (int32_t r = 0; ok && r < listed->rows; ++r) {
    // Each listed table gets rows of its own, so a step can count from 0 and test for an empty
    // result; PrimaryKeyStep depends on that. Appending then joins them to the earlier ones.
    CatalogTable *rows = catalog_table_new(columns);
    if (rows == nullptr) {
      c->SetStatusCode(DB_ERR_NO_MEMORY);
      ok = false;
      break;
    }
    // Columns 1, 2 and 3 of the tables result are owner, name and type. They are read from the
    // listing, which therefore stays alive until the loop has ended.
    ok = (this->*step)(c, table_cell(listed, r, 1), table_cell(listed, r, 2),
                       table_cell(listed, r, 3), rows);
    if (ok && catalog_table_append(result->Table(), rows) == 0) {
      c->SetStatusCode(DB_ERR_NO_MEMORY);
      ok = false;
    }
    catalog_table_free(rows);
    // For primary keys, a failed step without a server error ends the work early and returns the
    // rows of the tables done so far. A server error, or a failed step in any other operation,
    // drops the whole result below.
    if (!ok && keys && result != nullptr && !server_failed(c)) {
      db_destroy(tables);
      return result;
    }
  }
  db_destroy(tables);
  if (!ok) {
    db_destroy(result);
    return nullptr;
  }
  return result;
}

// The order in the condition matters: the query runs only when its text was built, and the text
// lies in text_. TablePrivilegeStep works in the same way.
bool DbCatalogResult::ColumnPrivilegeStep(DbConnection *c, const char *owner, const char *name,
                                          const char *, CatalogTable *out) {
  return HeadAndCondition(c, MSG_COLUMN_PRIVILEGES_HEAD, MSG_COLUMN_PRIVILEGES_CONDITION, owner,
                          name) &&
         run_catalog_query(this, c, text_, &DbResult::ColumnPrivilegeRows,
                           kColumnPrivilegeTemplates, out) != 0;
}

bool DbCatalogResult::TablePrivilegeStep(DbConnection *c, const char *owner, const char *name,
                                         const char *, CatalogTable *out) {
  return HeadAndCondition(c, MSG_TABLE_PRIVILEGES_HEAD, MSG_TABLE_PRIVILEGES_CONDITION, owner,
                          name) &&
         run_catalog_query(this, c, text_, &DbResult::TablePrivilegeRows, kTablePrivilegeTemplates,
                           out) != 0;
}

bool DbCatalogResult::ColumnStep(DbConnection *c, const char *owner, const char *name,
                                 const char *type, CatalogTable *out) {
  // A synonym leaves the catalog query aside and takes its columns from a described statement.
  if (is_type(c, type, MSG_SYNONYM)) return SynonymColumns(c, owner, name, out);
  return HeadAndCondition(c, MSG_COLUMNS_HEAD, MSG_COLUMNS_CONDITION, owner, name) &&
         run_catalog_query(this, c, text_, &DbResult::ColumnRows, kColumnTemplates, out) != 0;
}

// A synonym's columns are those its statement describes.
bool DbCatalogResult::SynonymColumns(DbConnection *c, const char *owner, const char *name,
                                     CatalogTable *out) {
  // Prepares and describes a statement but does not run it, so the cursor name is filled in only
  // because catalog_statement_names makes both.
  char statement[64], cursor[64];
  if (catalog_name_text(c, MSG_SYNONYM_COLUMNS, owner, name, text_) == 0 ||
      catalog_statement_names(c, Id(), statement, cursor, sizeof statement) == 0)
    return false;
  const NativeEsqlCalls *esql = ops_->esql;
  SqlDescriptorArea *area = nullptr;
  int16_t count = 0;
  int type = 0;
  const NativeTextSet *texts = catalog_texts(c, ops_);
  if (native_prepare_text(esql, texts, statement, text_) != 0)
    return ops_->status_from_sqlca(c), false;
  bool ok = esql->describe(statement, &area, &count, &type) >= 0;
  // Writing at out->rows adds one result row for each described column, in the order described.
  for (int16_t i = 0; ok && i < count; ++i)
    if (!described_column_row(out, out->rows, owner, name, area->vars[i], texts)) {
      // Any failure to build a row is reported as the memory code, a failed name conversion
      // included. Area and statement are released here because this return passes over the release
      // below.
      c->SetStatusCode(DB_ERR_NO_MEMORY);
      return esql->free_descriptor_area(&area, 1), esql->free_statement(statement), false;
    }
  // Freeing may change sqlca, and the status below has to come from the describe, so its state is
  // saved and put back.
  const Sqlca kept = sqlca;
  esql->free_descriptor_area(&area, 1);
  esql->free_statement(statement);
  sqlca = kept;
  // status_from_sqlca stands first so that it runs even when ok is false; the connection then
  // carries the code of the failed describe.
  return ops_->status_from_sqlca(c) == 0 && ok;
}

bool DbCatalogResult::StatisticsStep(DbConnection *c, const char *owner, const char *name,
                                     const char *type, CatalogTable *out) {
  // Views and synonyms succeed with no rows. For primary keys this leaves statistics_ empty, so
  // the search for a unique first index finds fewer than two rows and adds nothing.
  if (is_type(c, type, MSG_VIEW) || is_type(c, type, MSG_SYNONYM)) return true;
  if (!HeadAndCondition(c, StatisticsQuery(), MSG_STATISTICS_CONDITION, owner, name)) return false;
  // Asks StatisticsRows to put the table's own row before the first index; set again here for each
  // table.
  first_statistics_row_ = 1;
  return run_catalog_query(this, c, text_, &DbResult::StatisticsRows, kStatisticsTemplates, out) !=
         0;
}

// Loads the table's statistics first, because PrimaryKeyRows takes the key columns from them. The
// chain stops at the first failure, and the statistics query has finished before text_ is
// overwritten with the primary-key statement.
bool DbCatalogResult::PrimaryKeyStep(DbConnection *c, const char *owner, const char *name,
                                     const char *type, CatalogTable *out) {
  statistics_ = catalog_table_new(STATISTICS_COLUMNS);
  bool ok = statistics_ != nullptr && StatisticsStep(c, owner, name, type, statistics_) &&
            catalog_where_text(this, owner, name, text_, sizeof text_, MSG_PRIMARY_KEY) != 0 &&
            run_catalog_query(this, c, text_, &DbResult::PrimaryKeyRows, kKeyTemplates, out) != 0;
  // Only a table without key rows falls back to its first index, and then only if that index is
  // unique.
  if (ok && out->rows == 0 && catalog_unique_first_index(statistics_, out, kKeyTemplates) == 0) {
    c->SetStatusCode(DB_ERR_NO_MEMORY);
    ok = false;
  }
  catalog_table_free(statistics_);
  // Cleared so that the destructor does not free the same table again and PrimaryKeyRows cannot
  // read a freed one.
  statistics_ = nullptr;
  return ok;
}

// Column count, templates and step belong together: the step writes its cells with the same
// templates that shape the cursor. The other per-table operations below pass their own matching
// sets.
DbCursor *DbCatalogResult::Columns(DbConnection *c, DbMonitor *m, const char *qualifier,
                                   const char *owner, const char *table) {
  return PerTable(c, m, qualifier, owner, table, COLUMN_COLUMNS, kColumnTemplates,
                  &DbCatalogResult::ColumnStep);
}

DbCursor *DbCatalogResult::ColumnPrivileges(DbConnection *c, DbMonitor *m, const char *qualifier,
                                            const char *owner, const char *table) {
  return PerTable(c, m, qualifier, owner, table, COLUMN_PRIVILEGE_COLUMNS,
                  kColumnPrivilegeTemplates, &DbCatalogResult::ColumnPrivilegeStep);
}

DbCursor *DbCatalogResult::Statistics(DbConnection *c, DbMonitor *m, const char *qualifier,
                                      const char *owner, const char *table) {
  return PerTable(c, m, qualifier, owner, table, STATISTICS_COLUMNS, kStatisticsTemplates,
                  &DbCatalogResult::StatisticsStep);
}

DbCursor *DbCatalogResult::PrimaryKeys(DbConnection *c, DbMonitor *m, const char *qualifier,
                                       const char *owner, const char *table) {
  // Passing this step is also what makes PerTable use the outermost tables query and keep partial
  // results.
  return PerTable(c, m, qualifier, owner, table, KEY_COLUMNS, kKeyTemplates,
                  &DbCatalogResult::PrimaryKeyStep);
}

DbCursor *DbCatalogResult::TablePrivileges(DbConnection *c, DbMonitor *m, const char *qualifier,
                                           const char *owner, const char *table) {
  return PerTable(c, m, qualifier, owner, table, TABLE_PRIVILEGE_COLUMNS, kTablePrivilegeTemplates,
                  &DbCatalogResult::TablePrivilegeStep);
}

// Only the row identifier is offered, when the table has one.
DbCursor *DbCatalogResult::SpecialColumns(DbConnection *c, DbMonitor *m, int16_t column_type,
                                          const char *, const char *owner, const char *table,
                                          int16_t scope, int16_t) {
  // Any other kind of column or scope is refused before a statement is sent.
  if (column_type != 1 || scope != 1) return Refuse(c);
  char statement[64], cursor[64];
  if (catalog_name_text(c, MSG_SPECIAL_PROBE, owner, table, text_) == 0 ||
      catalog_statement_names(c, Id(), statement, cursor, sizeof statement) == 0)
    return nullptr;
  // The prepare alone is the test: if the server accepts the statement for this table, the
  // identifier exists. Otherwise its code becomes the connection's status and no cursor is
  // returned.
  if (native_prepare_text(ops_->esql, catalog_texts(c, ops_), statement, text_) != 0) {
    ops_->status_from_sqlca(c);
    return nullptr;
  }
  // Freed at once, as the statement is not run and only the outcome of the prepare was needed.
  ops_->esql->free_statement(statement);
  CatalogCursor *result = make_catalog_cursor(c, m, ops_, SPECIAL_COLUMNS, kSpecialTemplates);
  if (result == nullptr) return nullptr;
  CatalogTable *t = result->Table();
  // Pairs of column number and value: {4, 10} sets PRECISION to 10 and {5, 4} sets LENGTH to 4.
  // With the two texts in columns 1 and 3, these six fill all eight columns of the single row.
  const int32_t numbers[][2] = {{0, 2}, {2, 2}, {4, 10}, {5, 4}, {6, 0}, {7, 1}};
  bool ok = catalog_put_text(t, 0, 1, kSpecialTemplates, catalog_text(c, MSG_SPECIAL_COLUMN)) &&
            catalog_put_text(t, 0, 3, kSpecialTemplates, catalog_text(c, MSG_SPECIAL_TYPE));
  // Once a put has failed, ok stays false and the remaining numbers are skipped, so the one check
  // below covers both the texts and the numbers.
  for (const auto &n : numbers) ok = ok && catalog_put_number(t, 0, n[0], kSpecialTemplates, n[1]);
  if (!ok) {
    db_destroy(result);
    c->SetStatusCode(DB_ERR_NO_MEMORY);
    return nullptr;
  }
  return result;
}
