// The catalog builders: refusals of the plain builder and the
// availability probe of the catalog-capable ones.
#include "db/native_catalog.h"

#include "data/messages.h"
#include "db/db_backend.h"
#include "foundation/format_text.h"

namespace {}  // namespace

DbCursor *DbResult::Refuse(DbConnection *c) {
  c->SetStatusCode(DB_ERR_NOT_OFFERED);
  return nullptr;
}

DbCursor *DbResult::ColumnPrivileges(DbConnection *c, DbMonitor *, const char *, const char *,
                                     const char *) {
  return Refuse(c);
}

DbCursor *DbResult::Columns(DbConnection *c, DbMonitor *, const char *, const char *,
                            const char *) {
  return Refuse(c);
}

DbCursor *DbResult::TypeInfo(DbConnection *c, DbMonitor *, int16_t) { return Refuse(c); }

DbCursor *DbResult::Statistics(DbConnection *c, DbMonitor *, const char *, const char *,
                               const char *) {
  return Refuse(c);
}

DbCursor *DbResult::PrimaryKeys(DbConnection *c, DbMonitor *, const char *, const char *,
                                const char *) {
  return Refuse(c);
}

DbCursor *DbResult::SpecialColumns(DbConnection *c, DbMonitor *, int16_t, const char *,
                                   const char *, const char *, int16_t, int16_t) {
  return Refuse(c);
}

DbCursor *DbResult::TablePrivileges(DbConnection *c, DbMonitor *, const char *, const char *,
                                    const char *) {
  return Refuse(c);
}

DbCursor *DbResult::Tables(DbConnection *c, DbMonitor *, const char *, const char *, const char *) {
  return Refuse(c);
}

// The probe statement is prepared and described at the catalog's
// isolation; the builder serves when the isolation came back and the
// description has the columns its queries expect.
int16_t DbCatalogResult::IsAvailable() {
  // The hook's texts may share one buffer: the name is formatted first.
  const char *name = connection_->MessageText(MSG_QUERY_STATEMENT_NAME);
  if (name == nullptr) return 0;
  // Formatted with the id for every builder: the text as it stands is no
  // identifier the client prepares under.
  char statement[64];
  format_text(statement, sizeof statement, name, Id());
  const char *probe = connection_->MessageText(MSG_AVAILABILITY_PROBE);
  if (probe == nullptr) return 0;
  // The isolation switch reads texts of its own: the probe is kept first.
  char probe_text[256];
  format_text(probe_text, sizeof probe_text, "%s", probe);
  if (ops_->begin_catalog_call(connection_) < 0) return 0;
  int columns = -1;
  if (ops_->prepare(connection_, statement, probe_text) == 0) {
    columns = ops_->describe_count(connection_, statement);
    ops_->free_statement(connection_, statement);
  }
  const int16_t restored = ops_->end_catalog_call(connection_);
  return restored >= 0 && columns == ProbeColumns() ? 1 : 0;
}
