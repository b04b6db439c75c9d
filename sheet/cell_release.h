// Giving back what a cell's content owns: its long text or datum copy, its
// reference to a formula record and to a style, and its place in the cell
// counts. For a slot in place, for an unpacked
// image, and for a slot about to take a new value; with the range-walker
// steps that empty whole sheets.
#ifndef VORLA_SHEET_CELL_RELEASE_H
#define VORLA_SHEET_CELL_RELEASE_H

#include "sheet/cell_storage.h"

struct SheetRecord;
struct WorksheetDocument;

// Single cells

// Empties the cell in place: releases its content and lowers the
// document's and the sheet's cell counts (a negative sheet: the current
// sheet). With `unregister`, the formula's dependencies go first. The
// slot's link flags and dependency link stay, so references to the cell
// keep working. A null slot only unregisters.
void cell_remove_content(WorksheetDocument *document, CellSlot *slot, int unregister, int sheet,
                         int row, int column);
// Drops the cell's value and formula in place: the cell stays as a blank
// with its number format, style and locked bit (the NULL value a cell
// holds). Dependencies are the caller's.
void cell_drop_value(WorksheetDocument *document, CellSlot *slot, int sheet);
// Releases what the image describes (formula and style references, long
// text or datum copy, the cell counts) and clears its kind, marks, format
// and style. A null image does nothing.
void cell_release_image_content(WorksheetDocument *document, int sheet, CellImage *image);
// Prepares a cell to take a new value in its slot: releases the old
// content, clears value, format and style, and counts a cell that was
// empty. The caller then sets kind, marks, format, style and value.
void cell_take_value(WorksheetDocument *document, CellSlot *slot, int unregister, int sheet,
                     int row, int column);

// Whole sheets

// Empties every cell of the sheet record (`sheet` its id) and frees its
// row vectors; the row table itself stays.
void sheet_release_cells(WorksheetDocument *document, SheetRecord *record);

// Range-walker steps (sheet/range_walk.h)

// Removes the content of the walker's cell, dependencies first. 1.
int cell_clear_step();
// Frees the walker's row vector and clears its entry in the row table. 1.
int row_free_step();
// Counts the walker's cells whose locked bit is set, remembering the first.
int count_locked_step();
// What count_locked_step found: the count and the first locked cell.
extern int32_t locked_cell_count;
extern int16_t locked_first_row;
extern int16_t locked_first_column;

#endif
