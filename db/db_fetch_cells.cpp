// Fetched rows straight into cell ranges, as values: texts stay texts,
// numbers numbers, dates and times numbers with a date or time format.
// Rows go in while the target has room, which is looked at before each
// row is fetched, so the next fetch starts at the first row left out; the
// user is told when the cells are full and rows are left. After a fetch that ends well the
// rest of a range an earlier, longer result filled is emptied; a failed
// one leaves every cell but those of the rows it delivered as it was.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "db/db_command.h"
#include "db/db_command_impl.h"
#include "db/db_hooks.h"
#include "db/db_stmt.h"
#include "formula/array_fill_targets_impl.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/messages.h"
#include "sheet/cell_storage.h"
#include "sheet/format_family.h"
#include "sheet/user_hooks.h"
#include "sheet/value_cells.h"

namespace {

// Where one target's cells lie: its first cell, its last row and column
// (a single cell reaches to the sheet's edge), the way a single row runs
// (across or down), and the rows it has received.
struct CellTarget {
  FillTarget *target;
  ValueCellsRun run;
  int row, column, last_row, last_column;
  bool across;
  int filled;
};

bool single_cell(const RangeRef &r) {
  return r.first_row == r.last_row && r.first_column == r.last_column;
}

void place(CellTarget *t, bool table) {
  const RangeRef &r = t->target->range;
  const bool single = single_cell(r);
  t->row = r.first_row;
  t->column = r.first_column;
  t->last_row = single ? SHEET_LAST_ROW : r.last_row;
  t->last_column = single ? SHEET_LAST_COLUMN : r.last_column;
  // One row into a range one row high runs across it, else down, as an
  // array put there does.
  t->across = !table && !single && r.first_row == r.last_row;
  t->filled = 0;
}

// The date or time format a column's values take.
uint16_t family_of(const DbColumnDesc *c) {
  switch (c->buffer_type) {
    case DB_VALUE_DATE:
      return FAMILY_DATE_NUMERIC;
    case DB_VALUE_TIMESTAMP:
      return FAMILY_DATE_TIME;
    case DB_VALUE_TIME:
      return FAMILY_TIME_SECONDS;
    default:
      return 0;
  }
}

// One fetched column into one cell. 0 with the error posted.
int put_column(ValueCellsRun *run, int row, int column, const DbColumnDesc *c, unsigned *notes) {
  if (c->data_length < 0) return value_cells_clear(run, row, column);
  LenString text[PSTR_MAX_LEN + 2];
  if (db_column_text(c, text, notes)) return value_cells_text(run, row, column, text);
  double number = 0;
  if (db_column_number(c, &number))
    return value_cells_number(run, row, column, number, family_of(c));
  ValueRecord v{};
  if (!db_column_to_value(c, &v)) return report_error(ERR_OUT_OF_MEMORY), 0;
  const int done = v.tag == VAL_NUMBER
                       ? value_cells_number(run, row, column, v.number, family_of(c))
                       : value_cells_value(run, row, column, &v);
  val_clear(&v);
  return done;
}

// Whether the target has a cell for the next row (or, one row across or
// down, for the next value).
bool has_room(const CellTarget *t, int n) {
  return t->across ? t->column + n <= t->last_column : t->row + n <= t->last_row;
}

// A fetched row into the one target: across its columns (rows of a table
// down it), or, as a single row, down or across it. 0 on a failed store.
int put_row_one(CellTarget *t, const DbStmtHandle *h, bool table, unsigned *notes) {
  if (table && h->column_count > 0) {
    // Trailing NULLs take no room: the end of the run would trim the row
    // back to its last value, and the next fetch grow it again.
    int32_t count = h->column_count;
    while (count > 1 && h->columns[count - 1].data_length < 0) count--;
    const int last = std::min(t->column + count - 1, t->last_column);
    if (!value_cells_reserve(&t->run, t->row + t->filled, t->column, last)) return 0;
  }
  for (int32_t i = 0; i < h->column_count; i++) {
    int row = t->row + (table ? t->filled : i);
    int column = t->column + (table ? i : 0);
    if (t->across) row = t->row, column = t->column + i;
    if (table ? column > t->last_column : !has_room(t, i)) break;
    if (!put_column(&t->run, row, column, &h->columns[i], notes)) return 0;
  }
  t->filled++;
  return 1;
}

// A fetched row into several targets: column k down target k (a single
// row: column k into every cell of target k). 0 on a failed store.
int put_row_several(CellTarget *targets, int count, const DbStmtHandle *h, bool table,
                    unsigned *notes) {
  for (int k = 0; k < count && k < h->column_count; k++) {
    CellTarget *t = &targets[k];
    const RangeRef &r = t->target->range;
    if (table) {
      if (!put_column(&t->run, t->row + t->filled, t->column, &h->columns[k], notes)) return 0;
      t->filled++;
      continue;
    }
    for (int row = r.first_row; row <= r.last_row; row++) {
      for (int column = r.first_column; column <= r.last_column; column++) {
        if (!put_column(&t->run, row, column, &h->columns[k], notes)) return 0;
      }
    }
  }
  return 1;
}

// Empties what lies below the rows a table filled in each range target
// (a single cell has no rest).
void clear_rest(CellTarget *targets, int count, bool several) {
  for (int k = 0; k < count; k++) {
    CellTarget *t = &targets[k];
    const RangeRef &r = t->target->range;
    if (single_cell(r)) continue;
    const int last_column = several ? t->column : r.last_column;
    for (int row = t->row + t->filled; row <= r.last_row; row++) {
      for (int column = t->column; column <= last_column; column++)
        value_cells_clear(&t->run, row, column);
    }
  }
}

void tell_rows_left(int32_t fetched) {
  char text[2 * PSTR_MAX_LEN + 2];
  format_text(text, sizeof text, msg_cstr(MSG_DB_ROWS_LEFT), static_cast<int>(fetched));
  user_hooks.notice(text);
}

// Whether every target has room for another row of a table.
bool room_for_row(const CellTarget *targets, int count) {
  for (int k = 0; k < count; k++)
    if (!has_room(&targets[k], targets[k].filled)) return false;
  return true;
}

// Whether a full range left rows. Going on to the next row, one is
// fetched to see and held for the next FETCH; else it is taken that some
// are left.
bool rows_left(DbStmtHandle *h, const DbFetchRows &rows, int16_t *status) {
  if (rows.direction != DB_FETCH_NEXT) return true;
  *status = db_stmt_fetch(h, rows.direction, rows.row);
  if (*status < 0 || *status == 100) return false;
  h->flags |= DB_HANDLE_ROW_HELD;
  return true;
}

}  // namespace

bool db_fetch_cells_only(const FillTarget *targets) {
  for (const FillTarget *t = targets; t != nullptr; t = t->next)
    if (t->kind != FILL_RANGE) return false;
  return targets != nullptr;
}

int16_t db_fetch_into_cells(DbStmtHandle *h, FillTarget *targets, const DbFetchRows &rows,
                            int32_t *fetched) {
  int count = 0;
  for (FillTarget *t = targets; t != nullptr; t = t->next) count++;
  auto *cells = static_cast<CellTarget *>(mem_alloc_zero(sizeof(CellTarget) * count));
  if (cells == nullptr) return report_error(ERR_OUT_OF_MEMORY), DB_CMD_FAILED;
  int k = 0;
  bool ok = true;
  for (FillTarget *t = targets; t != nullptr; t = t->next, k++) {
    cells[k].target = t;
    place(&cells[k], rows.table);
    ok = ok && value_cells_begin(&cells[k].run, t->range.document, t->range.first_sheet);
  }
  unsigned notes = 0;
  bool left = false;
  int16_t status = 0;
  *fetched = 0;
  while (ok && (rows.count == 0 || *fetched < rows.count)) {
    if (rows.table && !room_for_row(cells, count)) {
      left = rows_left(h, rows, &status);
      break;
    }
    status = db_stmt_fetch(h, rows.direction, rows.row);
    foundation_hooks.show_busy();
    if (status < 0 || status == 100) break;
    ++*fetched;
    ok = count == 1 ? put_row_one(&cells[0], h, rows.table, &notes)
                    : put_row_several(cells, count, h, rows.table, &notes);
  }
  if (ok && status >= 0 && rows.table) clear_rest(cells, count, count > 1);
  for (k = 0; k < count; k++) value_cells_end(&cells[k].run);
  mem_free_and_null(&cells);
  db_tell_notes(notes);
  if (left) tell_rows_left(*fetched);
  if (!ok) return DB_CMD_FAILED;
  return status;
}
