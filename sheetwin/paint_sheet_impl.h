// The steps of paint_sheet_rect, split by concern: the visible range, the
// rows of cells and the bands left by a pixel-copying scroll.
#ifndef VORLA_SHEETWIN_PAINT_SHEET_IMPL_H
#define VORLA_SHEETWIN_PAINT_SHEET_IMPL_H

#include <cstdint>

struct SheetAxis;

// The visible part of one axis that a requested range covers: entry
// positions and pixels. False when nothing of it is visible. Clears
// `*scrolled` when the range reaches across the band it marks or a line
// will be drawn there anyway.
struct PaintSpan {
  int first, last;
  int32_t low, high;
};
bool paint_axis_span(const SheetAxis &axis, int from, int to, int16_t *scrolled, int is_row,
                     PaintSpan *span);

// Points paint_state's positions and entries at the spans.
void paint_set_positions(const PaintSpan &rows, const PaintSpan &columns);

// Draws every painted row of cells; `round_up` chooses the baseline rule
// of the whole rectangle ((d + 1) / 4) or of the scrolled bands (d / 4).
void paint_cell_rows(int round_up);

// Fills {top, left, bottom, right} with format 0 although it may lie
// outside the painted rectangle (the gap bands of a scroll).
void paint_fill_band(const int32_t band[4]);

// The lines, then the cells, of the bands a pixel-copying scroll left
// between the frozen and the scrolling part.
void paint_scrolled_band_lines();
void paint_scrolled_band_cells(uint16_t flags);

// Copies the painted rectangle into the window, for the object drawer.
void paint_record_painted();

// The objects over the painted rectangle, through the window's scaled
// mapping.
void paint_objects();

#endif
