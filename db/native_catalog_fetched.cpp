// Reading the columns of a row the SQL client fetched for a catalog query,
// and the cells of the catalog results.
#include <cstdlib>
#include <cstring>

#include "db/native_catalog_impl.h"
#include "db/native_esql_calls.h"
#include "foundation/memory.h"
#include "sqlclient/esql/esql_types.h"

namespace {

bool is_text(int16_t type) {
  return type == HOST_CHAR || type == HOST_STRING || type == HOST_VARCHAR;
}

}  // namespace

// A missing indicator counts as not NULL, and so does a positive one; only a negative value or a
// missing buffer means NULL.
bool fetched_is_null(const SqlDescriptorArea *area, int column) {
  const SqlVariable &v = area->vars[column];
  return v.data == nullptr || (v.indicator != nullptr && *v.indicator < 0);
}

void fetched_text(const SqlDescriptorArea *area, int column, char *out, size_t size) {
  out[0] = '\0';
  const SqlVariable &v = area->vars[column];
  if (fetched_is_null(area, column) || !is_text(v.type) || size == 0) return;
  // The scan is bounded by the column length because fixed-length text may fill its buffer without
  // a terminator.
  size_t n = v.length > 0 ? strnlen(v.data, static_cast<size_t>(v.length)) : 0;
  // The cut comes before the blanks are trimmed, so a cut that lands among blanks leaves none: "AB
  // CD" into 5 bytes is cut to "AB  " and ends as "AB".
  if (n > size - 1) n = size - 1;
  while (n > 0 && v.data[n - 1] == ' ') --n;
  std::memcpy(out, v.data, n);
  out[n] = '\0';
}

int32_t fetched_number(const SqlDescriptorArea *area, int column) {
  const SqlVariable &v = area->vars[column];
  if (fetched_is_null(area, column)) return 0;
  if (v.type == HOST_SHORT) {
    // Copied with memcpy because the data is a plain char buffer, with no promise of alignment for
    // an integer.
    int16_t value;
    std::memcpy(&value, v.data, sizeof value);
    return value;
  }
  if (v.type == HOST_INT || v.type == HOST_LONG) {
    int32_t value;
    std::memcpy(&value, v.data, sizeof value);
    return value;
  }
  if (!is_text(v.type)) return 0;
  // Numbers that arrive as text are parsed up to the first character that is not a digit, so "12 "
  // gives 12 and an empty text gives 0.
  char text[32];
  fetched_text(area, column, text, sizeof text);
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// An area that is null or has no columns needs nothing and counts as success. Otherwise one zeroed
// block serves all columns, and column 0 points at its start; catalog_area_free frees the block
// through that pointer, so it must not be redirected.
int catalog_area_indicators(SqlDescriptorArea *area) {
  if (area == nullptr || area->count <= 0) return 1;
  auto *indicators =
      static_cast<int16_t *>(mem_alloc_zero(sizeof(int16_t) * static_cast<size_t>(area->count)));
  if (indicators == nullptr) return 0;
  for (int16_t i = 0; i < area->count; ++i) area->vars[i].indicator = &indicators[i];
  return 1;
}

void catalog_area_free(const NativeEsqlCalls *esql, SqlDescriptorArea **area) {
  if (*area == nullptr) return;
  // The indicators are one block, the first column's.
  if ((*area)->count > 0 && (*area)->vars != nullptr)
    mem_free_and_null(&(*area)->vars[0].indicator);
  esql->free_descriptor_area(area, 1);
}

int catalog_put_text(CatalogTable *table, int32_t row, int32_t column,
                     const ColumnTemplate *templates, const char *text) {
  // The template's indicator wins over the argument: a column marked -1 there is stored as NULL
  // whatever text is passed. Otherwise a null text makes the cell NULL, and the size counts the
  // terminator, 3 for "AB".
  ColumnTemplate cell = templates[column];
  if (cell.indicator == -1) text = nullptr;
  cell.data = const_cast<char *>(text);
  cell.indicator = text == nullptr ? -1 : 0;
  const int32_t size = text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text)) + 1;
  return catalog_table_put(table, row, column, &cell, size);
}

int catalog_put_number(CatalogTable *table, int32_t row, int32_t column,
                       const ColumnTemplate *templates, int32_t value) {
  ColumnTemplate cell = templates[column];
  // CATALOG_NULL_NUMBER stands for NULL from here on. The tests below look at the 32-bit value and
  // not at its 16-bit copy, so narrowing cannot hide or imitate the mark.
  if (cell.indicator == -1) value = CATALOG_NULL_NUMBER;
  const auto small = static_cast<int16_t>(value);
  // The cell points at a parameter or a local, so its data pointer holds good only until this
  // function returns.
  cell.data = cell.type == SQL_TYPE_SMALLINT ? static_cast<void *>(const_cast<int16_t *>(&small))
                                             : static_cast<void *>(&value);
  cell.indicator = value == CATALOG_NULL_NUMBER ? -1 : 0;
  if (value == CATALOG_NULL_NUMBER) cell.data = nullptr;
  return catalog_table_put(table, row, column, &cell,
                           value == CATALOG_NULL_NUMBER ? 0 : cell.length);
}
