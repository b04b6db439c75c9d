// Filling the front worksheet window's selection from its first row or
// column.
#ifndef VORLA_SHEET_FILL_H
#define VORLA_SHEET_FILL_H

// Fill down (down != 0) or right over every cell range of the selection.
// 1 or 0.
int sheet_fill_selection(int down);

#endif
