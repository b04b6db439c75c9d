// Outside data stored into cells as values: rows fetched from a database,
// arrays dealt out to cell ranges. A text stays that text and a number that
// number; nothing is read as typed text or compiled, so data that looks
// like a formula, a date or a number stays as it came. The cells go in
// through the bulk entry of the file readers: dependencies are rebuilt and
// the document recalculated once, after the last cell.
#ifndef VORLA_SHEET_VALUE_CELLS_H
#define VORLA_SHEET_VALUE_CELLS_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/document.h"

struct ValueRecord;

struct RowVector;
struct SheetRecord;

// One run of stores into one sheet, the block of cells it touched
// (first_row -1: none yet), the last row the sheet's row table has been
// grown to ahead of the stores (-1: not grown), and the row room was last
// made for (-1: none), with the sheet's record and that row's vector as
// they were then: the stores into that row find their slots there.
// `covered`: a range formulas refer to as a whole may hold a cell of that
// row's reserved columns. `to_note`: the cells of that row whose changes
// formulas depend on (first_row -1: none), noted together when the run
// moves on to another row or ends.
struct ValueCellsRun {
  WorksheetDocument *document;
  int sheet;
  int first_row, last_row, first_column, last_column;
  int rows_ahead;
  int kept_row;
  SheetRecord *record;
  RowVector *kept;
  bool covered;
  SheetBounds to_note;
};

// Starts a run on the sheet (SHEET_CURRENT: the document's current one).
// 0 with error 1001 posted when there is no document.
int value_cells_begin(ValueCellsRun *run, WorksheetDocument *document, int sheet);
// Makes room at once for the cells of row `row` from `first_column` to
// `last_column` that stores will fill, rather than growing the row cell
// by cell; the sheet's rows grow ahead by doubling, so that rows stored
// one below the other move the row table a few times, not at every step
// (the end of the run gives back what stayed unused). The stores into
// that row then go straight into its slots, with no look at the sheet.
// 0 with error 21 posted when memory runs out.
int value_cells_reserve(ValueCellsRun *run, int row, int first_column, int last_column);
// Stores a number. `family` a date or time family gives the cell that
// format unless it shows dates or times already; 0 keeps the cell's
// format, but a cell that showed a date or time goes back to general.
// 1, or 0 with the error posted (1015 locked cell, 1000 cell linked to a
// control, 21 memory); the cell is then as it was.
int value_cells_number(ValueCellsRun *run, int row, int column, double number, uint16_t family);
// Stores a text (at most 255 characters); the empty text empties the cell.
int value_cells_text(ValueCellsRun *run, int row, int column, const LenString *text);
// Stores a value: a number, a text, an error; any other (NULL, empty)
// empties the cell.
int value_cells_value(ValueCellsRun *run, int row, int column, const ValueRecord *value);
// Empties the cell of its value and formula: it stays a blank with its
// format (the NULL value a cell holds).
int value_cells_clear(ValueCellsRun *run, int row, int column);
// Ends the run: the document is marked modified, the cells touched are
// repainted and their listeners told, and the worksheet windows brought
// up to date (recalculated as their documents ask).
void value_cells_end(ValueCellsRun *run);

#endif
