// Inside the sheet painter: the state of one paint call, shared by the
// main sequence, the headings and vertical lines, the cell rows and the
// horizontal lines and borders. The painter is not re-entrant: one state
// serves every window.
#ifndef VORLA_SHEETWIN_PAINT_IMPL_H
#define VORLA_SHEETWIN_PAINT_IMPL_H

#include <cstdint>

#include "foundation/pstring.h"
#include "graphics/device.h"
#include "sheet/color_spec.h"
#include "sheet/line_styles.h"

struct AxisEntry;
struct Port;
struct CellSlot;
struct WindowRecord;
struct WorksheetDocument;
struct WorksheetWindowTail;

// The text settings of a port: metrics source, metrics scaling, printer
// rendering on the screen, printer fonts.
enum { TEXT_METRICS_SOURCE, TEXT_METRICS_SCALING, TEXT_PRINTER_RENDERING, TEXT_PRINTER_FONTS };

// Sets the port's text settings from the window's view as a paint does:
// printer metrics for a page view or with printer metrics asked for.
void sheetwin_set_text_settings(Port *port, const WorksheetWindowTail *tail);

// Fill styles below 0.
enum : int16_t { FILL_NONE = -3, FILL_HEADING = -2, FILL_SELECTED = -1 };

struct PaintState {
  WindowRecord *window;
  WorksheetWindowTail *tail;
  WorksheetDocument *document;
  int32_t painted[4];                 // {top, left, bottom, right}
  int32_t area[4];                    // the current fill, line or text
  int16_t first_column, last_column;  // positions in the column axis's entries
  int16_t first_row, last_row;        // positions in the row axis's entries
  AxisEntry *first_column_entry, *first_row_entry, *last_column_entry, *row_entry;
  int16_t column;     // current column position
  int16_t row;        // current row position
  int16_t row_index;  // its sheet row
  int16_t selection_highlighted;
  int16_t pointer[2];         // row, column; row -2 when none
  int16_t fill_style;         // FILL_* or a format index
  uint16_t plain_background;  // 3: all window background; bit 2 lets background-coloured lines go
  int16_t no_line_drawn;
  int16_t force_fill;
  ColorPair under_cells;  // all ones: none
  uint16_t flags;         // the caller's flags with the extra paint flags
  int32_t baseline, text_left, text_right;
  LenString *text;
  FontRequest font;
  // Set around the fills of one cell by an add-in answer.
  int16_t fill_override_on;
  ColorPair fill_override;
};

extern PaintState paint_state;

// Shown at a column position of the row being painted.
struct PaintItem {
  CellSlot *cell;
  int32_t text_left, text_right;
  int32_t text_device_left, text_device_right;
  int32_t own_left, own_right;
  int32_t own_device_left, own_device_right;
  int16_t fill_style;
  uint8_t own_cell;
  uint8_t edge_flags;  // EDGE_*
};

// Edge flags of a painted cell.
enum : uint8_t {
  EDGE_LEFT_BORDER = 0x01,
  EDGE_RIGHT_BORDER = 0x02,
  EDGE_TOP_BORDER = 0x04,
  EDGE_BOTTOM_BORDER = 0x08,
  EDGE_LEFT_BAND = 0x10,  // left grid band overpainted
  EDGE_RIGHT_BAND = 0x20,
  EDGE_TOP_BAND = 0x40,  // top grid band to be drawn
  EDGE_BOTTOM_BAND = 0x80,
};

// Module buffers addressed from index -1, sized by the axis capacity + 2:
// the items of the row and the edge flags of the rows above and below.
PaintItem *paint_items();
uint8_t *paint_previous_edges();
uint8_t *paint_next_edges();
// Grows the buffers to the axis capacity; false when memory is short.
bool paint_buffers_reserve(int capacity);

// Fills paint_state.area with the colour of the current fill style.
void paint_fill_area();
// Whether paint_fill_area paints anything: a pair with colour that is not
// the fill under the cells, or a forced fill.
bool paint_fill_draws();
// The window background colour and the selection colours of the display.
ColorSpec paint_window_background();
// The fill pair of a fill style: the heading background, the selection
// fill, or a format's fill (a fill of kind 0 gives format 0's).
ColorPair paint_style_colour(int style);
// Format 0's fill pair, the colour under every cell.
ColorPair paint_default_fill();
// True when the pair shows the window background: kind 1 and its own RGB,
// or kind 20 and the second colour's RGB, equal to the background.
bool paint_is_background(const ColorPair &pair);
// True when two {top, left, bottom, right} rectangles share a pixel.
bool paint_rects_meet(const int32_t a[4], const int32_t b[4]);

// Headings and vertical lines.
int paint_set_line_style(int style);
void paint_row_lines(int position, int style);
void paint_column_lines(int position, int style);
void paint_headings();
void paint_heading_text(int32_t height);
void paint_heading_lines();
void paint_title_lines();
void paint_grid_lines();
// True when the boundary after the frozen part of the row (column) axis
// carries a visible line: the outline next to a heading, else a title line.
bool paint_boundary_drawn(int is_row);

// One row of cells, then its horizontal lines and borders.
void draw_cells();
void paint_row_lines_and_borders();

// Cell row helpers (the row pass's own).

// Fills `item` for the current column position: bit 1 its own cell and
// geometry, 4 also its border bits, 2 a text that runs into it from a
// neighbour when it is at an edge of the painted range (`start` the first
// painted position for the leftward search, -1 for the rightward one).
void paint_locate_cell(PaintItem *item, int start, int what);
// A cell-range item of the current window's selection holds the cell.
bool paint_cell_selected(int row, int column);
// Text width the current column position has room for, pixels.
int32_t paint_text_room();
// Width of `text` less the low bit of `placeholder`; with result bit 4
// the picture's fill marks are repeated into the text up to the room.
int32_t paint_fit_text(LenString *text, int result, int placeholder);
// Draws paint_state.text at the anchor (alignment 0 left of it, 1 centred,
// 2 ending at it), clipped to paint_state.area when it does not fit.
void paint_cell_text(int32_t baseline, int32_t anchor, int alignment);
// The text colour of selected cells.
ColorSpec paint_selection_text_color();
// The row pass on buffers of the caller's: what draw_cells runs on the
// painter's buffers.
void draw_cells_on(PaintItem *items, uint8_t *previous, uint8_t *next);

#endif
