// The sheet painter: paints a rectangle of rows and columns of one
// worksheet window (background, headings, lines, cells, borders and the
// drawing objects on top) through the current device table only, so the
// same code paints the screen, a zoomed view, print preview and pages.
#ifndef VORLA_SHEETWIN_PAINT_H
#define VORLA_SHEETWIN_PAINT_H

#include <cstdint>

#include "sheet/repaint.h"  // the paint flags, paint_extra_flags

struct WindowRecord;

// What the painter keeps in the window between calls.
struct SheetPaintPart {
  int32_t painted[4];   // the painted-cells rectangle of the last call
  int32_t cell_margin;  // inner cell margin, pixels
};

// Rows and columns are inclusive; -1 includes the heading, 0x7fff reaches
// to the end.
void paint_sheet_rect(WindowRecord *window, int row1, int row2, int col1, int col2, uint16_t flags);

// twips x dpi / 1440, half away from zero, never 0 for a non-zero input;
// unchanged when the current port works in twips.
int32_t twips_to_port_pixels(int32_t dpi, int32_t twips);
// value x num / den, half away from zero, never 0 for a non-zero value.
int32_t scale_round(int32_t den, int32_t num, int32_t value);

#endif
