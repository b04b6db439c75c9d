// Row images: the fetched row at the statement's fetch position delivered
// into output variables, the columns of a description put into a
// descriptor area, and one column of an insert cursor's row image.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_ROW_H
#define VORLA_SQLCLIENT_ESQL_ESQL_ROW_H

#include <cstdint>

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_statement.h"
#include "sqlclient/values/sqlval_value.h"

// The row image at `fetch_pos` into `count` variables (or the output
// area's); `named` for the variables of a named descriptor, `indicators`
// when a NULL needs somewhere to go. 0 or the error (set).
int esql_row_to_host(EsqlStatement *statement, int count, SqlVariable *variables,
                     SqlDescriptorArea *area, int named, int indicators);
// The indicator into the variable's indicator or indicator variable: 0,
// -456 when the indicator variable cannot hold it, or -467 for a NULL
// with neither while `indicators` asks for one (not set).
int esql_set_indicator(SqlVariable *variable, int indicator, int indicators);
// One variable into the row image at `row` for the column's type and
// length: 0, or the error (-415, -1226, -1279, -23103), not set.
int esql_host_to_row(EsqlStatement *statement, const SqlVariable *variable, uint8_t *row,
                     const ColumnDesc *column);
// The same from a value of a value list (its text may be replaced by the
// converted one while the call lasts).
int esql_value_to_row(SqlValue *value, uint8_t *row, const ColumnDesc *column);
// DESCRIBE ... USING SQL DESCRIPTOR name: 0 or the error (set).
int esql_describe_into_descriptor(EsqlStatement *statement, const char *name);
// DESCRIBE ... INTO a new area, one allocation the caller frees: 0 or
// -406 (set).
int esql_describe_new_area(EsqlStatement *statement, SqlDescriptorArea **out);
// The bytes a column of the type and length takes in a row image; 0 for
// a type without a stored form.
int esql_stored_size(int type, int length);

#endif
