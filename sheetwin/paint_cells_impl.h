// Inside the cell row pass: what the row set-up, the column loop, the
// text and value paths and the line and border pass share while one row
// is painted.
#ifndef VORLA_SHEETWIN_PAINT_CELLS_IMPL_H
#define VORLA_SHEETWIN_PAINT_CELLS_IMPL_H

#include <cstdint>

#include "extern/addin_notify.h"
#include "sheetwin/paint_impl.h"

struct FormatEntry;
struct RowVector;
struct SheetAxis;
struct AxisEntry;

// The row being painted.
struct CellRow {
  PaintItem *items;    // from index -1
  uint8_t *previous;   // edge flags of the row above, from index -1
  uint8_t *next;       // border bits of the row below, from index -1
  SheetAxis *columns;  // the window's axes
  SheetAxis *rows;
  RowVector *vector;  // the row's cells, or null
  int16_t sheet;
  int16_t filled_to;  // backgrounds are filled before this position
  double time_of_day;
  // The shown cell of the current position.
  const CellSlot *cell;
  const FormatEntry *format;
  uint16_t format_word;
  int16_t style_index;
  AddinCellAnswer answer;
  ColorPair override_pair;  // the add-in's fill pair when its mode is not 1
  int16_t font_style;       // the fill style the font colour was chosen for
};

extern CellRow cell_row;

// Slot fields whatever the kind.
uint16_t cells_slot_format(const CellSlot *slot);
int16_t cells_slot_style(const CellSlot *slot);
// Empty, erased or value hidden: the slot shows nothing and lets text run on.
bool cells_shows_nothing(const CellSlot *slot);
// The stored slot of a column of the row (the shared empty slot when
// there is none), and the column of a slot of the row.
const CellSlot *cells_slot_at(int column);
int cells_slot_column(const CellSlot *slot);
// FILL_SELECTED for a selected cell that is not the cell pointer, else
// the slot's format index.
int16_t cells_fill_style_of(int row, int column, const CellSlot *slot);
// A text kind that runs on: not a formula, or one whose value is shown.
bool cells_is_running_text(const CellSlot *slot);
// The format entry of a style index (entry 0 for one out of range).
const FormatEntry *cells_format(int style);
// Line style k is shown: not hidden by its view flag and with a colour.
bool cells_style_shown(int k);
uint16_t cells_view_flags();
uint16_t cells_drawing_flags();
bool cells_page_window();
// A horizontal line will be drawn under the row at column position p.
bool cells_line_below(int p);
// A vertical line or border will be drawn at the right of position p.
bool cells_line_right(int p);
// The area of position p's cell in the current row, less the bands of
// the lines that will be drawn at its right and bottom.
void cells_cell_area(int p, int32_t area[4]);
// Page windows and print preview: fills mark the grid bands they paint
// over, to be drawn again.
bool cells_marks_bands();
// A width measured with printer metrics at the screen resolution.
int32_t cells_printer_to_screen(int32_t width);
// Page windows: the fill marks the bands it covers and grows one pixel.
void cells_mark_fill(int p, int32_t area[4], uint8_t marks);
// Fills the backgrounds of positions from filled_to up to `last`.
void cells_fill_backgrounds(int last);
// Fills paint_state.area in `style`, with the add-in override when set.
void cells_fill(int style, bool use_override);
// Whether that fill (forced or not) paints anything: one that does not
// leaves the grid bands under it as they were.
bool cells_fill_draws(int style, bool use_override, bool forced);
// Makes the shown cell's font current in the colour for `style`.
void cells_select_font(int style);
// The shown text colour for a fill style.
ColorSpec cells_text_color(int style);

// The two paths of the column loop; both answer the position the loop
// goes on after.
int cells_paint_text(int p);
int cells_paint_value(int p);

// The cell margin and the gaps of the current window, pixels.
int32_t cells_margin();
int32_t cells_double_margin();

#endif
