// The catalog builders of the native back end, one per server kind, and
// the in-memory rows of a catalog result.
#ifndef VORLA_DB_NATIVE_CATALOG_H
#define VORLA_DB_NATIVE_CATALOG_H

#include <cstdint>

#include "db/db_classes.h"
#include "db/native_dialect.h"

// One cell of a catalog row, laid out as a descriptor entry: the SQL type
// (1 SMALLINT, 2 INTEGER, 13 VARCHAR), the length, the data (an owned
// buffer) and the indicator (-1 NULL).
struct ColumnTemplate {
  int16_t type;
  int16_t length;
  void *data;
  int32_t indicator;
  const char *name;
  int32_t reserved[3];
};

// Rows of cells; the row array grows geometrically.
struct CatalogTable {
  int32_t rows;
  int32_t columns;
  int32_t capacity;
  ColumnTemplate **row;
};

// A new empty table of `columns` columns, or null (error 21).
CatalogTable *catalog_table_new(int32_t columns);
// Only while the table has no rows, and for a positive count: 1 or 0.
int catalog_table_set_columns(CatalogTable *table, int32_t columns);
// A copy of the cell (data shared with the table): 1, or 0 outside.
int catalog_table_get(const CatalogTable *table, int32_t row, int32_t column, ColumnTemplate *out);
// Puts a copy of the cell (its data copied, `size` bytes); a row at or
// past the end first grows the table with zeroed rows. 1, or 0 for a
// column outside or no memory.
int catalog_table_put(CatalogTable *table, int32_t row, int32_t column, const ColumnTemplate *cell,
                      int32_t size);
// Appends the rows of another table of the same column count: 1 or 0.
int catalog_table_append(CatalogTable *table, const CatalogTable *other);
// Frees every cell's buffer, every row and the table; null is ignored.
void catalog_table_free(CatalogTable *table);

// A connection's catalog builder.
class DbResult : public DbObject {
 public:
  DbResult(DbConnection *connection, const NativeServerOps *ops)
      : connection_(connection), ops_(ops) {}

  virtual DbCursor *ColumnPrivileges(DbConnection *c, DbMonitor *m, const char *qualifier,
                                     const char *owner, const char *table);
  virtual DbCursor *Columns(DbConnection *c, DbMonitor *m, const char *qualifier, const char *owner,
                            const char *table);
  virtual DbCursor *TypeInfo(DbConnection *c, DbMonitor *m, int16_t sql_type);
  virtual DbCursor *Statistics(DbConnection *c, DbMonitor *m, const char *qualifier,
                               const char *owner, const char *table);
  virtual DbCursor *PrimaryKeys(DbConnection *c, DbMonitor *m, const char *qualifier,
                                const char *owner, const char *table);
  virtual DbCursor *SpecialColumns(DbConnection *c, DbMonitor *m, int16_t column_type,
                                   const char *qualifier, const char *owner, const char *table,
                                   int16_t scope, int16_t nullable);
  virtual DbCursor *TablePrivileges(DbConnection *c, DbMonitor *m, const char *qualifier,
                                    const char *owner, const char *table);
  virtual DbCursor *Tables(DbConnection *c, DbMonitor *m, const char *qualifier, const char *owner,
                           const char *table);
  virtual int16_t IsAvailable() { return 0; }

 protected:
  // Code 10 on the calling connection: null.
  DbCursor *Refuse(DbConnection *c);

  DbConnection *connection_;
  const NativeServerOps *ops_;
};

// Made for a kind whose builder is missing or cannot serve: every
// catalog call is refused.
class NoCatalogResult : public DbResult {
 public:
  using DbResult::DbResult;
};

class DbCatalogResult : public DbResult {
 public:
  using DbResult::DbResult;
  int16_t IsAvailable() override;
  DbCursor *TypeInfo(DbConnection *c, DbMonitor *m, int16_t sql_type) override;
  virtual uint16_t StatisticsQuery() { return 4782; }
  virtual int16_t MaxIndexColumns() { return 8; }
  // Bits of the type-information rows this builder lists.
  virtual int16_t TypeMask() { return 1; }

 protected:
  // The availability probe's statement name and expected column count.
  virtual bool NamesProbeWithId() { return true; }
  virtual int ProbeColumns() { return 5; }

  char text_[512] = {};
  int16_t first_statistics_row_ = 0;
  CatalogTable *statistics_ = nullptr;
  int16_t outermost_ = 1;
};

class FullCatalogResult : public DbCatalogResult {
 public:
  using DbCatalogResult::DbCatalogResult;
  uint16_t StatisticsQuery() override { return 4783; }
  int16_t MaxIndexColumns() override { return 16; }
  int16_t TypeMask() override { return 2; }

 protected:
  bool NamesProbeWithId() override { return false; }
  int ProbeColumns() override { return 7; }
};

class GatewayCatalogResult : public FullCatalogResult {
 public:
  using FullCatalogResult::FullCatalogResult;
  int16_t TypeMask() override { return 4; }
};

class ShortNameGatewayCatalogResult : public FullCatalogResult {
 public:
  using FullCatalogResult::FullCatalogResult;
  int16_t TypeMask() override { return 8; }
};

#endif
