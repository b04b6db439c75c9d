// Pixel rectangles of the current worksheet window as cell ranges with
// the position inside their end cells.
#ifndef VORLA_SHEETWIN_PIXELS_TO_CELLS_H
#define VORLA_SHEETWIN_PIXELS_TO_CELLS_H

#include <cstdint>

struct RangeRef;

// The cells of the current worksheet window under the pixel rectangle
// from (y1, x1) to (y2, x2): `range` on the window's document and shown
// sheet, and the fraction bytes of the first column, last column, first
// row and last row (0 before the cell, 1 on its edge, 255 beyond it, 1 to
// 254 inside), the order val_set_position_ref takes. An empty range and
// zero bytes without a current worksheet window.
void sheetwin_pixels_to_cell_ref(int32_t y1, int32_t x1, int32_t y2, int32_t x2, RangeRef *range,
                                 uint8_t bytes[4]);

#endif
