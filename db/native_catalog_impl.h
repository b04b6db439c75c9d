// What the catalog queries and their row builders share: reading the
// columns of a fetched row and the numbered texts of the queries.
#ifndef VORLA_DB_NATIVE_CATALOG_IMPL_H
#define VORLA_DB_NATIVE_CATALOG_IMPL_H

#include <cstddef>
#include <cstdint>

#include "data/messages.h"
#include "db/db_backend.h"
#include "db/native_catalog.h"

// Longest name and longest query text the builders send.
constexpr size_t CATALOG_NAME_MAX = 128;
constexpr size_t CATALOG_TEXT_MAX = 512;

struct NativeTextSet;

// The conversions of the connection's texts, null for none.
const NativeTextSet *catalog_texts(DbConnection *connection, const NativeServerOps *ops);
// The next row of the cursor into `area`, its texts in the sheet's set:
// the client's code, -406 in sqlca when there is no memory.
int catalog_fetch_next(const NativeEsqlCalls *esql, const NativeTextSet *texts,
                       SqlDescriptorArea *area, const char *cursor);
// The numbered text, "" when missing.
const char *catalog_text(DbConnection *connection, uint16_t number);
// Whether the fetched column is NULL.
bool fetched_is_null(const SqlDescriptorArea *area, int column);
// The column's text, trailing blanks removed ("" for NULL or a number).
void fetched_text(const SqlDescriptorArea *area, int column, char *out, size_t size);
// The column's number (0 for NULL).
int32_t fetched_number(const SqlDescriptorArea *area, int column);
// Gives each column of a described area an indicator: 1, or 0 without
// memory. catalog_area_free frees them with the area and its data.
int catalog_area_indicators(SqlDescriptorArea *area);
void catalog_area_free(const NativeEsqlCalls *esql, SqlDescriptorArea **area);
// Formats a statement text of one or two identifiers (owner, table) into
// out of CATALOG_TEXT_MAX + 1 bytes: 1, or 0 with code 4 or 12 set.
int catalog_name_text(DbConnection *connection, uint16_t message, const char *owner,
                      const char *table, char *out);
// The ODBC attribute of the columns result's column j (4 to 10, 12, 13)
// of SQL type t and length word L; CATALOG_NULL_NUMBER for none.
int32_t catalog_column_attribute(int j, int t, int length);
// The key rows of the statistics' first index when it is unique: 1, or
// 0 when memory fails.
int16_t catalog_unique_first_index(const CatalogTable *statistics, CatalogTable *table,
                                   const ColumnTemplate *templates);
// TYPE_NAME of the SQL type.
const char *catalog_type_name(int t);

#endif
