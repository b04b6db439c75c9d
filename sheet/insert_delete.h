// Inserting and deleting rows, columns and blocks of cells on the current
// sheet, with every reference following.
#ifndef VORLA_SHEET_INSERT_DELETE_H
#define VORLA_SHEET_INSERT_DELETE_H

#include <cstdint>

struct WorksheetDocument;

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

#endif
