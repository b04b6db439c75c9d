// The picture palette (type 15): a grid of picture buttons, one per item,
// the selected one pressed in. In mode 2 the items name tools of the
// current named set: their pictures come from the set, and a release on
// one makes it the set's current tool.
#include "foundation/grid_layout.h"
#include "graphics/device.h"
#include "graphics/pict_record.h"
#include "graphics/styled_frame.h"
#include "objects/control_draw_impl.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_pickers_impl.h"
#include "script/namedset.h"
#include "sheet/picture_names.h"

namespace {

// The tail's 16-bit fields: the first four are stored.
enum { COUNT = 0, SELECTED = 1, COLUMNS = 2, ROWS = 3, MODE = 4 };
// The mask keeps the low two bits, so a placement is 0 to 3 whether it comes from the control's
// alignment or from a tool's kind.
constexpr uint16_t PICTURE_PLACEMENT = 0x0003;

// A control without an item array counts as empty whatever the tail says, so loops and range
// checks built on this never reach a null array.
int count_of(const ControlRecord *c) { return c->items != nullptr ? c->tail[COUNT] : 0; }
int16_t &selected(ControlRecord *c) { return c->tail[SELECTED]; }
// The cell used when the pointer is over no item: palette_press stores it and track reads it
// throughout the drag.
int32_t &fallback(ControlRecord *c) { return picker_at_press(c); }
bool variant(const ControlRecord *c) { return (c->flags & CONTROL_VARIANT) != 0; }

// The three-dimensional style the buttons are drawn in.
BorderStyle button_style() {
  BorderStyle style = ctl_default_frame_style();
  style.fill_background.flag = BORDER_KIND_BEVEL;
  return style;
}

// In the variant form a raised button takes the whole content rectangle whichever cell is asked
// for. The grid case reads the rows, columns and cell size that palette_layout stores, so the
// layout must have run first.
void cell_rect(ControlRecord *c, int cell, bool pressed, int32_t out[4]) {
  if (variant(c) && !pressed) {
    for (int i = 0; i < 4; i++) out[i] = c->content_rect[i];
    return;
  }
  grid_cell_rect(c->tail[ROWS], c->tail[COLUMNS], c->content_rect, picker_cell_height(c),
                 picker_cell_width(c), cell, out);
}

// The item's picture and its mask, with the placement the drawing uses.
struct PicturePair {
  PictRecord *picture, *mask;
  uint16_t placement;
};

PicturePair pictures_of(ControlRecord *c, const ControlTextItem &item) {
  PicturePair pair{nullptr, nullptr, static_cast<uint16_t>(c->alignment & PICTURE_PLACEMENT)};
  if (palette_mode(c) == PALETTE_MODE_TOOLS) {
    // Stays 0 unless tool_picture writes it; in this mode the tool's kind, not the control's
    // alignment, decides the placement.
    int16_t kind = 0;
    pair.picture = tool_picture(item.text, 0, &kind);
    pair.mask = tool_picture(item.text, 1, nullptr);
    pair.placement = static_cast<uint16_t>(kind & PICTURE_PLACEMENT);
    return pair;
  }
  pair.picture = picture_find(item.text);
  // The first element is the text's length, so an empty name counts as no mask, like a null one.
  if (item.third_text != nullptr && item.third_text[0] != 0)
    pair.mask = picture_find(item.third_text);
  return pair;
}

void draw_pictures(ControlRecord *c, int index, const int32_t r[4]) {
  // A grid may have more cells than there are items: with 5 items in 2 rows of 3, cell 5 passes
  // through here and stays a plain bevel without a picture.
  if (index < 0 || index >= count_of(c) || c->items[index].text == nullptr) return;
  PicturePair pair = pictures_of(c, c->items[index]);
  // Leaving before the clip is pushed keeps push and pop in balance.
  if (pair.picture == nullptr || dev_ops->picture == nullptr) return;
  if (dev_ops->push_clip != nullptr) dev_ops->push_clip();
  if (dev_ops->clip_rect != nullptr) dev_ops->clip_rect(r[0], r[1], r[2], r[3]);
  ctl_draw_placed_picture(pair.picture, pair.mask, pair.placement, r);
  if (dev_ops->pop_clip != nullptr) dev_ops->pop_clip();
}

// One button: a bevel raised or pressed in, the item's pictures inside.
void draw_button(ControlRecord *c, const int32_t rect[4], int index, bool pressed) {
  const BorderStyle style = button_style();
  // Moving each edge in by one leaves a gap between neighbouring buttons.
  Rect r{rect[0] + 1, rect[1] + 1, rect[2] - 1, rect[3] - 1};
  const ColorSpec fill[2] = {style.fill, style.fill_background};
  const ColorSpec line[2] = {style.line, style.line_background};
  gfx_draw_bevel_rect(&r, fill, line, pressed ? 1 : 0, 0);
  // Zero insets stand when the device cannot report any; the pictures then fill the whole bevel
  // rectangle.
  Rect insets{};
  if (dev_ops->border_insets != nullptr) dev_ops->border_insets(&style, &insets);
  const int32_t inside[4] = {r.top + insets.top, r.left + insets.left, r.bottom - insets.bottom,
                             r.right - insets.right};
  draw_pictures(c, index, inside);
}

// A raised cell; one not forced is drawn only over an opaque fill, else
// repainted by the window.
void draw_raised(ControlRecord *c, int cell, bool forced) {
  int32_t r[4];
  cell_rect(c, cell, false, r);
  if (!forced && picker_transparent(c)) {
    ctl_invalidate(r);
    return;
  }
  draw_button(c, r, cell, false);
}

void draw_pressed(ControlRecord *c, int cell) {
  if (cell < 0) return;
  int32_t r[4];
  cell_rect(c, cell, true, r);
  draw_button(c, r, cell, true);
}

// The old selection raised, the new one (the hot cell) pressed.
int redraw_change(ControlRecord *c, const int32_t *) {
  // Runs from track before the new selection is stored, so the tail still names the old cell while
  // picker_hot already names the new one.
  palette_layout(c);
  if (selected(c) >= 0) draw_raised(c, selected(c), false);
  if (!variant(c)) draw_pressed(c, picker_hot(c));
  return 0;
}

// Turns a point into a selection. With 3 items and item 1 selected, a press on cell 2 sets the hot
// cell to 2, raises 1, presses 2 and then stores 2; dragging on to a spot without an item brings
// back the fallback, 1.
void track(ControlRecord *c, int32_t v, int32_t h, ControlDrawHook hook) {
  int hot = grid_cell_at_point(v, h, c->tail[ROWS], c->tail[COLUMNS], c->content_rect,
                               picker_cell_height(c), picker_cell_width(c), fallback(c));
  // The hit test knows only the grid, so a blank cell after the last item has to be turned away
  // here.
  if (hot >= count_of(c)) hot = fallback(c);
  picker_hot(c) = hot;
  if (hot == selected(c)) return;
  // The redraw must come before the selection changes: redraw_change finds the cell to raise in
  // the old selection.
  picker_redraw(hook, redraw_change, c);
  palette_set_selection(c, hot);
}

}  // namespace

int palette_mode(const ControlRecord *control) { return control->tail[MODE]; }

void palette_set_selection(ControlRecord *c, int item) {
  // The flags words are overwritten whole, not bit by bit, and an item out of range leaves every
  // one at 0 with the selection at -1.
  for (int i = 0; i < count_of(c); i++) c->items[i].flags = 0;
  selected(c) = static_cast<int16_t>(item >= 0 && item < count_of(c) ? item : -1);
  if (selected(c) >= 0) c->items[selected(c)].flags = 1;
}

void palette_layout(ControlRecord *c) {
  const int32_t *b = c->content_rect;
  // Both edges belong to the rectangle, hence the 1: edges 0 and 99 make a width of 100.
  const int32_t width = b[3] - b[1] + 1, height = b[2] - b[0] + 1;
  int32_t columns = 1, rows = 1;
  // One item or none keeps the 1 by 1 grid, so the divisions below have a divisor even for an
  // empty palette.
  if (count_of(c) >= 2) grid_layout_items(width, height, 0, 0, count_of(c), &columns, &rows);
  c->tail[COLUMNS] = static_cast<int16_t>(columns);
  c->tail[ROWS] = static_cast<int16_t>(rows);
  // Division drops the remainder: a width of 100 over 3 columns gives cells of 33.
  picker_cell_width(c) = width / columns;
  picker_cell_height(c) = height / rows;
}

void palette_draw(ControlRecord *c) {
  if (dev_ops == nullptr) return;
  palette_layout(c);
  const int cells = c->tail[COLUMNS] * c->tail[ROWS];
  for (int cell = 0; cell < cells; cell++)
    if (cell != selected(c)) draw_raised(c, cell, true);
  draw_pressed(c, selected(c));
}

void palette_press(ControlRecord *c, int32_t v, int32_t h, int, ControlDrawHook hook) {
  palette_layout(c);
  // Must be set before track reads it. With flag 0x80 a pointer off the items clears the
  // selection; without it the selection held at the press returns.
  fallback(c) = (c->flags & 0x80) != 0 ? -1 : selected(c);
  track(c, v, h, hook);
}

void palette_motion(ControlRecord *c, int32_t v, int32_t h, int modifiers, ControlDrawHook hook) {
  palette_layout(c);
  // With bit 0x20 set, only the layout is refreshed; the selection and the hot cell stay as they
  // were.
  if ((modifiers & 0x20) == 0) track(c, v, h, hook);
}

void palette_release(ControlRecord *c, int32_t v, int32_t h, int modifiers, ControlDrawHook hook) {
  // In tools mode the release point is ignored, and the selection left by the last press or motion
  // is the one that counts.
  if (palette_mode(c) != PALETTE_MODE_TOOLS) palette_motion(c, v, h, modifiers, hook);
  // Storing the selection again rewrites the item flags and turns an index beyond the items into
  // -1, so the lookup below cannot run past the array.
  palette_set_selection(c, selected(c));
  if (palette_mode(c) != PALETTE_MODE_TOOLS || selected(c) < 0) return;
  // A tool that cannot be selected clears only the hot cell; the palette's selection stays.
  if (!namedset_select_by_name(c->items[selected(c)].text)) picker_hot(c) = -1;
}
