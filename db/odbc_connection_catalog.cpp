// The connection's catalog operations: each answers with a new cursor
// holding the catalog result, positioned before its first row.
#include "db/odbc_connection.h"
#include "db/odbc_cursor.h"

template <typename Call>
DbCursor *OdbcConnection::Catalog(Call call) {
  auto *cursor = static_cast<OdbcCursor *>(NewCursor());
  if (cursor == nullptr) return nullptr;
  if (call(cursor) == 0) return cursor;
  db_destroy(cursor);
  return nullptr;
}

DbCursor *OdbcConnection::ColumnPrivileges(const char *q, const char *o, const char *t) {
  return Catalog([=](OdbcCursor *c) { return c->CatalogColumnPrivileges(q, o, t); });
}

DbCursor *OdbcConnection::Columns(const char *q, const char *o, const char *t) {
  return Catalog([=](OdbcCursor *c) { return c->CatalogColumns(q, o, t); });
}

DbCursor *OdbcConnection::TypeInfo(int16_t sql_type) {
  return Catalog([=](OdbcCursor *c) { return c->CatalogTypeInfo(sql_type); });
}

DbCursor *OdbcConnection::Statistics(const char *q, const char *o, const char *t) {
  return Catalog([=](OdbcCursor *c) { return c->CatalogStatistics(q, o, t); });
}

DbCursor *OdbcConnection::PrimaryKeys(const char *q, const char *o, const char *t) {
  return Catalog([=](OdbcCursor *c) { return c->CatalogPrimaryKeys(q, o, t); });
}

DbCursor *OdbcConnection::SpecialColumns(int16_t column_type, const char *q, const char *o,
                                         const char *t, int16_t scope, int16_t nullable) {
  return Catalog([=](OdbcCursor *c) {
    return c->CatalogSpecialColumns(column_type, q, o, t, scope, nullable);
  });
}

DbCursor *OdbcConnection::Tables(const char *q, const char *o, const char *t) {
  return Catalog([=](OdbcCursor *c) { return c->CatalogTables(q, o, t); });
}

DbCursor *OdbcConnection::TablePrivileges(const char *q, const char *o, const char *t) {
  return Catalog([=](OdbcCursor *c) { return c->CatalogTablePrivileges(q, o, t); });
}
