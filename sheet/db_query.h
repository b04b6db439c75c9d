// Database ranges: a range whose first row names fields and whose other
// rows are records, and a criteria range whose first row names fields and
// whose rows below hold conditions (the cells of one row must all hold;
// the rows are alternatives). The database statement finds, extracts and
// deletes the matching records; the database functions of the formula
// language aggregate one field over them.
#ifndef VORLA_SHEET_DB_QUERY_H
#define VORLA_SHEET_DB_QUERY_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

struct ValueRecord;

// Sub-commands of the database statement; any other unmarks the matching
// records and does nothing else.
enum DbSubCommand : uint8_t {
  DB_SET_DATABASE = 0,
  DB_SET_CRITERIA = 1,
  DB_FIND = 2,
  DB_EXTRACT = 3,
  DB_DELETE = 4,
};

// The document's stored ranges that are the database and criteria ranges.
constexpr int DB_RANGE_SLOT = 0;
constexpr int DB_CRITERIA_SLOT = 1;
// A database or criteria range is at most this many columns wide.
constexpr int DB_WIDTH_MAX = 4096;

// Modes of db_match_records.
enum DbMatchMode {
  DB_MATCH_FUNCTION = 0,  // aggregate a field of the matching records
  DB_MATCH_MARK = 1,      // mark the cells of the matching records
  DB_MATCH_PAIRS = 2,     // only pair the extract range's fields with the database's
};

// Results of db_criterion_test.
enum DbCriterionResult { DB_SATISFIED = 0, DB_NOT_SATISFIED = 1, DB_NO_CONDITION = 2 };

// Record mark: the cells of a matching record while a command runs.
constexpr uint8_t DB_RECORD_MARK = 0x80;

// A cell of a database scan.
struct DbCell {
  WorksheetDocument *document;
  int sheet;
  int row;
  int column;
};

// The extract range, kept between statements; after an extraction its
// last row is the last row written.
extern SheetBounds db_extract_range;

// The database statement on the front worksheet window's document; the
// first byte is the sub-command. Errors 1282 (a range wider than 4096
// columns), 1006 (no records), 1007 (no criteria rows), 1020 (locked
// cells in the area an extraction or deletion changes).
int db_query_command(const uint8_t *block);

// The common body of the database functions: `first` and the two values
// above it are the database reference, the field number (0 the first
// column) and the criteria reference. The aggregate (formula/fn_stats.h)
// is reset by the caller; the result, the finished aggregate or an error
// value, is left in `first` (its old content released). The caller pops
// the other two. vm_sp must be the third value: criterion formulas run
// above it. The value stack may move: callers hold indexes.
void db_function_eval(ValueRecord *first);

// The record scan (`first` is read only by the function form). 1 when it
// ran; 0 with an error value in `first` (mode 0: 11 a scan already
// running, 13 no reference or document, 23 a document no longer open,
// 1396 a range off its document's current sheet, 12 a field number
// outside the database).
int db_match_records(ValueRecord *first, int mode);

// Field pair k of the last scan (0 the leftmost): 1 with the criteria or
// extract column and the database column of the same name, 0 beyond them.
int db_field_pair(int k, int *criteria_column, int *database_column);

// Tests the record cell against the criterion cell of its column; the
// record's ordinal (0 the first record) places the criterion's relative
// references when it is a formula.
int db_criterion_test(const DbCell &criterion, int ordinal, const DbCell &record);

// Matches `text` against `pattern` ignoring case: "?" matches any one
// character, "*" everything that follows. 1 or 0.
int db_pattern_match(const LenString *pattern, const LenString *text);

#endif
