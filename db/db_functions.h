// The database functions of opcode page 241: status texts, switches,
// information items, database names, the sqlca, the NULL value and
// column type declarations as values.
#ifndef VORLA_DB_DB_FUNCTIONS_H
#define VORLA_DB_DB_FUNCTIONS_H

#include <cstddef>
#include <cstdint>

#include "db/db_fwd.h"
#include "foundation/value.h"

// Runs the function whose sub-function byte is at *cursor (just past the
// page byte), moving the cursor past it and any count byte. `top` is the
// stack top; returns the new top (the result in the first argument's
// place, or pushed), or null when the stack cannot grow.
ValueRecord *db_functions(ValueRecord *top, const uint8_t **cursor);

// The handle a value names: a number is a handle number (with `by_cursor`
// its "%ld" text is a cursor name), a text a statement or cursor name.
// -1 for any other value, with no status change.
int16_t db_handle_from_value(const ValueRecord *value, DbStmtHandle **handle, int by_cursor);
// The text of a column's type declaration ("PRICE(8,2)"); -1 when it
// does not fit the buffer or a datetime or interval names a field that
// db_type_field_valid refuses.
int db_type_text(const char *name, int16_t sql_type, int32_t length, int32_t precision,
                 int16_t scale, int16_t leading_precision, int16_t first_field, int16_t last_field,
                 char *buf, size_t size);
// Whether the type `sql_type` with these first and last fields can be
// written: only datetimes and intervals name fields, year (0) to
// fraction (12).
bool db_type_fields_valid(int32_t sql_type, int32_t first_field, int32_t last_field);

#endif
