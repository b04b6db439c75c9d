// One row of cells: which cell each painted column shows (its own, or a
// text running in from a neighbour), the lazy background fills from left
// to right, and the column loop that hands texts and values to their
// paths. The row's lines and borders follow in the same pass.
#include <sys/time.h>

#include <ctime>
#include <initializer_list>

#include "graphics/display_colours.h"
#include "graphics/port.h"
#include "graphics/preview_flags.h"
#include "graphics/units.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheetwin/axis.h"
#include "sheetwin/paint.h"
#include "sheetwin/paint_cells_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

// Each painted row goes through draw_cells_on, which resets this shared record, loads borders,
// cells and positions into the item array, then walks the columns. Columns with nothing to show
// are passed by, while text and value cells go to their painters, which return the next column to
// handle. Backgrounds wait behind filled_to, so a text can still claim empty columns it runs over;
// what remains is filled before the lines and borders are drawn. The helpers take the row, column
// and fill settings from paint_state and the current cell from cell_row, so both must be set
// before a helper is called.
CellRow cell_row;

namespace {

// Every position without a stored cell shows this one.
CellSlot empty_slot{};

// Indexed by line style. The last two styles share the grid's bit, so hiding the grid hides both.
const uint8_t kHideBits[4] = {VIEW_OUTLINE_HIDDEN, VIEW_TITLE_LINES_HIDDEN, VIEW_GRID_HIDDEN,
                              VIEW_GRID_HIDDEN};

// Local wall-clock time with its fraction, so 01:02:03.5 gives 3723.5.
double seconds_of_day() {
  timeval now{};
  gettimeofday(&now, nullptr);
  const time_t seconds = now.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_usec / 1e6;
}

// Position 0, or 1 behind a heading entry: no column lies before it.
bool at_axis_start(const SheetAxis *axis, int position) {
  return position == 0 || (position == 1 && axis->entries[0].index < 0);
}

// The result is never null: a missing row, a column outside the stored range and an empty or
// erased slot all give the shared empty_slot. Callers can read its fields directly, and
// cells_slot_column recognises it by address.
const CellSlot *slot_at(const RowVector *vector, int column) {
  if (vector == nullptr || column < vector->first || column > vector->last) return &empty_slot;
  const CellSlot *slot = row_slots(vector) + (column - vector->first);
  if (cell_kind(slot->state) == CELL_EMPTY || (slot->state & CELL_ERASED)) return &empty_slot;
  return slot;
}

// Border bits of the row `row` at the column positions first..last.
void load_borders(uint8_t *edges, int row, int first, int last) {
  // Positions without a used slot keep what edges held, so the caller must clear stale entries
  // first. Each lookup also overwrites cell_lookup_state.
  const SheetAxis *columns = cell_row.columns;
  for (int p = first; p <= last; p++) {
    cell_lookup(paint_state.document, cell_row.sheet, row, columns->entries[p].index);
    const CellSlot *slot = cell_lookup_state.slot;
    if (slot != nullptr && slot->state != 0) edges[p] = slot->marks & CELL_MARK_DISPLAY;
  }
}

// The rightward search ends at the last painted, last title and first
// scrollable positions; the leftward one at the start and first
// scrollable positions.
bool at_search_edge(int c, int start) {
  // A start of 0 or more means a leftward search, a negative one a rightward search. With 2
  // titles, last column 7 and start 4, the leftward edges are 2 and 4, the rightward ones 1, 2 and
  // 7.
  const int titles = cell_row.columns->title_count;
  if (c == titles) return true;
  if (start >= 0) return c == start;
  return c == paint_state.last_column || c == titles - 1;
}

// Returns the nearest cell that shows something, whatever its kind, so a number in between stops a
// text further away. Null means that nothing was found in that direction.
const CellSlot *search_row(int column, bool leftward, int *found) {
  const RowVector *vector = cell_row.vector;
  const int step = leftward ? -1 : 1;
  // The start is clamped to the stored columns. With 3 to 9 stored, going right from 1 starts at 3
  // and going left from 12 starts at 9; going left from 2 starts at 1 and the loop does not run.
  int k = leftward ? (column - 1 < vector->last ? column - 1 : vector->last)
                   : (column + 1 > vector->first ? column + 1 : vector->first);
  for (; k >= vector->first && k <= vector->last; k += step) {
    const CellSlot *slot = row_slots(vector) + (k - vector->first);
    if (!cells_shows_nothing(slot)) {
      *found = k;
      return slot;
    }
  }
  return nullptr;
}

// The found cell's column in port pixels and device units, placed as the
// current column is placed: from its axis entry when it is shown in the
// same part of the axis, else through the column's sheet position.
void place_found(PaintItem *item, int found, int column, bool in_titles) {
  const SheetAxis *columns = cell_row.columns;
  // Title and scrollable entries are searched separately, because the two parts are placed
  // independently on the axis.
  const int from = in_titles ? 0 : columns->title_count;
  const int to = in_titles ? columns->title_count : columns->count;
  for (int q = from; q < to; q++) {
    const AxisEntry &e = columns->entries[q];
    if (e.index != found) continue;
    item->text_left = e.first_pixel;
    item->text_right = e.last_pixel;
    item->text_device_left = e.position;
    item->text_device_right = e.position + e.size - 1;
    return;
  }
  WindowRecord *window = paint_state.window;
  const Port &port = window->port;
  const ScaledMapping &map = paint_state.tail->layout.mapping;
  AxisExtent own{}, other{};
  sheetwin_col_extent(window, column, &own);
  sheetwin_col_extent(window, found, &other);
  const int32_t x = sheetwin_col_to_x(found, FRACTION_LEADING, in_titles ? 1 : 0) +
                    (map.destination[1] - map.source[1]);
  const int32_t reference = port.zoomed_screen_resolution_x, zoomed = port.zoomed_resolution_x;
  item->text_left = port_twips_to_units(zoomed, reference, x);
  // The right edge is converted from the far end and then reduced by one, since pixel ranges are
  // inclusive.
  item->text_right = port_twips_to_units(zoomed, reference, x + other.size) - 1;
  // The shift carries sheet positions over to where the current column is drawn. If that column is
  // at 300 on the axis and 1300 on the sheet, the shift is -1000, and a found column at 1100 lands
  // at 100.
  const int32_t shift = columns->entries[paint_state.column].position - own.position;
  item->text_device_left = other.position + shift;
  item->text_device_right = other.position + other.size - 1 + shift;
}

// Lets an empty column at a search edge show a text that starts outside the painted range. The
// item is changed only when every test passes, as the work is done on a copy.
void search_overflow(PaintItem *item, int start) {
  const int c = paint_state.column;
  if (cell_row.vector == nullptr || !at_search_edge(c, start) || !cells_shows_nothing(item->cell))
    return;
  const bool leftward = start >= 0;
  const int column = cell_row.columns->entries[c].index;
  int found = -1;
  const CellSlot *slot = search_row(column, leftward, &found);
  if (slot == nullptr || !cells_is_running_text(slot)) return;
  PaintItem moved = *item;
  place_found(&moved, found, column, c < cell_row.columns->title_count);
  // A column less than two pixels wide gives no text.
  if (moved.text_right - moved.text_left + 1 < 2) return;
  // Page windows accept texts from the left only.
  if (!leftward && !paint_state.tail->layout.continuous) return;
  moved.cell = const_cast<CellSlot *>(slot);
  // A selected column keeps its highlight; otherwise it takes the style of the text's cell. The
  // own_left and own_right edges still describe the column itself.
  if (moved.fill_style != FILL_SELECTED) moved.fill_style = cells_slot_style(slot);
  moved.own_cell = 0;
  *item = moved;
}

// Row set-up steps: the borders of the rows above and below, then every
// item from one before the first painted position to one after the last.
void set_up_row() {
  const SheetAxis *columns = cell_row.columns;
  const SheetAxis *rows = cell_row.rows;
  const int first = paint_state.first_column, last = paint_state.last_column;
  // One extra column on each side is loaded where the axis has one, because a border may be stored
  // on either of the two cells that share an edge.
  const int lo = at_axis_start(columns, first) ? first : first - 1;
  const int hi = last == columns->count - 1 ? last : last + 1;
  const int r = paint_state.row;
  if (r == paint_state.last_row && r >= rows->title_count && r < rows->count - 1)
    load_borders(cell_row.next, rows->entries[r + 1].index, lo, hi);
  // Only the first painted row reads the borders above from the sheet. Later rows find them in
  // previous, where paint_row_lines_and_borders copies each finished row's flags.
  if (r == paint_state.first_row && r != 0 && rows->entries[r - 1].index >= 0) {
    for (int p = -1; p <= columns->count; p++) cell_row.previous[p] = 0;
    load_borders(cell_row.previous, rows->entries[r - 1].index, lo, hi);
  }
  // This lookup must follow load_borders, whose own lookups would leave cell_lookup_state pointing
  // at another row.
  cell_lookup(paint_state.document, cell_row.sheet, paint_state.row_index,
              columns->entries[first].index);
  cell_row.vector = cell_lookup_state.row;
  // Empty items close both ends, so that code looking at p - 1 or p + 1 reads defined values even
  // at the end of the axis.
  cell_row.items[lo - 1] = PaintItem{&empty_slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  cell_row.items[last + 1] = cell_row.items[lo - 1];
  const bool borders = cells_style_shown(LINE_OUTLINE);
  for (int p = lo; p <= hi; p++) {
    paint_state.column = static_cast<int16_t>(p);
    PaintItem &item = cell_row.items[p];
    // Loads the own cell and its borders, then searches leftward, since first is not negative. The
    // rightward search waits for the column loop.
    paint_locate_cell(&item, first, 1 | 2 | 4);
    if (!borders) {
      item.edge_flags = 0;
    } else {
      // A border stored on the neighbouring row is copied to this side of the shared edge, so
      // later tests find it on the item itself.
      if (cell_row.previous[p] & EDGE_BOTTOM_BORDER) item.edge_flags |= EDGE_TOP_BORDER;
      if (cell_row.next[p] & EDGE_TOP_BORDER) item.edge_flags |= EDGE_BOTTOM_BORDER;
    }
    item.edge_flags |= EDGE_TOP_BAND | EDGE_BOTTOM_BAND;
    if (p > last) item.edge_flags &= 0x1d;
  }
  if (hi > last) {
    // The item after the range only closes runs: its left border belongs
    // to the last painted cell.
    for (uint8_t *edges : {cell_row.previous, cell_row.next}) {
      if (edges[hi] & EDGE_LEFT_BORDER) edges[last] |= EDGE_RIGHT_BORDER;
      edges[hi] &= EDGE_TOP_BORDER | EDGE_BOTTOM_BORDER;
    }
    PaintItem &after = cell_row.items[hi];
    // The extra item starts right after the last painted column: if that ends at 199, this one
    // starts at 200, wherever its own axis entry lies.
    after.own_left = cell_row.items[last].own_right + 1;
    after.own_device_left = cell_row.items[last].own_device_right + 1;
    after.edge_flags &= 0x0d;
  }
  // Read once per row, so all add-in queries of the row get the same time.
  cell_row.time_of_day = seconds_of_day();
}

// The add-in's colour, rounded; anything out of range is black.
uint32_t answer_rgb() {
  // Adding a half and truncating rounds: 255.4 gives 255 and 255.5 gives 256. A value of
  // 16777215.5 reaches the limit and gives 0, as does a NaN, which fails both comparisons.
  const double value = cell_row.answer.value + 0.5;
  return value >= 0 && value < 16777216.0 ? static_cast<uint32_t>(value) : 0;
}

// The shown cell's format, font colour and add-in answer.
void load_shown_cell(const PaintItem &item, int p) {
  // Must run before the colour, font and fill helpers, which read these fields rather than the
  // item.
  cell_row.cell = item.cell;
  cell_row.format_word = cells_slot_format(item.cell);
  cell_row.style_index = cells_slot_style(item.cell);
  cell_row.format = cells_format(cell_row.style_index);
  // Mode 1 means no override. A cell that shows nothing keeps it, which matters because all empty
  // columns share one slot and would otherwise match the current cell in cells_fill_backgrounds.
  cell_row.answer = AddinCellAnswer{0.0, 1};
  paint_state.fill_override_on = 0;
  if (cells_shows_nothing(item.cell)) return;
  addin_query_cell(&cell_row.answer, paint_state.document, paint_state.row_index,
                   cell_row.columns->entries[p].index, cell_row.time_of_day);
  const FormatEntry *f = cell_row.format;
  ColorPair pair{color_spec(f->pattern_color, static_cast<uint8_t>(f->pattern_color >> 24)),
                 color_spec(f->background_color, static_cast<uint8_t>(f->background_color >> 24))};
  const uint32_t rgb = answer_rgb();
  // Mode 2 puts the text colour in the background, while cells_text_color returns the background
  // colour for the text, so the two are exchanged. Mode 3 replaces the background's colour with
  // the answer but keeps its flag. Mode 4 leaves this pair alone and colours the text.
  if (cell_row.answer.mode == 2) {
    pair.second = color_spec(f->text_color, static_cast<uint8_t>(f->text_color >> 24));
  } else if (cell_row.answer.mode == 3) {
    pair.second = color_spec(rgb, pair.second.flag);
  }
  cell_row.override_pair = pair;
}

}  // namespace

// The cell under paint_state.pointer keeps its own style even inside the selection.
int16_t cells_fill_style_of(int row, int column, const CellSlot *slot) {
  if (paint_state.selection_highlighted && paint_cell_selected(row, column) &&
      !(paint_state.pointer[0] == row && paint_state.pointer[1] == column))
    return FILL_SELECTED;
  return cells_slot_style(slot);
}

const CellSlot *cells_slot_at(int column) { return slot_at(cell_row.vector, column); }

// The slot must belong to the current row's vector, as the column comes from its distance to the
// first slot: two places in, with first at 3, gives 5. The shared empty slot gives -1.
int cells_slot_column(const CellSlot *slot) {
  const RowVector *vector = cell_row.vector;
  if (vector == nullptr || slot == &empty_slot) return -1;
  return static_cast<int>(slot - row_slots(vector)) + vector->first;
}

// Selection wins over any add-in answer. The format used is that of the cell last given to
// load_shown_cell.
ColorSpec cells_text_color(int style) {
  if (style == FILL_SELECTED) return paint_selection_text_color();
  const FormatEntry *f = cell_row.format;
  const uint32_t rgb = answer_rgb();
  switch (cell_row.answer.mode) {
    case 2:
      return color_spec(f->background_color, static_cast<uint8_t>(f->background_color >> 24));
    case 4:
      return color_spec(rgb, paint_selection_text_color().flag);
    default:
      return color_spec(f->text_color, static_cast<uint8_t>(f->text_color >> 24));
  }
}

// The request is kept in paint_state, so the pointer handed to the device stays valid after the
// return. The style is recorded as the one the font was chosen for.
void cells_select_font(int style) {
  const FormatEntry *f = cell_row.format;
  paint_state.font = FontRequest{cells_text_color(style), f->font_size, 0,
                                 static_cast<uint8_t>(f->style_bits), f->font_name};
  dev_ops->set_font(&paint_state.font);
  cell_row.font_style = static_cast<int16_t>(style);
}

ColorSpec paint_selection_text_color() { return display_colours.selection_text; }

uint16_t cells_slot_format(const CellSlot *slot) { return slot->format; }

int16_t cells_slot_style(const CellSlot *slot) {
  const uint16_t style = slot->style;
  return static_cast<int16_t>(style);
}

// A cell with a value also counts as blank when format bit 0x0800 is set, so a neighbouring text
// may run over it.
bool cells_shows_nothing(const CellSlot *slot) {
  return !cell_has_value(slot->state) || (cells_slot_format(slot) & 0x0800);
}

// Decides between the two painters. A formula's text counts as running text only while
// DOC_OPTION_SHOW_VALUES is set in the view flags; otherwise the cell takes the value path.
bool cells_is_running_text(const CellSlot *slot) {
  const int kind = cell_kind(slot->state);
  if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT && kind != CELL_DATUM) return false;
  return !cell_is_formula(slot->state) || (cells_view_flags() & DOC_OPTION_SHOW_VALUES);
}

// Never returns null: a style outside the table falls back to entry 0, and a document without
// formats gets a zeroed entry.
const FormatEntry *cells_format(int style) {
  const WorksheetDocument *doc = paint_state.document;
  static const FormatEntry none{};
  if (doc->formats == nullptr || doc->format_count == 0) return &none;
  return &doc->formats[style >= 0 && style < doc->format_count ? style : 0];
}

uint16_t cells_view_flags() { return paint_state.tail->view.view_flags; }
uint16_t cells_drawing_flags() { return paint_state.tail->view.drawing_flags; }
bool cells_page_window() { return paint_state.tail->layout.continuous == 0; }

bool cells_style_shown(int k) {
  return !(cells_view_flags() & kHideBits[k]) &&
         paint_state.document->line_styles[k].color.flag != PATTERN_NONE;
}

int32_t cells_margin() {
  const Port &port = paint_state.window->port;
  // A 72nd of the resolution, rounded to nearest: 96 gives 132 / 72 = 1 and 120 gives 156 / 72 =
  // 2.
  if (!cells_page_window() && (cells_drawing_flags() & 2))
    return (port.zoomed_resolution_x + 36) / 72;
  return paint_state.tail->paint.cell_margin;
}

int32_t cells_double_margin() {
  const Port &port = paint_state.window->port;
  if (!cells_page_window() && (cells_drawing_flags() & 2))
    return (port.zoomed_resolution_x + 72) / 72;
  return 2 * paint_state.tail->paint.cell_margin;
}

// Walks the selection list from the head embedded in the window's tail. Both ends of each range
// are included, and items of other kinds are skipped.
bool paint_cell_selected(int row, int column) {
  WindowRecord *window = paint_state.window;
  WorksheetWindowTail *tail = window != nullptr ? sheetwin_tail(window) : nullptr;
  if (tail == nullptr) return false;
  for (const SelectionItem *item = &tail->sel.head; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_CELLS && row >= item->first_row && row <= item->last_row &&
        column >= item->first_column && column <= item->last_column)
      return true;
  }
  return false;
}

// The bits of what: 1 loads the own cell and its extents, 4 adds its border flags and works only
// together with 1, and 2 searches for a text running in. Bit 2 alone needs an item loaded earlier.
// A negative start searches rightward.
void paint_locate_cell(PaintItem *item, int start, int what) {
  const AxisEntry &entry = cell_row.columns->entries[paint_state.column];
  if (what & 1) {
    const CellSlot *slot = slot_at(cell_row.vector, entry.index);
    item->cell = const_cast<CellSlot *>(slot);
    item->text_left = item->own_left = entry.first_pixel;
    item->text_right = item->own_right = entry.last_pixel;
    item->text_device_left = item->own_device_left = entry.position;
    item->text_device_right = item->own_device_right = entry.position + entry.size - 1;
    item->fill_style = cells_fill_style_of(paint_state.row_index, entry.index, slot);
    item->own_cell = 1;
    if (what & 4) item->edge_flags = slot->marks & CELL_MARK_DISPLAY;
  }
  if (what & 2) search_overflow(item, start);
}

bool cells_line_below(int p) {
  const SheetAxis *columns = cell_row.columns;
  if (p < columns->title_count)
    return cells_style_shown(LINE_TITLE) && !(cells_view_flags() & VIEW_NO_TITLE_ROWS);
  return cells_style_shown(LINE_GRID) ||
         ((paint_state.row_entry->flags & AXIS_PAGE_END) && cells_style_shown(LINE_PAGE_BREAK));
}

bool cells_line_right(int p) {
  const SheetAxis *columns = cell_row.columns;
  const PaintItem *items = cell_row.items;
  // An edge belongs to two cells, so p + 1 is read as well; at the end of the range that is the
  // closing item.
  if ((items[p].edge_flags & EDGE_RIGHT_BORDER) || (items[p + 1].edge_flags & EDGE_LEFT_BORDER))
    return true;
  const int last_title = columns->title_count - 1;
  const bool page_end = columns->entries[p].flags & AXIS_PAGE_END;
  const bool breaks = page_end && cells_style_shown(LINE_PAGE_BREAK);
  if (p < last_title)
    return cells_style_shown(LINE_TITLE) && !(cells_view_flags() & VIEW_NO_TITLE_COLUMNS);
  return (cells_style_shown(LINE_GRID) && !breaks) || breaks;
}

// The area is top, left, bottom, right. Bands lie at the bottom and right ends, so only those
// sides shrink: rows 20 to 39 with a gap of 1 and a line below give 20 to 38.
void cells_cell_area(int p, int32_t area[4]) {
  const AxisEntry *row = paint_state.row_entry;
  area[0] = row->first_pixel;
  area[2] = row->last_pixel - (cells_line_below(p) ? cell_row.rows->gap : 0);
  area[1] = cell_row.items[p].own_left;
  area[3] = cell_row.items[p].own_right - (cells_line_right(p) ? cell_row.columns->gap : 0);
}

bool cells_marks_bands() { return cells_page_window() || print_preview_drawing; }

// The marks stay in the item's edge flags for the line pass. In a page window the area also grows
// by one at the bottom and right, so the fill covers part of the bands, and the line pass draws
// marked ones again.
void cells_mark_fill(int p, int32_t area[4], uint8_t marks) {
  if (cells_marks_bands()) cell_row.items[p].edge_flags |= marks;
  if (!cells_page_window()) return;
  area[2] += 1;
  area[3] += 1;
}

int32_t cells_printer_to_screen(int32_t width) {
  const Port &port = paint_state.window->port;
  // The denominator comes first. From 600 to 96, a width of 10 gives 1.6, rounded to 2, and a
  // width of 1 gives 1 because a non-zero width never vanishes.
  return scale_round(port.resolution_x, port.zoomed_screen_resolution_x, width);
}

// The caller must have set paint_state.area. The override is switched off afterwards so that it
// cannot leak into the next fill.
void cells_fill(int style, bool use_override) {
  paint_state.fill_style = static_cast<int16_t>(style);
  paint_state.fill_override_on = use_override ? 1 : 0;
  paint_state.fill_override = cell_row.override_pair;
  paint_fill_area();
  paint_state.fill_override_on = 0;
}

// Asks whether cells_fill would draw with the same settings, without painting. Both switches are
// cleared again, but fill_style stays changed.
bool cells_fill_draws(int style, bool use_override, bool forced) {
  paint_state.fill_style = static_cast<int16_t>(style);
  paint_state.fill_override_on = use_override ? 1 : 0;
  paint_state.fill_override = cell_row.override_pair;
  paint_state.force_fill = forced ? 1 : 0;
  const bool draws = paint_fill_draws();
  paint_state.fill_override_on = 0;
  paint_state.force_fill = 0;
  return draws;
}

void cells_fill_backgrounds(int last) {
  const ColorSpec background = paint_window_background();
  // Columns before filled_to are done, so a call with a smaller last does nothing and no column is
  // filled twice in a row's pass.
  for (int p = cell_row.filled_to; p <= last; p++) {
    const PaintItem &item = cell_row.items[p];
    const int style = item.fill_style;
    if (style >= 0) {
      const FormatEntry *f = cells_format(style);
      uint32_t word = f->pattern_color;
      // A pattern colour with a zero top byte falls back to format 0. If that is zero there too,
      // or the colour equals a plain window background, the column needs no fill.
      if ((word >> 24) == 0) word = cells_format(0)->pattern_color;
      const bool plain =
          paint_state.plain_background != 0 && (word & 0xffffff) == color_spec_rgb(background);
      if (plain || (word >> 24) == 0) continue;
    }
    cells_cell_area(p, paint_state.area);
    // The add-in's colours apply only to the cell loaded last, since override_pair holds just that
    // one.
    const bool own = item.cell == cell_row.cell && cell_row.answer.mode != 1;
    cells_mark_fill(p, paint_state.area, cells_fill_draws(style, own, false) ? 0xf0 : 0);
    cells_fill(style, own);
  }
  if (last >= cell_row.filled_to) cell_row.filled_to = static_cast<int16_t>(last + 1);
}

void draw_cells_on(PaintItem *items, uint8_t *previous, uint8_t *next) {
  WorksheetWindowTail *tail = paint_state.tail;
  cell_row = CellRow{};
  cell_row.items = items;
  cell_row.previous = previous;
  cell_row.next = next;
  cell_row.columns = &tail->layout.columns;
  cell_row.rows = &tail->layout.rows;
  cell_row.sheet = paint_state.window != nullptr ? tail->shown_sheet : -1;
  set_up_row();
  cell_row.filled_to = paint_state.first_column;
  for (int p = paint_state.first_column; p <= paint_state.last_column;) {
    paint_state.column = static_cast<int16_t>(p);
    PaintItem &item = items[p];
    // The leftward search has already run in set_up_row, so own_cell is still 1 only where it
    // found nothing. These columns now look right, for a text that reaches back into the range.
    if ((p == paint_state.last_column || p == cell_row.columns->title_count) && item.own_cell &&
        cells_shows_nothing(item.cell))
      paint_locate_cell(&item, -1, 2);
    load_shown_cell(item, p);
    if (cells_shows_nothing(item.cell)) {
      p++;  // filled later, so a text may still run over it
    } else if (cells_is_running_text(item.cell)) {
      p = cells_paint_text(p);
    } else {
      p = cells_paint_value(p);
    }
  }
  // With no current cell, the final fills cannot take the last cell's add-in colours.
  cell_row.cell = nullptr;
  cells_fill_backgrounds(paint_state.last_column);
  // Comes last because it needs the marks left by the fills and draws over them.
  paint_row_lines_and_borders();
}

void draw_cells() { draw_cells_on(paint_items(), paint_previous_edges(), paint_next_edges()); }
