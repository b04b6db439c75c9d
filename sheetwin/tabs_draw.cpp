// Drawing the tab bar: the whole bar, the tabs with their torn ends when
// the strip is scrolled, and the navigation buttons.
#include <algorithm>

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/fill_highlight.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tabs_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/ui_dialog_font.h"
#include "shell/window_registry.h"

namespace {

enum : int {
  TAB_LEFT = 0x01,
  TAB_RIGHT = 0x02,
  TAB_TOP = 0x04,
  TAB_INSIDE = 0x08,
  TAB_TORN_LEFT = 0x10,
  TAB_TORN_RIGHT = 0x20,
};

ColorSpec background() { return ui_colors.background.color; }
ColorSpec line_colour() { return ui_colors.foreground.color; }

// The tab as drawn: its shifted edges; the window's sheet's tab reaches
// higher and lower than the others.
struct TabShape {
  int32_t top, left, bottom, right;
};

TabShape shape_of(WindowRecord *window, const SheetLayout *l, int position) {
  const int32_t *r = l->tab_rects[position];
  const bool own = position == tabs_window_position(window);
  return TabShape{own ? r[0] : r[0] + 4, tabs_shifted_left(l, position), own ? r[2] - 6 : r[2] - 7,
                  tabs_shifted_right(l, position)};
}

// One side: the corner cleared, the outer line with its corner step and
// the inner line beside it. `inward` is +1 on the left side, -1 on the
// right.
void draw_side(const TabShape &t, int32_t x, int inward, ColorSpec outer, ColorSpec inner) {
  tabs_fill(background(), t.top, x, t.top, x);
  tabs_line(outer, t.top + 2, x, t.bottom, x);
  tabs_fill(outer, t.top + 1, x + inward, t.top + 1, x + inward);
  tabs_line(inner, t.top + 2, x + inward, t.bottom, x + inward);
}

void draw_top(const TabShape &t) {
  tabs_fill(background(), t.top + 1, t.left + 2, t.top + 1, t.right - 2);
  tabs_line(line_colour(), t.top, t.left + 2, t.top, t.right - 2);
}

// The inside and the name, clipped to the part of the tab in the strip.
void draw_inside(WindowRecord *window, const SheetLayout *l, const TabShape &t, int position) {
  const int32_t *strip = l->tab_strip;
  const int32_t left = std::max(t.left, strip[1]), right = std::min(t.right, strip[3]);
  if (left > right) return;
  tabs_fill(background(), t.top + 2, std::max(t.left + 2, left), t.bottom,
            std::min(t.right - 2, right));
  const LenString *name = sheet_name_at(win_document(window), position);
  if (name == nullptr || name[0] == 0) return;
  const int32_t width = dev_ops->text_width(name);
  const int32_t h = t.left + (t.right - t.left + 1 - width) / 2;
  dev_ops->push_clip();
  dev_ops->clip_rect(t.top, left, t.bottom, right);
  dev_ops->pstring_at(t.top + dev_ops->font_height(), h, name);
  dev_ops->pop_clip();
}

// The bar's line, open under the window's sheet's tab, joins the tab to
// the sheet.
void draw_bar_line(const SheetLayout *l, const TabShape &t) {
  tabs_line(line_colour(), t.bottom, l->tab_bar[1], t.bottom, t.left - 1);
  tabs_line(line_colour(), t.bottom, t.right + 1, t.bottom, l->tab_bar[3]);
}

// A torn end at column `x`: a 2-pixel band of background and a zigzag
// whose offset moves one pixel every four between 0 and 2 (towards the
// inside by `inward`).
void draw_torn_end(const TabShape &t, int32_t x, int inward) {
  tabs_fill(background(), t.top, inward > 0 ? x : x - 1, t.bottom, inward > 0 ? x + 1 : x);
  static const int kOffsets[4] = {0, 1, 2, 1};
  for (int32_t v = t.top, k = 0; v <= t.bottom; v += 4, k++) {
    const int32_t column = x + inward * kOffsets[k % 4];
    tabs_line(line_colour(), v, column, std::min(v + 3, t.bottom), column);
  }
}

}  // namespace

void tab_draw(WindowRecord *window, int position, int parts) {
  const SheetLayout *l = tabs_layout_of(window);
  const int count = tabs_count(window);
  if (l == nullptr || position < 0 || position >= count || dev_ops == nullptr) return;
  const TabShape t = shape_of(window, l, position);
  dev_ops->push_clip();
  dev_ops->clip_rect(l->tab_strip[0], l->tab_strip[1], l->tab_strip[2], l->tab_strip[3]);
  ui_select_dialog_font();
  if (parts & TAB_LEFT) draw_side(t, t.left, 1, line_colour(), background());
  if (parts & TAB_TOP) draw_top(t);
  if (parts & TAB_RIGHT) {
    draw_side(t, t.right, -1, ui_colors.bottom_shadow.color, ui_colors.top_shadow.color);
    if (position == count - 1)
      tabs_fill(background(), l->tab_strip[0], t.right + 1, l->tab_strip[2], l->tab_strip[3]);
  }
  if (parts & TAB_TORN_LEFT) draw_torn_end(t, l->tab_strip[1], 1);
  if (parts & TAB_TORN_RIGHT) draw_torn_end(t, l->tab_strip[3], -1);
  dev_ops->pop_clip();
  if (parts & TAB_INSIDE) {
    draw_inside(window, l, t, position);
    // The sheet's line reaches across the whole bar.
    if (position == tabs_window_position(window)) draw_bar_line(l, t);
  }
}

void tabs_draw_all(WindowRecord *window) {
  const SheetLayout *l = tabs_layout_of(window);
  const int count = tabs_count(window);
  if (l == nullptr || count <= 0 || !sheetwin_is_shown(window)) return;
  const int own = tabs_window_position(window);
  const int first = l->first_visible_tab, last = std::min<int>(l->last_visible_tab, count - 1);
  for (int i = first; i <= last; i++)
    if (i != own) tab_draw(window, i, TAB_LEFT | TAB_RIGHT | TAB_TOP | TAB_INSIDE);
  if (own >= 0) tab_draw(window, own, TAB_LEFT | TAB_RIGHT | TAB_TOP | TAB_INSIDE);
  if (l->tab_scroll < 0) tab_draw(window, first, TAB_TORN_LEFT);
  if (tabs_shifted_right(l, last) >= l->tab_strip[3]) tab_draw(window, last, TAB_TORN_RIGHT);
}

void tabbar_draw_nav_button(WindowRecord *window, int button, int pressed) {
  const SheetLayout *l = tabs_layout_of(window);
  if (l == nullptr || button < 0 || button > 3) return;
  const int32_t *r = l->nav_buttons[button];
  tabs_bevel_frame(r, pressed);
  int32_t inside[4];
  tabs_bevel_inside(r, pressed, inside);
  tabs_fill(background(), inside[0], inside[1], inside[2], inside[3]);
  const int32_t shift = pressed ? 1 : 0;
  const int32_t picture[4] = {inside[0] + shift, inside[1] + shift, inside[2] + shift,
                              inside[3] + shift};
  tabs_draw_picture(msgfile_cstr(MSG_NAV_PICTURE_FIRST + button), picture);
  if (l->nav_disabled[button]) gfx_fill_rect_highlight(inside[0], inside[1], inside[2], inside[3]);
}

void sheetwin_draw_tab_strip(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  if ((tail->view.view_flags & VIEW_TAB_BAR_HIDDEN) != 0) {
    mem_free_and_null(&tail->layout.tab_rects);
    return;
  }
  {
    TabsBusyCursor busy;
    const int32_t *bar = tail->layout.tab_bar;
    tabs_fill(background(), bar[0], bar[1], bar[2], bar[3]);
    // Buttons, boxes and tabs wait for the tabs' layout.
    if (tabs_layout_of(window) == nullptr) return;
    tabbar_update_nav_buttons(window, 1);
    for (int i = 0; i < 4; i++)
      tabbar_draw_nav_button(window, i, tail->layout.nav_pressed == i + 1);
    sheetwin_draw_status_box(window, 0, 15);
    sheetwin_draw_status_box(window, 1, 15);
  }
  tabs_draw_all(window);
}
