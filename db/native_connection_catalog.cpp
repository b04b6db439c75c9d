// The native connection's catalog results: each is built by the server
// kind's catalog builder at the lowest isolation the server offers, and
// the connection's isolation is put back afterwards.
#include "db/db_backend.h"
#include "db/native_catalog.h"
#include "db/native_dialect.h"
#include "db/native_session.h"

namespace {

// Catalog cursors are built between BeginCatalogCall, which saves the connection's isolation and
// lowers it, and EndCatalogCall, which puts it back. The saved level lives in the one field
// catalog_saved_, so these pairs must not be nested: a second begin would save the lowered level.
// A failed begin returns null without an end. TypeInfo goes straight to the catalog builder.
enum : uint16_t { INFO_ISOLATION_OPTIONS = 72 };

// The lowest level among the server's isolation options.
int32_t catalog_level(int32_t mask) {
  // The order of the list decides, not the size of the numbers: 128 is tried before 8. A mask of
  // 10 holds 8 and 2 and gives 2; a mask of 136 gives 128.
  for (int32_t level : {1, 2, 128, 8})
    if ((mask & level) != 0) return level;
  return 0;
}

}  // namespace

// 1. The isolation the connection had is kept for the end.
int16_t NativeDbConnection::BeginCatalogCall() {
  if (kind_ == nullptr) return Fail(DB_ERR_NOT_OFFERED, -3);
  int32_t mask = 0, kind = 0;
  // The level is read before SetIsolation changes it; a failure of either query leaves the
  // isolation as it was.
  if (GetIsolation(&catalog_saved_) < 0 ||
      GetInfo(INFO_ISOLATION_OPTIONS, &mask, sizeof mask, &kind) < 0)
    return -1;
  return SetIsolation(catalog_level(mask)) < 0 ? -1 : 0;
}

int16_t NativeDbConnection::EndCatalogCall() { return SetIsolation(catalog_saved_) < 0 ? -1 : 0; }

// 2. and 3. The builder's error is what the caller sees, not the restore's.
DbCursor *NativeDbConnection::EndCatalogCall(DbCursor *result) {
  // Putting the isolation back can overwrite sqlca and the status, so both are copied first; the
  // status copy is needed only when the builder failed.
  Sqlca kept_sqlca = sqlca;
  DbStatus kept_status;
  if (result == nullptr) CopyStatus(&kept_status);
  if (EndCatalogCall() < 0) {
    // A finished cursor is not handed out if the isolation could not be put back. It is destroyed
    // here, since the caller gets only null.
    if (result != nullptr) db_destroy(result);
    return nullptr;
  }
  if (result == nullptr) {
    sqlca = kept_sqlca;
    SetStatus(&kept_status);
  }
  return result;
}

DbCursor *NativeDbConnection::ColumnPrivileges(const char *qualifier, const char *owner,
                                               const char *table) {
  if (BeginCatalogCall() != 0) return nullptr;
  // The builder runs as the argument, so it has finished before the body of EndCatalogCall
  // restores the isolation.
  return EndCatalogCall(catalog_->ColumnPrivileges(this, monitor_, qualifier, owner, table));
}

DbCursor *NativeDbConnection::Columns(const char *qualifier, const char *owner, const char *table) {
  if (BeginCatalogCall() != 0) return nullptr;
  return EndCatalogCall(catalog_->Columns(this, monitor_, qualifier, owner, table));
}

DbCursor *NativeDbConnection::Statistics(const char *qualifier, const char *owner,
                                         const char *table) {
  if (BeginCatalogCall() != 0) return nullptr;
  return EndCatalogCall(catalog_->Statistics(this, monitor_, qualifier, owner, table));
}

DbCursor *NativeDbConnection::PrimaryKeys(const char *qualifier, const char *owner,
                                          const char *table) {
  if (BeginCatalogCall() != 0) return nullptr;
  return EndCatalogCall(catalog_->PrimaryKeys(this, monitor_, qualifier, owner, table));
}

DbCursor *NativeDbConnection::SpecialColumns(int16_t column_type, const char *qualifier,
                                             const char *owner, const char *table, int16_t scope,
                                             int16_t nullable) {
  if (BeginCatalogCall() != 0) return nullptr;
  return EndCatalogCall(catalog_->SpecialColumns(this, monitor_, column_type, qualifier, owner,
                                                 table, scope, nullable));
}

DbCursor *NativeDbConnection::Tables(const char *qualifier, const char *owner, const char *table) {
  if (BeginCatalogCall() != 0) return nullptr;
  return EndCatalogCall(catalog_->Tables(this, monitor_, qualifier, owner, table));
}

DbCursor *NativeDbConnection::TablePrivileges(const char *qualifier, const char *owner,
                                              const char *table) {
  if (BeginCatalogCall() != 0) return nullptr;
  return EndCatalogCall(catalog_->TablePrivileges(this, monitor_, qualifier, owner, table));
}

// Type information needs no isolation switch.
DbCursor *NativeDbConnection::TypeInfo(int16_t sql_type) {
  // No BeginCatalogCall has checked the server kind on this path, so the builder is checked here.
  if (catalog_ == nullptr) {
    Fail(DB_ERR_NOT_OFFERED, -3);
    return nullptr;
  }
  return catalog_->TypeInfo(this, monitor_, sql_type);
}
