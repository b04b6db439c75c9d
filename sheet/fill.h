// Filling the front worksheet window's selection from its first row or
// column.
#ifndef VORLA_SHEET_FILL_H
#define VORLA_SHEET_FILL_H

// Fill down (down != 0) or right over every cell range of the front
// worksheet window's selection, in list order: each range's first row
// (column) is block-copied whole onto the rest of it; the first failure
// stops. The document is marked modified and its change counter raised
// either way. The last copy's result (1 when nothing needed copying), 0
// without a front worksheet window.
int sheet_fill_selection(int down);

#endif
