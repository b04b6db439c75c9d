// The pattern picker (type 12: the 39 fill patterns in a foreground over a
// background colour) and the marker picker (type 14: no marker and the 15
// marker symbols in a colour). The plain form shows the whole grid and
// marks the chosen cell; the variant form shows the chosen cell and pops
// the grid up as a menu. Cell 0 of both names the missing value.
#include "graphics/device.h"
#include "graphics/marker.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_pickers_impl.h"
#include "sheet/user_hooks.h"

namespace {

// The tail: colour words (pattern: foreground, background; marker: its
// colour), then the chosen cell.
constexpr int SELECTED = 0;
constexpr int FOREGROUND = 0, BACKGROUND = 1, MARKER_COLOUR = 0;
constexpr int32_t MIN_MARKER_TWIPS = 20;
constexpr int32_t VARIANT_MARGIN_TWIPS = 40, PLAIN_MARGIN_TWIPS = 250;
constexpr int32_t MARKER_PEN = 20;
constexpr int ALIGN_CENTRED = 0x21;

struct GridShape {
  int rows, columns;
};

bool is_pattern(const ControlRecord *c) { return c->type == CONTROL_COLOUR_PICKER; }
bool variant(const ControlRecord *c) { return (c->flags & CONTROL_VARIANT) != 0; }
GridShape shape_of(const ControlRecord *c) {
  return is_pattern(c) ? GridShape{3, 13} : GridShape{2, 8};
}
int cell_count(const ControlRecord *c) {
  const GridShape s = shape_of(c);
  return s.rows * s.columns;
}
int16_t &selected(ControlRecord *c) { return c->tail[SELECTED]; }
int32_t &marker_size(ControlRecord *c) { return picker_own_word(c); }

void cell_rect(ControlRecord *c, int n, int32_t out[4]) {
  const int32_t *b = c->content_rect;
  if (variant(c)) {
    out[0] = b[0], out[1] = b[1];
    out[2] = b[2] < b[0] ? b[0] : b[2], out[3] = b[3] < b[1] ? b[1] : b[3];
    return;
  }
  const GridShape s = shape_of(c);
  grid_cell_rect(s.rows, s.columns, picker_grid(c), picker_cell_height(c), picker_cell_width(c), n,
                 out);
}

// Filled, and in the plain form outlined with the frame style's pen.
void draw_cell_shape(ControlRecord *c, const int32_t r[4]) {
  if (variant(c))
    picker_shape(c, r, 0);
  else if (dev_ops->rect != nullptr)
    dev_ops->rect(r[0], r[1], r[2], r[3], 1, 1);
}

void draw_pattern_cell(ControlRecord *c, int n, const int32_t r[4]) {
  // The pattern starts at the cell's corner.
  if (dev_ops->pattern_origin != nullptr) dev_ops->pattern_origin(r[0], r[1]);
  if (dev_ops->set_fill != nullptr)
    dev_ops->set_fill(
        color_spec(picker_word(c, FOREGROUND) & COLOUR_RGB_MASK, static_cast<uint8_t>(n)),
        color_spec(picker_word(c, BACKGROUND) & COLOUR_RGB_MASK, PATTERN_SOLID));
  draw_cell_shape(c, r);
  if (dev_ops->pattern_origin != nullptr) dev_ops->pattern_origin(0, 0);
}

// A marker cell, or cell 0 of either picker: the control's fill with the
// marker, or the no-value label, at the centre.
void draw_symbol_cell(ControlRecord *c, int n, const int32_t r[4], int forced) {
  if (forced == 0 && picker_transparent(c)) {
    ctl_invalidate(r);
    return;
  }
  picker_select_fill(c);
  if (!is_pattern(c) && !variant(c)) picker_select_pen(c);
  draw_cell_shape(c, r);
  const int32_t v = (r[0] + r[2]) / 2, h = (r[1] + r[3]) / 2;
  if (n != 0) {
    const uint32_t colour = picker_word(c, MARKER_COLOUR) & COLOUR_RGB_MASK;
    draw_marker(colour | static_cast<uint32_t>(n) << COLOUR_KIND_SHIFT, MARKER_PEN, marker_size(c),
                v, h);
    return;
  }
  LenString label[PSTR_MAX_LEN + 2];
  picker_no_value_name(label);
  ctl_select_font(c->text_font);
  if (dev_ops->text_aligned != nullptr) dev_ops->text_aligned(v, h, label, ALIGN_CENTRED);
}

void draw_cell(ControlRecord *c, int n, int forced) {
  int32_t r[4];
  cell_rect(c, n, r);
  if (is_pattern(c)) picker_select_pen(c);
  if (is_pattern(c) && n != 0)
    draw_pattern_cell(c, n, r);
  else
    draw_symbol_cell(c, n, r, forced);
}

void draw_mark(ControlRecord *c, int n) {
  int32_t r[4];
  cell_rect(c, n, r);
  ctl_draw_selection_mark(c, r[0], r[1], r[2], r[3]);
}

// The old cell redrawn without its mark, the mark on the new one.
int redraw_change(ControlRecord *c, const int32_t *) {
  gridpicker_layout(c);
  draw_cell(c, selected(c), 0);
  draw_mark(c, picker_hot(c));
  return 0;
}

int redraw_selected(ControlRecord *c, const int32_t *) {
  gridpicker_layout(c);
  draw_cell(c, selected(c), 0);
  return 0;
}

void track(ControlRecord *c, int32_t v, int32_t h, ControlDrawHook hook) {
  const GridShape s = shape_of(c);
  const int at_press = picker_at_press(c);
  int hot = grid_cell_at_point(v, h, s.rows, s.columns, picker_grid(c), picker_cell_height(c),
                               picker_cell_width(c), at_press);
  if (hot < 0 || hot >= cell_count(c)) hot = at_press;
  picker_hot(c) = hot;
  if (hot == selected(c)) return;
  picker_redraw(hook, redraw_change, c);
  selected(c) = static_cast<int16_t>(hot);
}

void set_marker_size(ControlRecord *c) {
  const int32_t margin = variant(c) ? VARIANT_MARGIN_TWIPS : PLAIN_MARGIN_TWIPS;
  const int32_t tall = picker_cell_height(c) - ctl_py(margin);
  const int32_t wide = picker_cell_width(c) - ctl_px(margin);
  const int32_t twips = picker_twips_h(tall < wide ? tall : wide);
  marker_size(c) = twips > MIN_MARKER_TWIPS ? twips : MIN_MARKER_TWIPS;
}

}  // namespace

void gridpicker_layout(ControlRecord *c) {
  const int32_t *b = c->content_rect;
  int32_t *g = picker_grid(c);
  for (int i = 0; i < 4; i++) g[i] = b[i];
  const GridShape s = shape_of(c);
  const int32_t width = b[3] - b[1], height = b[2] - b[0];
  picker_cell_width(c) = variant(c) ? width + 1 : width / s.columns;
  picker_cell_height(c) = variant(c) ? height + 1 : height / s.rows;
  if (!is_pattern(c)) set_marker_size(c);
}

void gridpicker_draw(ControlRecord *c) {
  if (dev_ops == nullptr) return;
  gridpicker_layout(c);
  if (variant(c)) {
    draw_cell(c, selected(c), 1);
    return;
  }
  for (int n = 0; n < cell_count(c); n++) draw_cell(c, n, 1);
  draw_mark(c, selected(c));
}

void gridpicker_press(ControlRecord *c, int32_t v, int32_t h, int, ControlDrawHook hook) {
  gridpicker_layout(c);
  picker_at_press(c) = selected(c);
  if (!variant(c)) {
    track(c, v, h, hook);
    return;
  }
  int16_t chosen = selected(c);
  if (is_pattern(c))
    user_hooks.choose_pattern(v, h, &chosen);
  else
    user_hooks.choose_marker(v, h, &chosen);
  picker_hot(c) = chosen;
}

void gridpicker_motion(ControlRecord *c, int32_t v, int32_t h, int modifiers,
                       ControlDrawHook hook) {
  if (variant(c) || (modifiers & 0x20) != 0) return;
  gridpicker_layout(c);
  track(c, v, h, hook);
}

void gridpicker_release(ControlRecord *c, int32_t v, int32_t h, int, ControlDrawHook hook) {
  if (!variant(c)) {
    if (!is_pattern(c)) return;
    gridpicker_layout(c);
    track(c, v, h, hook);
    return;
  }
  const int hot = picker_hot(c);
  if (hot < 0 || hot >= cell_count(c)) return;
  selected(c) = static_cast<int16_t>(hot);
  picker_redraw(hook, redraw_selected, c);
}
