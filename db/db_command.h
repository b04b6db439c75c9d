// The database statement of scripts: one command whose first argument
// byte chooses the sub-command (connect, prepare, declare, execute, open,
// fetch, describe, catalog queries, options and transactions), run through
// the entry layer and reported through the pending error and the last
// status.
#ifndef VORLA_DB_DB_COMMAND_H
#define VORLA_DB_DB_COMMAND_H

#include <cstdint>

#include "db/db_fwd.h"
#include "db/db_stmt.h"
#include "foundation/value.h"

// Runs the command whose sub-command byte is at `block`. 1 on success, 0
// on failure (the error reported).
int db_command(const uint8_t *block);
// Reports a command's status (warnings and no data by the switches,
// failures as error 44 with the status text) and records it as the last
// status. 1 when it is not negative.
int db_command_status(DbStmtHandle *handle, int16_t status);
// The handle the next argument names (its value also in `value`): a
// number is a handle number, a text a statement name; with `by_cursor`
// both name a cursor. Code 16 and -1 for any other value.
int16_t db_handle_from_arg(const uint8_t **cursor, DbStmtHandle **handle, int by_cursor);

// Parameter lists: the values of a list argument, then their types.
int db_parse_parameters(const uint8_t **cursor, int32_t *count, DbColumnDesc **parameters);
int db_parse_parameter_types(const uint8_t **cursor, int32_t count, DbColumnDesc *parameters);
// The value type a number or a type name gives; -1 when none.
int db_type_code(const ValueRecord *value);
void db_free_parameters(int32_t count, DbColumnDesc *parameters);

// What a fetch tells the user once it ends: texts cut to 255 characters,
// values the sheet cannot hold as numbers that came as their texts.
enum : unsigned {
  DB_NOTE_CUT = 1,
  DB_NOTE_DATE_AS_TEXT = 2,
  DB_NOTE_NOT_A_DATE = 4,
  DB_NOTE_NOT_FINITE = 8,
};
// One notice for each note of `notes`.
void db_tell_notes(unsigned notes);

// The fetched value of a column (the NULL value for a NULL); a text longer
// than 255 characters is cut, and a value the sheet cannot hold as a
// number is its text, with the note added to *notes when given. 0 when
// memory fails (the value is then error 21).
int db_column_to_value(const DbColumnDesc *column, ValueRecord *value, unsigned *notes = nullptr);

// Fetch callbacks of large-object columns: the fetched bytes become the
// named picture, or the named object, of the column's callback name
// (replacing a picture of that name). 0, or -1 when they do not decode or
// memory fails.
int16_t db_fetch_to_picture(DbColumnDesc *column);
int16_t db_fetch_to_named_object(DbColumnDesc *column);

#endif
