// What the files of the database statement share: its error numbers and
// the sub-commands that live apart.
#ifndef VORLA_DB_DB_COMMAND_IMPL_H
#define VORLA_DB_DB_COMMAND_IMPL_H

#include <cstdint>

#include "db/db_stmt.h"
#include "foundation/pstring.h"

struct FillTarget;

enum : int {
  DB_CMD_ERR_WRONG_ARGUMENTS = 3,
  DB_CMD_ERR_SYNTAX = 4,
  DB_CMD_ERR_WRONG_KIND = 12,
  DB_CMD_ERR_BAD_VALUE = 16,
  DB_CMD_ERR_FILE_NAME = 138,
  DB_CMD_ERR_UNKNOWN_OPTION = 319,
  DB_CMD_ERR_FAILED = 44,
  DB_CMD_ERR_WARNING = 45,
  DB_CMD_ERR_NOT_FOUND = 46,
  DB_CMD_ERR_NO_BACKEND = 1870,
};

// A sub-command that stopped on an argument error (already reported).
constexpr int16_t DB_CMD_FAILED = -32768;

// A text argument as a C string (`out` holds PSTR_MAX_LEN + 2 bytes).
void db_cmd_read_text(const uint8_t **p, char *out);

// Sub-command 26: binds a large-object column to a file, a named picture
// or a named object.
int16_t db_cmd_bind_large_object(const uint8_t **p, DbStmtHandle **used);
// Sub-commands 30 and 50: describe into a variable, fetch into targets.
int16_t db_cmd_describe(const uint8_t **p, DbStmtHandle **used);
int16_t db_cmd_fetch(const uint8_t **p, DbStmtHandle **used);

// What a fetch asks for: the direction and row of each fetch, the rows
// (0: all that remain), and whether they make a table (rows of columns)
// or one row.
struct DbFetchRows {
  int16_t direction;
  int32_t row;
  int32_t count;
  bool table;
};
// Whether every target of the list is a cell range.
bool db_fetch_cells_only(const FillTarget *targets);
// Fetches the rows into the cell ranges as values; the status of the last
// fetch, or DB_CMD_FAILED with the error posted.
int16_t db_fetch_into_cells(DbStmtHandle *h, FillTarget *targets, const DbFetchRows &rows,
                            int32_t *fetched);
// The text a fetched text column holds (short, fixed, long or counted),
// cut to 255 characters, or the text of a value the sheet cannot hold as a
// number (a date outside its years, NaN); the note goes into *notes.
// False for a NULL or a column that holds no text.
bool db_column_text(const DbColumnDesc *c, LenString *out, unsigned *notes);
// The number a column of a numeric, date, time or interval type holds (a
// long field's length for a long one); false for a column of another type.
bool db_column_number(const DbColumnDesc *c, double *number);

#endif
