// Inserting and deleting rows, columns and blocks of cells on the current
// sheet, with every reference following.
#ifndef VORLA_SHEET_INSERT_DELETE_H
#define VORLA_SHEET_INSERT_DELETE_H

#include <cstdint>

struct WorksheetDocument;

// The edit being applied, read by the reference adjustment while it runs.
// Shifts keep the conventions the adjustment steps rely on: for whole rows
// row_shift is subtracted from a row at or after the band (deletion +n,
// insertion -n); for a block shifting down it is added (insertion +n,
// deletion -n); column_shift is added to a column at or after the band
// (insertion +n, deletion -n). A shift is 0 on the other axis.
struct InsertDeleteRecord {
  int16_t sheet;
  int16_t rows[2];
  int16_t columns[2];
  int32_t row_shift;
  int32_t column_shift;
  int16_t insert;
  bool block;
};
extern InsertDeleteRecord insdel_edit;

// The last insertion or deletion, as undo runs it again.
struct InsertDeleteEdit {
  WorksheetDocument *document;
  int16_t rows[2];
  int16_t columns[2];
  int16_t sheets[2];
};
extern InsertDeleteEdit insert_delete_last;

// Inserts (insert != 0) or deletes the cells of `rows` x `columns` on the
// first of `sheets` of `document`, which must be the current document and
// sheet: whole rows (columns 0..0x7fff), whole columns (rows 0..0x7fff), or
// a block whose cells shift down (shift_down != 0) or right. 1, or 0 with
// the error posted (1010 no room, 1020 locked cells, 21 memory).
int sheet_insert_delete(const int16_t rows[2], const int16_t columns[2],
                        WorksheetDocument *document, const int16_t sheets[2], int insert,
                        int shift_down);
// The command form over the front worksheet window's one cell range,
// recorded for undo. 1 or 0.
int sheet_insert_delete_selection(int insert, int shift_down);

// Moving cells (the current document and sheet, the walker's range set to
// the edit)

// Moves whole rows below the band down (insertion) or up over it
// (deletion); `last_row` is the sheet's last row with a vector. 1, or 0
// with error 21 when the row table cannot grow.
int sheet_shift_row_table(int last_row);
// Moves the cells of the block's columns below the band down or up. 1, or
// 0 with error 21 (cells may then be partly moved).
int sheet_shift_block_rows(int last_row);
// Per-row walker step: moves the walked row's cells at or right of the
// band right by its width (insertion) or left over it (deletion). 0 with
// error 21 when a vector cannot be made.
int row_shift_columns();
// Walker step that stops the walk at the first cell it is given.
int walk_step_stop();

#endif
