// The sheet painter: paints a rectangle of rows and columns of one
// worksheet window (background, headings, lines, cells, borders and the
// drawing objects on top) through the current device table only, so the
// same code paints the screen, a zoomed view, print preview and pages.
#ifndef VORLA_SHEETWIN_PAINT_H
#define VORLA_SHEETWIN_PAINT_H

#include <cstdint>

struct WindowRecord;

// Flags of paint_sheet_rect (also the kinds of a repaint area).
enum : uint16_t {
  PAINT_LINES = 0x01,       // title and grid lines; with PAINT_CELLS the background
  PAINT_FULL_BIT = 0x02,    // no effect in the painter; callers pass 7 for a full repaint
  PAINT_CELLS = 0x04,       // headings and cells
  PAINT_DEFER = 0x08,       // only queue the rectangle
  PAINT_LINES_ONLY = 0x20,  // lines without the background fill
  PAINT_ALL = 0x07,
};

// What the painter keeps in the window between calls.
struct SheetPaintPart {
  int32_t painted[4];   // the painted-cells rectangle of the last call
  int32_t cell_margin;  // inner cell margin, pixels
};

// ORed into every paint's flags; bit PAINT_DEFER while any worksheet
// window holds a saved selection or a command asks it.
extern uint16_t paint_extra_flags;

// Rows and columns are inclusive; -1 includes the heading, 0x7fff reaches
// to the end.
void paint_sheet_rect(WindowRecord *window, int row1, int row2, int col1, int col2, uint16_t flags);

// twips x dpi / 1440, half away from zero, never 0 for a non-zero input;
// unchanged when the current port works in twips.
int32_t twips_to_port_pixels(int32_t dpi, int32_t twips);
// value x num / den, half away from zero, never 0 for a non-zero value.
int32_t scale_round(int32_t den, int32_t num, int32_t value);

#endif
