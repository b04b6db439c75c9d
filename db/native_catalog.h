// The catalog builders of the native back end, one per server kind, and
// the in-memory rows of a catalog result.
#ifndef VORLA_DB_NATIVE_CATALOG_H
#define VORLA_DB_NATIVE_CATALOG_H

#include <climits>
#include <cstdint>

#include "data/messages.h"
#include "db/db_classes.h"
#include "db/native_dialect.h"
#include "sqlclient/esql/esql_descriptor.h"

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

// A number cell that stays NULL.
constexpr int32_t CATALOG_NULL_NUMBER = INT32_MIN;
// Cells of the template's column: a copy of the text (null gives NULL),
// and a SMALLINT or INTEGER number. A column whose template is NULL stays
// NULL. 1, or 0 when memory fails.
int catalog_put_text(CatalogTable *table, int32_t row, int32_t column,
                     const ColumnTemplate *templates, const char *text);
int catalog_put_number(CatalogTable *table, int32_t row, int32_t column,
                       const ColumnTemplate *templates, int32_t value);

class DbResult;
// Turns one fetched catalog row into result rows from `row` on: 1, or 0
// when it fails.
using CatalogRowBuilder = int16_t (DbResult::*)(const SqlDescriptorArea *fetched,
                                                CatalogTable *table, int32_t row,
                                                const ColumnTemplate *templates);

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

  // Row builders: none without catalog support.
  virtual int16_t ColumnPrivilegeRows(const SqlDescriptorArea *, CatalogTable *, int32_t,
                                      const ColumnTemplate *) {
    return 0;
  }
  virtual int16_t ColumnRows(const SqlDescriptorArea *, CatalogTable *, int32_t,
                             const ColumnTemplate *) {
    return 0;
  }
  virtual int16_t StatisticsRows(const SqlDescriptorArea *, CatalogTable *, int32_t,
                                 const ColumnTemplate *) {
    return 0;
  }
  virtual int16_t PrimaryKeyRows(const SqlDescriptorArea *, CatalogTable *, int32_t,
                                 const ColumnTemplate *) {
    return 0;
  }
  virtual int16_t TableRows(const SqlDescriptorArea *, CatalogTable *, int32_t,
                            const ColumnTemplate *) {
    return 0;
  }
  virtual int16_t TablePrivilegeRows(const SqlDescriptorArea *, CatalogTable *, int32_t,
                                     const ColumnTemplate *) {
    return 0;
  }

  DbConnection *Connection() const { return connection_; }
  const NativeServerOps *Ops() const { return ops_; }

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
  ~DbCatalogResult() override;
  int16_t IsAvailable() override;
  DbCursor *TypeInfo(DbConnection *c, DbMonitor *m, int16_t sql_type) override;
  DbCursor *ColumnPrivileges(DbConnection *c, DbMonitor *m, const char *qualifier,
                             const char *owner, const char *table) override;
  DbCursor *Columns(DbConnection *c, DbMonitor *m, const char *qualifier, const char *owner,
                    const char *table) override;
  DbCursor *Statistics(DbConnection *c, DbMonitor *m, const char *qualifier, const char *owner,
                       const char *table) override;
  DbCursor *PrimaryKeys(DbConnection *c, DbMonitor *m, const char *qualifier, const char *owner,
                        const char *table) override;
  DbCursor *SpecialColumns(DbConnection *c, DbMonitor *m, int16_t column_type,
                           const char *qualifier, const char *owner, const char *table,
                           int16_t scope, int16_t nullable) override;
  DbCursor *TablePrivileges(DbConnection *c, DbMonitor *m, const char *qualifier, const char *owner,
                            const char *table) override;
  DbCursor *Tables(DbConnection *c, DbMonitor *m, const char *qualifier, const char *owner,
                   const char *table) override;

  int16_t ColumnPrivilegeRows(const SqlDescriptorArea *fetched, CatalogTable *table, int32_t row,
                              const ColumnTemplate *templates) override;
  int16_t ColumnRows(const SqlDescriptorArea *fetched, CatalogTable *table, int32_t row,
                     const ColumnTemplate *templates) override;
  int16_t StatisticsRows(const SqlDescriptorArea *fetched, CatalogTable *table, int32_t row,
                         const ColumnTemplate *templates) override;
  int16_t PrimaryKeyRows(const SqlDescriptorArea *fetched, CatalogTable *table, int32_t row,
                         const ColumnTemplate *templates) override;
  int16_t TableRows(const SqlDescriptorArea *fetched, CatalogTable *table, int32_t row,
                    const ColumnTemplate *templates) override;
  int16_t TablePrivilegeRows(const SqlDescriptorArea *fetched, CatalogTable *table, int32_t row,
                             const ColumnTemplate *templates) override;

  virtual uint16_t StatisticsQuery() { return MSG_STATISTICS_QUERY; }
  virtual int16_t MaxIndexColumns() { return 8; }
  // Bits of the type-information rows this builder lists.
  virtual int16_t TypeMask() { return 1; }

 protected:
  // The availability probe's expected column count.
  virtual int ProbeColumns() { return 5; }

 private:
  // One catalog operation per table the tables query lists.
  using TableStep = bool (DbCatalogResult::*)(DbConnection *c, const char *owner, const char *name,
                                              const char *type, CatalogTable *out);
  DbCursor *PerTable(DbConnection *c, DbMonitor *m, const char *qualifier, const char *owner,
                     const char *table, int16_t columns, const ColumnTemplate *templates,
                     TableStep step);
  bool ColumnPrivilegeStep(DbConnection *c, const char *owner, const char *name, const char *type,
                           CatalogTable *out);
  bool ColumnStep(DbConnection *c, const char *owner, const char *name, const char *type,
                  CatalogTable *out);
  bool SynonymColumns(DbConnection *c, const char *owner, const char *name, CatalogTable *out);
  bool StatisticsStep(DbConnection *c, const char *owner, const char *name, const char *type,
                      CatalogTable *out);
  bool PrimaryKeyStep(DbConnection *c, const char *owner, const char *name, const char *type,
                      CatalogTable *out);
  bool TablePrivilegeStep(DbConnection *c, const char *owner, const char *name, const char *type,
                          CatalogTable *out);
  // "%s %s" of the head text and the condition of the owner and name.
  bool HeadAndCondition(DbConnection *c, uint16_t head, uint16_t condition, const char *owner,
                        const char *name);

  // Query texts; one byte more than the longest text sent, so that a full
  // buffer shows a cut text.
  char text_[513] = {};
  int16_t first_statistics_row_ = 0;
  CatalogTable *statistics_ = nullptr;  // owned while one table's keys are found
  int16_t outermost_ = 1;
};

// Statement and cursor names of catalog queries (texts 4735 and 4736 with
// the number): 1, or 0 when a text is missing.
int catalog_statement_names(DbConnection *connection, int32_t number, char *statement, char *cursor,
                            size_t size);
// Prepares, declares, opens and fetches the text, handing each row to the
// builder: 1 when every row was built and the rows ended, else 0 with the
// connection's status set.
int16_t run_catalog_query(DbCatalogResult *builder, DbConnection *connection, const char *text,
                          CatalogRowBuilder slot, const ColumnTemplate *templates,
                          CatalogTable *table);
// The condition of the message from the owner and table patterns into out
// (one byte longer than the longest text sent): 1, or 0 with code 4 on the
// connection for a refused pattern, code 12 for a text too long.
int16_t catalog_where_text(DbCatalogResult *builder, const char *owner, const char *table,
                           char *out, size_t size, uint16_t message);
// Classifies the pattern (in place: escapes before wildcards go when no
// wildcard is left): 4772 with wildcards, else 4773; `escaped` tells
// whether an escape was met.
uint16_t catalog_pattern_kind(DbCatalogResult *builder, char *pattern, int16_t *escaped);
// A name pasted into a statement as an identifier: printable, without
// quotes, blanks or semicolons, and at most 128 bytes.
bool catalog_name_is_safe(const char *name);

class FullCatalogResult : public DbCatalogResult {
 public:
  using DbCatalogResult::DbCatalogResult;
  uint16_t StatisticsQuery() override { return MSG_STATISTICS_QUERY_16; }
  int16_t MaxIndexColumns() override { return 16; }
  int16_t TypeMask() override { return 2; }

 protected:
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
