// Marks of cells linked to sheet controls: the high bits of a cell's link
// flags, recomputed from the controls of a document.
#ifndef VORLA_SHEET_CONTROL_MARKS_H
#define VORLA_SHEET_CONTROL_MARKS_H

#include <cstdint>

struct WorksheetDocument;

// The row that asks for the whole document.
constexpr int16_t CONTROL_MARKS_ALL = -2;

// Recomputes the control marks of the whole document (row -2) or of one
// cell (sheet -2: the current sheet): cleared, then set from every linked
// control (0x8000 driven by the cell, else 0x2000 refusing entry; 0x4000
// when the control writes its value or text). A linked cell without a
// slot gets an empty one; a recomputed cell left empty loses its slot.
// 1 done, 0 when an empty linked cell could not be made.
int16_t sheet_mark_control_cells(WorksheetDocument *document, int sheet, int row, int column);

#endif
