// Erasing the front worksheet window's selection, and clearing its
// formats, formulas or contents.
#ifndef VORLA_SHEET_CLEAR_CELLS_H
#define VORLA_SHEET_CLEAR_CELLS_H

// Marks every cell of the selection erased (its content stays for undo and
// a paste after a cut) and the selected objects deleted. 1 or 0.
int sheet_clear_selection();
// Clears the selection's formats (1), formulas (2) or contents (3); any
// other mode acts as 2. The walk's result.
int sheet_clear_parts(int mode);

// Range-walker steps (sheet/range_walk.h) of the two walks: erase the
// walker's cell; clear its part chosen by the mode of sheet_clear_parts.
int sheet_erase_step();
int sheet_clear_step();

#endif
