// The shared parts of the tab bar and edit bar drawing: the drawing
// bracket, the window queries and the small shapes.
#include <algorithm>

#include "foundation/pstring.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "sheet/border_style.h"
#include "sheet/picture_names.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tabs_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/cursor.h"
#include "shell/display_facts.h"
#include "shell/window_registry.h"

// The current port is remembered even when no window is given, so a caller may switch ports itself
// inside the scope.
TabsPortScope::TabsPortScope(WindowRecord *window) : saved_port_(current_port) {
  if (window != nullptr) device_set_port(window);
}

// Goes straight to the device because a port was saved, not a window. Nothing is done when no port
// was saved or it is still current.
TabsPortScope::~TabsPortScope() {
  if (saved_port_ != nullptr && saved_port_ != current_port && dev_ops != nullptr &&
      dev_ops->set_port != nullptr)
    dev_ops->set_port(saved_port_);
}

TabsBusyCursor::TabsBusyCursor() : saved_cursor_(current_cursor_kind) {
  set_cursor_kind(CURSOR_BUSY);
}

// In nested scopes the inner one finds the busy cursor already set and leaves it, so only the
// outermost restores the earlier cursor.
TabsBusyCursor::~TabsBusyCursor() {
  if (saved_cursor_ != CURSOR_BUSY) set_cursor_kind(saved_cursor_);
}

// Callers take null as a reason to draw nothing or to lay out again. Rectangles made for three
// tabs are refused once the document has four sheets, which keeps positions below tabs_count
// within the array.
SheetLayout *tabs_layout_of(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || (tail->view.view_flags & VIEW_TAB_BAR_HIDDEN) != 0) return nullptr;
  // Tabs laid out before sheets came or went wait for their next layout.
  const SheetLayout &l = tail->layout;
  return l.tab_rects != nullptr && l.tab_count == tabs_count(window) ? &tail->layout : nullptr;
}

// The -1 for a missing tail or document equals no tab position, so no tab is then drawn as the
// window's own.
int tabs_window_position(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = tail != nullptr ? win_document(window) : nullptr;
  return tail != nullptr && document != nullptr ? sheet_position(document, tail->shown_sheet) : -1;
}

int tabs_count(WindowRecord *window) {
  const WorksheetDocument *document =
      sheetwin_tail(window) != nullptr ? win_document(window) : nullptr;
  return document != nullptr ? doc_sheet_count(document) : 0;
}

// The rectangles are stored unscrolled: a left edge of 150 with a scroll of -40 is drawn at 110.
// The position is not checked, so callers must pass one within the layout.
int32_t tabs_shifted_left(const SheetLayout *layout, int position) {
  return layout->tab_rects[position][1] + layout->tab_scroll;
}

int32_t tabs_shifted_right(const SheetLayout *layout, int position) {
  return layout->tab_rects[position][3] + layout->tab_scroll;
}

// Points on the edges are outside: between 10 and 20, only 11 to 19 count.
bool tabs_strictly_inside(const int32_t r[4], int32_t v, int32_t h) {
  return v > r[0] && v < r[2] && h > r[1] && h < r[3];
}

// Equal edges are accepted, which draw_side relies on to paint single pixels; reversed ones draw
// nothing.
void tabs_fill(ColorSpec colour, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (dev_ops == nullptr || bottom < top || right < left) return;
  colour.flag = PATTERN_SOLID;
  dev_ops->set_fill(colour, colour);
  dev_ops->rect(top, left, bottom, right, 1, 0);
}

// For horizontal or vertical lines only; equal left and right mean vertical. Reversed ends are
// dropped, so the bar line's left piece vanishes when the tab starts at the bar's edge.
void tabs_line(ColorSpec colour, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (dev_ops == nullptr || bottom < top || right < left) return;
  gfx_set_pen_color(color_spec_rgb(colour));
  dev_ops->hv_line(top, left, bottom, right, static_cast<int16_t>(left == right ? 1 : 0));
}

void tabs_bevel_frame(const int32_t r[4], int pressed) {
  const ColorSpec lit = pressed ? ui_colors.bottom_shadow.color : ui_colors.top_shadow.color;
  const ColorSpec dark = pressed ? ui_colors.top_shadow.color : ui_colors.bottom_shadow.color;
  tabs_line(lit, r[0], r[1], r[0], r[3]);
  tabs_line(lit, r[0], r[1], r[2], r[1]);
  tabs_line(dark, r[2], r[1], r[2], r[3]);
  tabs_line(dark, r[0], r[3], r[2], r[3]);
}

// Each inset is at least 1, so contents stay off the frame line: a top of 10 becomes 11 with an
// inset of 0 and 12 with an inset of 2.
void tabs_bevel_inside(const int32_t r[4], int pressed, int32_t out[4]) {
  Rect insets{0, 0, 0, 0};
  if (dev_ops != nullptr && dev_ops->border_insets != nullptr) {
    BorderStyle style{};
    style.fill_background.flag = static_cast<uint8_t>(0x14 | (pressed ? 0x40 : 0));
    dev_ops->border_insets(&style, &insets);
  }
  out[0] = r[0] + std::max<int32_t>(insets.top, 1);
  out[1] = r[1] + std::max<int32_t>(insets.left, 1);
  out[2] = r[2] - std::max<int32_t>(insets.bottom, 1);
  out[3] = r[3] - std::max<int32_t>(insets.right, 1);
}

void tabs_draw_picture(const char *name, const int32_t r[4]) {
  LenString picture_name[PSTR_MAX_LEN + 2];
  c_to_pstr_buf(name, picture_name);
  const PictRecord *picture = picture_find(picture_name);
  if (picture == nullptr || dev_ops == nullptr || dev_ops->picture == nullptr) return;
  const PictRecord *mask = nullptr;
  // The mask's name is made in the same buffer by raising the length and storing an m: "abc" with
  // length 3 becomes "abcm" with length 4. A name already at full length has no room for it and is
  // drawn with a null mask.
  if (picture_name[0] < PSTR_MAX_LEN) {
    picture_name[++picture_name[0]] = 'm';
    mask = picture_find(picture_name);
  }
  dev_ops->push_clip();
  dev_ops->clip_rect(r[0], r[1], r[2], r[3]);
  dev_ops->picture(picture, mask, r[0], r[1], r[2], r[3]);
  dev_ops->pop_clip();
}

// Without a frame the picture is simply inset by one pixel and `pressed` has no effect.
void draw_icon_in_rect(int top, int left, int bottom, int right, const char *picture, int framed,
                       int pressed) {
  const int32_t r[4] = {top, left, bottom, right};
  int32_t inside[4] = {top + 1, left + 1, bottom - 1, right - 1};
  if (framed) {
    tabs_bevel_frame(r, pressed);
    tabs_bevel_inside(r, pressed, inside);
  }
  tabs_draw_picture(picture, inside);
}
