// The radio-button group: diamonds with their labels, at most one item
// selected; dragging across the group moves the selection, and leaving it
// restores the one held at the press.
#include <algorithm>

#include "graphics/color_shade.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_draw_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"

namespace {

// Keeps one choice among a group's items in sync with the item flags and the screen. Press, motion
// and release turn a pointer position into a candidate index, and radio_select takes an index
// directly; these routes end in change_selection, which updates the flags, has the hook redraw the
// two affected items and then stores the new index. The tail words carry the state between events,
// with -1 meaning no item. Item rectangles must be laid out before hit testing or drawing.
enum : int { SELECTED = 0, COUNT = 1, MARK = 2, FALLBACK = 3, CHANGING = 4 };  // tail words
constexpr uint8_t HALF_TONE = 4;
constexpr int32_t LABEL_GAP = 52;  // twips between the diamond and the label

// Flag 0x80 lets the group have no selection; without it, a press or drag off the items keeps an
// item chosen.
bool may_be_empty(const ControlRecord *g) { return (g->flags & 0x80) != 0; }

// With no fill pattern the item is not painted in place; its rectangle is invalidated instead.
void draw_or_invalidate(ControlRecord *g, int index) {
  if (g->frame_style.fill.flag != PATTERN_NONE)
    radio_draw_item(g, index);
  else
    ctl_invalidate(g->items[index].rect);
}

int redraw_change(ControlRecord *g, const int32_t *) {
  ctl_layout_button_items(g);
  // Runs while SELECTED still holds the old index and CHANGING the new one, so both items can be
  // redrawn. Either may be -1, which the range tests skip.
  int changing = g->tail[CHANGING], old = g->tail[SELECTED];
  if (changing >= 0 && changing < g->tail[COUNT]) draw_or_invalidate(g, changing);
  if (old >= 0 && old < g->tail[COUNT] && old != changing) draw_or_invalidate(g, old);
  return 0;
}

// The index must be -1 or a valid item. Choosing the item already selected does nothing, not even
// a redraw.
void change_selection(ControlRecord *g, int index, ControlDrawHook hook) {
  int old = g->tail[SELECTED];
  if (index == old) return;
  if (index >= 0) g->items[index].flags |= ITEM_ON;
  if (old >= 0) g->items[old].flags &= static_cast<uint16_t>(~ITEM_ON);
  // Flags and CHANGING are set before the hook runs and SELECTED after it, because redraw_change
  // needs both indexes. Going from item 2 to item 0, it sees CHANGING 0 and SELECTED 2.
  g->tail[CHANGING] = static_cast<int16_t>(index);
  if (hook != nullptr) hook(redraw_change, g);
  g->tail[SELECTED] = static_cast<int16_t>(index);
  g->tail[CHANGING] = -1;
}

void polyline(const Point *points, int count) {
  dev_ops->move_pen(points[0].v, points[0].h);
  for (int i = 1; i < count; i++) dev_ops->line_to(points[i].v, points[i].h);
}

// The diamond in the box: its upper edges light and its lower edges dark
// (the other way round when selected), two pixels wide.
void draw_diamond(const ControlRecord *g, int32_t t, int32_t l, int32_t b, int32_t r,
                  bool selected) {
  // An even height puts the centre on a whole pixel: from 10 to 21 the bottom becomes 22 and the
  // centre 16. The right edge grows too, to keep the shape.
  if ((b - t) % 2 != 0) b++, r++;
  int32_t cv = (t + b) / 2, ch = (l + r) / 2;
  // Fills a diamond inset by `in` pixels from the box, so smaller ones can be laid over larger
  // ones.
  auto fill_diamond = [&](int32_t in, ColorSpec colour, ColorSpec background) {
    if (dev_ops->set_fill != nullptr) dev_ops->set_fill(colour, background);
    if (dev_ops->set_pen != nullptr) dev_ops->set_pen(colour, background, 5);
    dev_ops->begin_polygon();
    dev_ops->move_pen(t + in, ch);
    dev_ops->line_to(cv, r - in);
    dev_ops->line_to(b - in, ch);
    dev_ops->line_to(cv, l + in);
    dev_ops->line_to(t + in, ch);
    dev_ops->end_polygon();
    dev_ops->polygon(1, 0);
  };
  if (dev_ops->begin_polygon == nullptr || dev_ops->polygon == nullptr) return;
  fill_diamond(0, g->frame_style.fill, g->frame_style.fill_background);
  const ColorSpec &bg = g->frame_style.fill_background;
  uint32_t rgb = (bg.red << 16) | (bg.green << 8) | bg.blue;
  ColorSpec light = color_shade_pixel(rgb, SHADE_LIGHT), dark = color_shade_pixel(rgb, SHADE_DARK);
  // Without colour both edges get the same half tone, so the swap below shows nothing and the
  // inner fill alone marks the selection.
  if (!ctl_colour_port()) light = dark = ColorSpec{0, 0, 0, HALF_TONE};
  if (selected) std::swap(light, dark);
  for (int32_t in = 0; in < 2; in++) {
    const Point upper[] = {{cv, l + in}, {t + in, ch}, {cv, r - in}};
    const Point lower[] = {{cv, r - in}, {b - in, ch}, {cv, l + in}};
    if (dev_ops->set_pen != nullptr) dev_ops->set_pen(light, COLOR_WHITE, 0);
    polyline(upper, 3);
    if (dev_ops->set_pen != nullptr) dev_ops->set_pen(dark, COLOR_WHITE, 0);
    polyline(lower, 3);
  }
  if (!selected) return;
  if (ctl_colour_port()) {
    // The inset of 2 leaves the two-pixel edge visible.
    fill_diamond(2, ui_colors.select.color, ui_colors.select.color);
  } else {
    // White at inset 2 and black at inset 3 leave a one-pixel white ring between edge and mark.
    fill_diamond(2, COLOR_WHITE, COLOR_WHITE);
    fill_diamond(3, COLOR_BLACK, COLOR_BLACK);
  }
}

// The candidate under the point, or `none` off the items.
int candidate_at(ControlRecord *g, int32_t v, int32_t h, int none) {
  return g->items != nullptr ? item_at_point(v, h, 0, g->tail[COUNT] - 1, g->items, none) : none;
}

void track(ControlRecord *g, int32_t v, int32_t h, ControlDrawHook hook) {
  ctl_layout_button_items(g);
  const int32_t *c = g->content_rect;
  int candidate;
  // Inside the group but between items, a group that needs a choice keeps its current one, while
  // the other kind drops to none. Outside, the choice saved at the press returns.
  if (v >= c[0] && v <= c[2] && h >= c[1] && h <= c[3])
    candidate = candidate_at(g, v, h, may_be_empty(g) ? -1 : g->tail[SELECTED]);
  else
    candidate = g->tail[FALLBACK];
  change_selection(g, candidate, hook);
}

}  // namespace

ControlRecord *radio_group_defaults(ControlRecord *g) {
  if (g == nullptr) return nullptr;
  // COUNT and MARK are left as they are.
  g->tail[SELECTED] = g->tail[FALLBACK] = g->tail[CHANGING] = -1;
  return g;
}

void radio_draw_item(ControlRecord *g, int index) {
  if (dev_ops == nullptr || dev_ops->rect == nullptr || g->items == nullptr || index < 0 ||
      index >= g->tail[COUNT])
    return;
  const ControlTextItem &item = g->items[index];
  const int32_t *r = item.rect;
  ctl_select_font(g->text_font);
  // The diamond's box is as wide as the item is high, after the aspect correction.
  int32_t box = ctl_aspect(r[2] - r[0]);
  draw_diamond(g, r[0], r[1], r[2], r[1] + box, (item.flags & ITEM_ON) != 0);
  ctl_select_font(g->text_font);
  int32_t line = ctl_aspect(ctl_metric(dev_ops->font_height));
  int32_t start = r[1] + line + ctl_px(LABEL_GAP);
  draw_label_mnemonic(r[2] - ctl_metric(dev_ops->font_descent), start, item.text,
                      item.mnemonic_position);
  // The frame surrounds the label, not the diamond, and is kept within the group's bottom and
  // right edges.
  const int32_t *c = g->content_rect;
  ctl_draw_focus_frame(g, r[0], start - 1, std::min(r[2] + 1, c[2]), std::min(r[3] + 1, c[3]),
                       g->active_state != 0 && item.flags != 0);
}

void radio_select(ControlRecord *g, int index, ControlDrawHook hook) {
  g->tail[MARK] = 0;
  int count = g->tail[COUNT];
  if (index >= count) return;
  int selected = g->tail[SELECTED];
  // Nothing changes here, except that a group needing a choice but having none takes item 0: with
  // three items and SELECTED at -1, asking for -1 selects the first.
  if (index == selected || (index < 0 && !may_be_empty(g))) {
    if (!may_be_empty(g) && selected < 0 && count > 0) change_selection(g, 0, hook);
    return;
  }
  change_selection(g, index < 0 ? -1 : index, hook);
}

void radio_draw(ControlRecord *g) {
  // radio_draw_item does no layout itself, so the rectangles must be current before the loop.
  ctl_layout_button_items(g);
  for (int i = 0; i < g->tail[COUNT]; i++) radio_draw_item(g, i);
}

void radio_press(ControlRecord *g, int32_t v, int32_t h, int, ControlDrawHook hook) {
  ctl_layout_button_items(g);
  // Saved before the selection changes, since track returns to it when the pointer leaves the
  // group.
  g->tail[FALLBACK] = may_be_empty(g) ? -1 : g->tail[SELECTED];
  change_selection(g, candidate_at(g, v, h, g->tail[FALLBACK]), hook);
}

void radio_motion(ControlRecord *g, int32_t v, int32_t h, int modifiers, ControlDrawHook hook) {
  // Motion with modifier bit 0x20 set is ignored; release tracks whatever the modifiers.
  if ((modifiers & 0x20) == 0) track(g, v, h, hook);
}

void radio_release(ControlRecord *g, int32_t v, int32_t h, int, ControlDrawHook hook) {
  track(g, v, h, hook);
  g->tail[CHANGING] = -1;
}
