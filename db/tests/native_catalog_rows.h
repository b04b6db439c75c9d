// The rows a catalog cursor holds, as texts the tests compare.
#ifndef VORLA_DB_TESTS_NATIVE_CATALOG_ROWS_H
#define VORLA_DB_TESTS_NATIVE_CATALOG_ROWS_H

#include <string>
#include <vector>

#include "db/native_catalog_cursor.h"

// Every row's cells, "NULL" for NULL, numbers in decimal, joined by '|'.
inline std::vector<std::string> catalog_cursor_rows(DbCursor *cursor) {
  const CatalogTable *table = static_cast<CatalogCursor *>(cursor)->Table();
  std::vector<std::string> rows;
  for (int32_t r = 0; r < table->rows; ++r) {
    std::string row;
    for (int32_t c = 0; c < table->columns; ++c) {
      const ColumnTemplate &cell = table->row[r][c];
      if (c > 0) row += "|";
      if (cell.indicator == -1)
        row += "NULL";
      else if (cell.type == 1)
        row += std::to_string(*static_cast<int16_t *>(cell.data));
      else if (cell.type == 2)
        row += std::to_string(*static_cast<int32_t *>(cell.data));
      else
        row += static_cast<const char *>(cell.data);
    }
    rows.push_back(row);
  }
  return rows;
}

#endif
