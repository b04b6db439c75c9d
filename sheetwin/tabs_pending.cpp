// Pending: the sheet tabs and the edit bar's drawing replace these. Until
// then the bars are plain face-coloured boxes with a frame.
#include "foundation/memory.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "sheet/document.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"

namespace {

// Paints placeholder boxes for the tab bar and the parts of the edit bar. Each drawing function
// fetches the window's tail, gives up when it is null, and hands a rectangle from the tail's
// layout to face_box, which fills it and then frames it. The other functions touch neither layout
// nor device: they ignore their arguments or return a plain result, so callers can link and run
// against them.
void face_box(const int32_t r[4]) {
  // Only inverted rectangles are rejected; one whose edges coincide still reaches the device. A
  // device table must be current by now.
  if (r[2] < r[0] || r[3] < r[1]) return;
  dev_ops->set_fill(ui_colors.background.color, ui_colors.background.color);
  dev_ops->rect(r[0], r[1], r[2], r[3], 1, 0);
  // The frame comes second so that the fill cannot cover it.
  gfx_set_pen_color(0x000000);
  dev_ops->rect(r[0], r[1], r[2], r[3], 0, 1);
}

}  // namespace

void sheetwin_draw_tab_strip(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  if ((tail->view.view_flags & VIEW_TAB_BAR_HIDDEN) != 0) {
    // The layout owns the rectangles, so a hidden bar releases them, and the nulled pointer makes
    // a repeated call harmless.
    mem_free_and_null(&tail->layout.tab_rects);
    return;
  }
  face_box(tail->layout.tab_bar);
}

// The two numbers bound a range of parts in which -1 is the reference box and 0 upwards lie in the
// button bar. So (-1, -1) draws the reference box alone, (2, 5) the whole button bar, and (-1, 3)
// both.
void entrybar_draw(WindowRecord *window, int first, int last) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  if (first <= -1 && last >= -1) face_box(tail->layout.reference_box);
  if (last >= 0) face_box(tail->layout.button_bar);
}

// The part range is left unnamed because the box is repainted whole whatever is asked for.
void entrybar_draw_second_group(WindowRecord *window, int, int) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail != nullptr) face_box(tail->layout.second_group);
}

void entrybar_draw_pad(WindowRecord *window, int, int) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail != nullptr) face_box(tail->layout.direction_pad);
}

// Reports success for a window without building any tab rectangles.
int sheetwin_layout_tabs(WindowRecord *window) { return window != nullptr ? 1 : 0; }
int16_t tab_scroll_instant;
void tabs_scroll_step(WindowRecord *window, int direction, int no_redraw) {
  (void)window;
  (void)direction;
  (void)no_redraw;
}
void tabs_scroll_to(WindowRecord *window, int position, int mode) {
  (void)window;
  (void)position;
  (void)mode;
}
// The answer is the same for every position, so a loop that waits for a tab to be shown needs its
// own limit.
int tab_is_shown(WindowRecord *window, int position, int direction) {
  (void)window;
  (void)position;
  (void)direction;
  return 0;
}
void tabbar_update_nav_buttons(WindowRecord *window, int no_redraw) {
  (void)window;
  (void)no_redraw;
}
void tabs_draw_all(WindowRecord *window) { (void)window; }
void tab_draw(WindowRecord *window, int position, int parts) {
  (void)window;
  (void)position;
  (void)parts;
}
void tabbar_draw_nav_button(WindowRecord *window, int button, int pressed) {
  (void)window;
  (void)button;
  (void)pressed;
}
void sheetwin_draw_status_box(WindowRecord *window, int box, int parts) {
  (void)window;
  (void)box;
  (void)parts;
}
int status_icon_message(WindowRecord *window, int box) {
  (void)window;
  (void)box;
  return 0;
}
void entrybar_draw_reference_text(int font_size) { (void)font_size; }
void draw_icon_in_rect(int top, int left, int bottom, int right, const char *picture, int framed,
                       int pressed) {
  (void)top;
  (void)left;
  (void)bottom;
  (void)right;
  (void)picture;
  (void)framed;
  (void)pressed;
}
int tab_at_point(WindowRecord *window, int vertical, int horizontal) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  return 0;
}
void tabbar_press(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)modifiers;
}
void tabbar_drag(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)modifiers;
}
void tabbar_release(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)modifiers;
}
int sheetwin_select_sheet(WindowRecord *window, int position) {
  (void)window;
  (void)position;
  return 0;
}
int sheet_position_by_name(WindowRecord *window, const LenString *name) {
  (void)window;
  (void)name;
  return 0;
}
