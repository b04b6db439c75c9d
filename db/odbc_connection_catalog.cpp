// The connection's catalog operations: each answers with a new cursor
// holding the catalog result, positioned before its first row.
#include "db/db_backend.h"
#include "db/odbc_connection.h"
#include "db/odbc_cursor.h"
#include "foundation/memory.h"

// Defined in this .cpp, so both templates can be used only here; a catalog call placed in another
// source file would not link.
template <typename Call>
DbCursor *OdbcConnection::Catalog(Call call) {
  auto *cursor = static_cast<OdbcCursor *>(NewCursor());
  if (cursor == nullptr) return nullptr;
  // Only 0 keeps the cursor. Any other answer, SQL_SUCCESS_WITH_INFO included, destroys it, and
  // the caller gets null.
  if (call(cursor) == 0) return cursor;
  db_destroy(cursor);
  return nullptr;
}

template <typename Call>
DbCursor *OdbcConnection::CatalogNamed(const char *q, const char *o, const char *t, Call call) {
  const char *given[3] = {q, o, t};
  char *copies[3] = {};
  bool copied = true;
  // Stops at the first failed copy: if the owner's fails, only the qualifier's exists and the
  // table name is never tried.
  for (int i = 0; i < 3 && copied; ++i) {
    // A null name stays null, so the driver can still tell a name not given from an empty one.
    if (utf8_ == 0 || given[i] == nullptr) continue;
    copies[i] = odbc_utf8_copy(given[i]);
    copied = copies[i] != nullptr;
    given[i] = copies[i];
  }
  DbCursor *cursor = nullptr;
  // Without all the copies no cursor is made, so the driver never sees a mix of converted and
  // unconverted names.
  if (copied)
    cursor = Catalog([&](OdbcCursor *c) { return call(c, given[0], given[1], given[2]); });
  else
    SetStatusCode(DB_ERR_NO_MEMORY);
  // Runs on success and failure alike. The copies are gone before the cursor is returned, so a
  // catalog method must not hold on to the names it is given.
  for (char *&copy : copies) mem_free_and_null(&copy);
  return cursor;
}

DbCursor *OdbcConnection::ColumnPrivileges(const char *q, const char *o, const char *t) {
  return CatalogNamed(q, o, t, [](OdbcCursor *c, const char *q2, const char *o2, const char *t2) {
    return c->CatalogColumnPrivileges(q2, o2, t2);
  });
}

DbCursor *OdbcConnection::Columns(const char *q, const char *o, const char *t) {
  return CatalogNamed(q, o, t, [](OdbcCursor *c, const char *q2, const char *o2, const char *t2) {
    return c->CatalogColumns(q2, o2, t2);
  });
}

DbCursor *OdbcConnection::TypeInfo(int16_t sql_type) {
  // No names to convert, so this goes straight to Catalog.
  return Catalog([=](OdbcCursor *c) { return c->CatalogTypeInfo(sql_type); });
}

DbCursor *OdbcConnection::Statistics(const char *q, const char *o, const char *t) {
  return CatalogNamed(q, o, t, [](OdbcCursor *c, const char *q2, const char *o2, const char *t2) {
    return c->CatalogStatistics(q2, o2, t2);
  });
}

DbCursor *OdbcConnection::PrimaryKeys(const char *q, const char *o, const char *t) {
  return CatalogNamed(q, o, t, [](OdbcCursor *c, const char *q2, const char *o2, const char *t2) {
    return c->CatalogPrimaryKeys(q2, o2, t2);
  });
}

DbCursor *OdbcConnection::SpecialColumns(int16_t column_type, const char *q, const char *o,
                                         const char *t, int16_t scope, int16_t nullable) {
  // The capture is for the three numbers. It would also let q, o and t compile in the body, but
  // those are the unconverted names: use q2, o2 and t2.
  return CatalogNamed(q, o, t, [=](OdbcCursor *c, const char *q2, const char *o2, const char *t2) {
    return c->CatalogSpecialColumns(column_type, q2, o2, t2, scope, nullable);
  });
}

DbCursor *OdbcConnection::Tables(const char *q, const char *o, const char *t) {
  return CatalogNamed(q, o, t, [](OdbcCursor *c, const char *q2, const char *o2, const char *t2) {
    return c->CatalogTables(q2, o2, t2);
  });
}

DbCursor *OdbcConnection::TablePrivileges(const char *q, const char *o, const char *t) {
  return CatalogNamed(q, o, t, [](OdbcCursor *c, const char *q2, const char *o2, const char *t2) {
    return c->CatalogTablePrivileges(q2, o2, t2);
  });
}
