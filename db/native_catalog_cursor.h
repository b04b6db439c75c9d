// The cursor over an in-memory catalog result: a native cursor whose rows
// come from its table, a row at a time, forward only, into the caller's
// bound buffers.
#ifndef VORLA_DB_NATIVE_CATALOG_CURSOR_H
#define VORLA_DB_NATIVE_CATALOG_CURSOR_H

#include <cstdint>

#include "db/native_catalog.h"
#include "db/native_cursor.h"

class CatalogCursor : public NativeDbCursor {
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
  int16_t Execute() override;
  int16_t Fetch(int16_t direction, int32_t row) override;
  int16_t Open() override;
  int16_t Prepare(const char *statement_name, const char *sql) override;
  int16_t Declare(const char *cursor_name, int16_t scroll, int16_t hold) override;
  int16_t BindParameter(int32_t index, int16_t type, void *data, int32_t size, int32_t data_length,
                        int16_t scale, int16_t first_field, int16_t last_field) override;
  // The length of the column's cell in the first row; 0 when empty.
  int32_t ColumnNativeLength(int32_t index) const override;

 private:
  int16_t Finish(int32_t sqlcode);
  void Deliver(int32_t column, const ColumnTemplate &cell);
  // The area and bindings the templates made.
  void FreeArea();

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
