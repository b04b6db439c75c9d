// Inside the worksheet window's pointer: the inverted feedback line of an
// edge drag and the cell under a point for a press or a drag.
#ifndef VORLA_SHEETWIN_POINTER_IMPL_H
#define VORLA_SHEETWIN_POINTER_IMPL_H

#include <cstdint>

struct WindowRecord;

// Inverts the feedback line of an edge drag across the window: a
// horizontal line at `vertical` for a row edge (area 3), a vertical one at
// `horizontal` for a column edge (area 4).
void pointer_invert_line(WindowRecord *window, int area, int vertical, int horizontal);
// The cell under the point and the in-out flag word (0xf000 in; bit
// 0x1000 (0x2000) goes when the point lies beyond the last column (row)
// shown).
int pointer_cell_at(WindowRecord *window, int vertical, int horizontal, int16_t *row,
                    int16_t *column);

#endif
