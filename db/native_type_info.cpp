// The type-information result of the native catalog builders: one fixed
// table of the servers' types, each row marked with the server kinds that
// have it.
#include <cstring>

#include "db/native_catalog.h"
#include "db/native_catalog_cursor.h"

namespace {

enum { T_SMALLINT = 1, T_INTEGER = 2, T_VARCHAR = 13 };
constexpr int32_t kNull = CATALOG_NULL_NUMBER;
// Must match both kTemplates and the column numbers put_row writes, 0 to 12.
constexpr int kColumns = 13;

// One type as offered to the kinds of server in mask, a set of bits tested against TypeMask(). 15
// has all four bits, 14 all but the lowest; a row is used when one bit is shared.
struct TypeRow {
  int16_t mask;
  const char *name;
  int32_t data_type;
  int32_t precision;
  const char *prefix;
  const char *suffix;
  const char *create_params;
  // These six go to columns 6 to 11 in this order. kNull stands for no value, as in
  // unsigned_attribute of a character type.
  int32_t nullable, case_sensitive, searchable, unsigned_attribute, money, auto_increment;
};

// Rows reach the result in this order and are not sorted later, so a new one belongs at its place
// by ascending data_type. Where a type has two variants, such as CHAR with 1 and 14 or VARCHAR
// with 2 and 12, their masks must not overlap, or a server would be given both.
const TypeRow kTypes[] = {
    {2, "BYTE", -4, 2147483647, nullptr, nullptr, nullptr, 1, 0, 0, kNull, 0, kNull},
    {2, "TEXT", -1, 2147483647, "'", "'", nullptr, 1, 0, 0, kNull, 0, kNull},
    {1, "CHAR", 1, 32511, "'", "'", "length", 1, 1, 3, kNull, 0, kNull},
    {14, "CHAR", 1, 32767, "'", "'", "length", 1, 1, 3, kNull, 0, kNull},
    {15, "DECIMAL", 3, 32, nullptr, nullptr, "precision,scale", 1, 0, 2, 0, 0, 0},
    {15, "MONEY", 3, 32, nullptr, nullptr, "precision,scale", 1, 0, 2, 0, 1, 0},
    {15, "INTEGER", 4, 10, nullptr, nullptr, nullptr, 1, 0, 2, 0, 0, 0},
    {15, "SERIAL", 4, 10, nullptr, nullptr, nullptr, 0, 0, 2, 0, 0, 1},
    {15, "SMALLINT", 5, 5, nullptr, nullptr, nullptr, 1, 0, 2, 0, 0, 0},
    {15, "SMALLFLOAT", 7, 7, nullptr, nullptr, nullptr, 1, 0, 2, 0, 0, 0},
    {15, "FLOAT", 8, 15, nullptr, nullptr, nullptr, 1, 0, 2, 0, 0, 0},
    {15, "DATE", 9, 10, "'", "'", nullptr, 1, 0, 2, kNull, 0, kNull},
    {12, "TIME", 10, 8, "'", "'", nullptr, 1, 0, 2, kNull, 0, kNull},
    {3, "DATETIME YEAR TO FRACTION(5)", 11, 25, "'", "'", nullptr, 1, 0, 2, kNull, 0, kNull},
    {12, "TIMESTAMP", 11, 25, "'", "'", nullptr, 1, 0, 2, kNull, 0, kNull},
    {2, "VARCHAR", 12, 254, "'", "'", "max length,min reserved", 1, 1, 3, kNull, 0, kNull},
    {12, "VARCHAR", 12, 254, "'", "'", "max length", 1, 1, 3, kNull, 0, kNull},
    {3, "DATETIME", 100, 25, "'", "'",
     "start_qualifier_year_to_fraction TO end_qualifier_year_to_fraction", 1, 0, 2, kNull, 0,
     kNull},
    {3, "INTERVAL", 101, 24, "'", "'",
     "start_qualifier_day_to_fraction TO end_qualifier_day_to_fraction", 1, 0, 2, 0, 0, 0},
    {3, "INTERVAL", 102, 24, "'", "'",
     "start_qualifier_year_to_month TO end_qualifier_year_to_month", 1, 0, 2, 0, 0, 0},
};

// A template's position is its column number in the result. PRECISION needs four bytes, since
// 2147483647 does not fit the two of the other numbers.
const ColumnTemplate kTemplates[kColumns] = {
    {T_VARCHAR, 128, nullptr, 0, "TYPE_NAME", {}},
    {T_SMALLINT, 2, nullptr, 0, "DATA_TYPE", {}},
    {T_INTEGER, 4, nullptr, 0, "PRECISION", {}},
    {T_VARCHAR, 128, nullptr, 0, "LITERAL_PREFIX", {}},
    {T_VARCHAR, 128, nullptr, 0, "LITERAL_SUFFIX", {}},
    {T_VARCHAR, 128, nullptr, 0, "CREATE_PARAMS", {}},
    {T_SMALLINT, 2, nullptr, 0, "NULLABLE", {}},
    {T_SMALLINT, 2, nullptr, 0, "CASE_SENSITIVE", {}},
    {T_SMALLINT, 2, nullptr, 0, "SEARCHABLE", {}},
    {T_SMALLINT, 2, nullptr, 0, "UNSIGNED_ATTRIBUTE", {}},
    {T_SMALLINT, 2, nullptr, 0, "MONEY", {}},
    {T_SMALLINT, 2, nullptr, 0, "AUTO_INCREMENT", {}},
    {T_VARCHAR, 128, nullptr, 0, "LOCAL_TYPE_NAME", {}},
};

// The text may be null, as the prefix of DECIMAL is.
bool put_text(CatalogTable *table, int32_t row, int32_t column, const char *text) {
  return catalog_put_text(table, row, column, kTemplates, text) != 0;
}

bool put_number(CatalogTable *table, int32_t row, int32_t column, int32_t value) {
  return catalog_put_number(table, row, column, kTemplates, value) != 0;
}

// Fills one row and stops at the first value that cannot be stored, leaving the row incomplete;
// TypeInfo then gives up the whole cursor. The type's name is written twice, as columns 0 and 12.
bool put_row(CatalogTable *table, int32_t row, const TypeRow &t) {
  const int32_t numbers[] = {t.nullable,           t.case_sensitive, t.searchable,
                             t.unsigned_attribute, t.money,          t.auto_increment};
  bool ok = put_text(table, row, 0, t.name) && put_number(table, row, 1, t.data_type) &&
            put_number(table, row, 2, t.precision) && put_text(table, row, 3, t.prefix) &&
            put_text(table, row, 4, t.suffix) && put_text(table, row, 5, t.create_params) &&
            put_text(table, row, 12, t.name);
  // Entry 2, searchable, goes to column 8.
  for (int i = 0; ok && i < 6; ++i) ok = put_number(table, row, 6 + i, numbers[i]);
  return ok;
}

}  // namespace

// Builds the whole result at once. A sql_type of 0 asks for all types of the server; a code that
// no row has gives a cursor without rows, not an error.
DbCursor *DbCatalogResult::TypeInfo(DbConnection *c, DbMonitor *m, int16_t sql_type) {
  CatalogCursor *cursor = make_catalog_cursor(c, m, ops_, kColumns, kTemplates);
  if (cursor == nullptr) return nullptr;
  CatalogTable *table = cursor->Table();
  for (const TypeRow &t : kTypes) {
    if ((t.mask & TypeMask()) == 0 || (sql_type != 0 && t.data_type != sql_type)) continue;
    // Nothing here raises table->rows, so the count has to grow in the put calls. put_row takes
    // the number by value, which keeps all its columns in the same row meanwhile.
    if (!put_row(table, table->rows, t)) {
      // The half-filled cursor is destroyed here because the caller gets only null and the status.
      db_destroy(cursor);
      c->SetStatusCode(7);
      return nullptr;
    }
  }
  return cursor;
}
