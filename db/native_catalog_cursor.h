// The cursor over an in-memory catalog result: it reads its table a row
// at a time, forward only, into the caller's bound buffers.
#ifndef VORLA_DB_NATIVE_CATALOG_CURSOR_H
#define VORLA_DB_NATIVE_CATALOG_CURSOR_H

#include <cstdint>

#include "db/db_classes.h"
#include "db/native_catalog.h"
#include "sqlclient/esql/esql_descriptor.h"

// The caller's addresses of one bound column.
struct CatalogBinding {
  void **buffer;
  int32_t *size;
  int32_t *length;
  int16_t indicator;
};

class CatalogCursor : public DbCursor {
 public:
  CatalogCursor(DbConnection *connection, DbMonitor *monitor, const NativeServerOps *ops);
  ~CatalogCursor() override;

  // The output area from the templates and an empty table: 0, or code 7
  // and -1.
  int16_t Setup(int16_t columns, const ColumnTemplate *templates);
  CatalogTable *Table() const { return table_; }

  int16_t BindColumn(int32_t index, int16_t type, void **buffer, int32_t *size, int32_t *length,
                     int16_t free_previous) override;
  int16_t Close() override;
  int16_t ColumnCount(int16_t *count) override;
  int16_t ColumnType(int32_t index, int16_t *type) override;
  int16_t ColumnLastField(int32_t index, int16_t *field) override;
  int16_t ColumnFirstField(int32_t index, int16_t *field) override;
  int16_t ColumnLeadingPrecision(int32_t index, int16_t *digits) override;
  int16_t ColumnIsMoney(int32_t index, int16_t *flag) override;
  int16_t ColumnNullable(int32_t index, int16_t *flag) override;
  int16_t ColumnLength(int32_t index, int32_t *length) override;
  int16_t ColumnName(int32_t index, char *buf, size_t size) override;
  int16_t ColumnPrecision(int32_t index, int32_t *precision) override;
  int16_t ColumnRadix(int32_t index, int16_t *radix) override;
  int16_t ColumnScale(int32_t index, int16_t *scale) override;
  int16_t Execute() override;
  int16_t Fetch(int16_t direction, int32_t row) override;
  int16_t Estimate(double *rows, double *cost) override;
  int16_t RowCount(int32_t *count) override;
  int16_t Open() override;
  int16_t Prepare(const char *statement_name, const char *sql) override;
  int16_t Declare(const char *cursor_name, int16_t scroll, int16_t hold) override;
  int16_t SetLimits(int32_t max_rows, int32_t timeout_seconds) override;
  int16_t BindParameter(int32_t index, int16_t type, void *data, int32_t size, int32_t data_length,
                        int16_t scale, int16_t first_field, int16_t last_field) override;
  // The length of the column's cell in the first row; 0 when empty.
  int32_t ColumnNativeLength(int32_t index) const;
  int32_t ColumnNativeType(int32_t index) const;

 private:
  int16_t Finish(int32_t sqlcode);
  void Deliver(int32_t column, const ColumnTemplate &cell);

  const NativeServerOps *ops_;
  SqlDescriptorArea area_ = {};
  CatalogBinding *bindings_ = nullptr;  // owned
  int16_t columns_ = 0;
  int16_t statement_type_ = 2;
  int16_t open_state_ = -1;
  int32_t next_row_ = 0;
  CatalogTable *table_ = nullptr;  // owned
};

// A catalog cursor of the columns, listed on the connection; null with
// code 7 on the connection.
CatalogCursor *make_catalog_cursor(DbConnection *connection, DbMonitor *monitor,
                                   const NativeServerOps *ops, int16_t columns,
                                   const ColumnTemplate *templates);

#endif
