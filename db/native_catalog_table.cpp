// The in-memory rows of a catalog result.
#include <cstring>

#include "db/native_catalog.h"
#include "foundation/memory.h"

namespace {

// Keeps a result as an array of separately allocated rows, where each cell owns a copy of its
// data. Writing a cell past the last row creates the rows up to it, zeroed, so a builder needs no
// separate step to add one. The column count must be set before the first row, since it fixes the
// size of a row and the bounds of later access.
constexpr int32_t kFirstCapacity = 16;

void free_row(ColumnTemplate *row, int32_t columns) {
  if (row == nullptr) return;
  for (int32_t c = 0; c < columns; ++c) mem_free_and_null(&row[c].data);
  mem_free_and_null(&row);
}

// Room for `rows` rows: the array doubles, so that a long result costs
// a few copies rather than one per row.
bool reserve(CatalogTable *table, int32_t rows) {
  if (rows <= table->capacity) return true;
  // From a capacity of 16, a request for 40 rows goes through 32 to 64.
  int32_t capacity = table->capacity > 0 ? table->capacity : kFirstCapacity;
  while (capacity < rows) capacity *= 2;
  const size_t old_size = sizeof(ColumnTemplate *) * static_cast<size_t>(table->capacity);
  const size_t new_size = sizeof(ColumnTemplate *) * static_cast<size_t>(capacity);
  if (mem_resize(&table->row, old_size, new_size) == 0) return false;
  // Recorded only once the resize has worked, so a failure leaves the old capacity in force.
  table->capacity = capacity;
  return true;
}

bool grow_to(CatalogTable *table, int32_t rows) {
  if (!reserve(table, rows)) return false;
  const size_t row_size = sizeof(ColumnTemplate) * static_cast<size_t>(table->columns);
  while (table->rows < rows) {
    auto *row = static_cast<ColumnTemplate *>(mem_alloc_zero(row_size));
    if (row == nullptr) return false;
    // Counted one by one, so that after a failed allocation the count covers just the rows that
    // exist.
    table->row[table->rows++] = row;
  }
  return true;
}

// A VARCHAR cell's buffer holds its text and NUL; other cells their length.
int32_t cell_size(const ColumnTemplate &cell) {
  if (cell.data == nullptr) return 0;
  if (cell.type == 13) return static_cast<int32_t>(std::strlen(static_cast<char *>(cell.data))) + 1;
  return cell.length;
}

}  // namespace

CatalogTable *catalog_table_new(int32_t columns) {
  auto *table = static_cast<CatalogTable *>(mem_alloc_zero(sizeof(CatalogTable)));
  if (table != nullptr && columns > 0) table->columns = columns;
  return table;
}

int catalog_table_set_columns(CatalogTable *table, int32_t columns) {
  // Rows already allocated have the old width, so the count can't change once there are any.
  if (table->rows != 0 || columns <= 0) return 0;
  table->columns = columns;
  return 1;
}

// The copied cell still points at the table's buffer: the caller must not free it or use it after
// the cell is replaced.
int catalog_table_get(const CatalogTable *table, int32_t row, int32_t column, ColumnTemplate *out) {
  if (row < 0 || row >= table->rows || column < 0 || column >= table->columns) return 0;
  *out = table->row[row][column];
  return 1;
}

int catalog_table_put(CatalogTable *table, int32_t row, int32_t column, const ColumnTemplate *cell,
                      int32_t size) {
  if (row < 0 || column < 0 || column >= table->columns || size < 0) return 0;
  if (row >= table->rows && !grow_to(table, row + 1)) return 0;
  void *data = nullptr;
  if (cell->data != nullptr && size > 0) {
    // The copy is made before the old buffer is freed, so a failure keeps the old cell and a cell
    // may be stored over itself.
    data = mem_alloc_zero(static_cast<size_t>(size));
    if (data == nullptr) return 0;
    std::memcpy(data, cell->data, static_cast<size_t>(size));
  }
  ColumnTemplate *target = &table->row[row][column];
  mem_free_and_null(&target->data);
  *target = *cell;
  // The assignment brought in the caller's pointer; the table's own copy replaces it.
  target->data = data;
  return 1;
}

int catalog_table_append(CatalogTable *table, const CatalogTable *other) {
  if (other->columns != table->columns) return 0;
  const int32_t base = table->rows;
  if (!reserve(table, base + other->rows)) return 0;
  for (int32_t r = 0; r < other->rows; ++r)
    for (int32_t c = 0; c < other->columns; ++c) {
      const ColumnTemplate &cell = other->row[r][c];
      // A failure midway leaves the rows appended so far in the table.
      if (!catalog_table_put(table, base + r, c, &cell, cell_size(cell))) return 0;
    }
  return 1;
}

void catalog_table_free(CatalogTable *table) {
  if (table == nullptr) return;
  // Rows go before the array that holds their pointers.
  for (int32_t r = 0; r < table->rows; ++r) free_row(table->row[r], table->columns);
  mem_free_and_null(&table->row);
  mem_free_and_null(&table);
}
