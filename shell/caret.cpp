/*
 * Placing a caret only records its rectangle and whether it is wanted; the drawing and erasing
 * happen in caret_blink, which goes through the screen pixel hook. A difference between the wanted
 * rectangle and the drawn one is how a move is noticed.
 */
#include "shell/caret.h"

#include "foundation/rect_point.h"
#include "graphics/port.h"
#include "graphics/screen_pixel_hooks.h"
#include "shell/window_registry.h"

int16_t caret_no_blink;
WindowRecord *keyboard_entry_window;
time_t (*caret_clock)() = [] { return time(nullptr); };

namespace {

bool window_shown(const WindowRecord *window) {
  return !(window->flags & (WIN_HIDDEN | WIN_ICONIFIED));
}

// Edges are inclusive, so a caret whose left equals its right is one pixel wide, not empty.
bool rect_empty(const Rect &r) { return r.bottom < r.top || r.right < r.left; }

WindowRecord *caret_window() {
  if (keyboard_entry_window != nullptr && is_window_of_type(keyboard_entry_window, -1))
    return keyboard_entry_window;
  return win_first_realized();
}

void draw_in(WindowRecord *window, int mode) {
  device_set_port(window);
  const Rect &r = window->caret.drawn_rect;
  screen_pixel_hooks.draw_caret(r.top, r.left, r.bottom, r.right, mode);
}

void erase(WindowRecord *window) {
  CaretState &caret = window->caret;
  if (caret.drawn) draw_in(window, 0);
  caret.drawn = 0;
  caret.last_blink = 0;
}

// A caret that moved is erased where it was and starts its blinking anew.
void follow_move(WindowRecord *window) {
  CaretState &caret = window->caret;
  const Rect &r = caret.rect, &d = caret.drawn_rect;
  if (r.top == d.top && r.left == d.left && r.bottom == d.bottom) return;
  // The erase must come before the new rectangle is stored, because draw_in works from drawn_rect.
  erase(window);
  caret.drawn_rect = Rect{r.top, r.left, r.bottom, r.left};
}

}  // namespace

void caret_set(WindowRecord *window, int32_t v, int32_t h, const Rect *clip) {
  // With baseline 100, ascent 12 and height 15 the caret covers rows 88 to 102.
  int32_t top = v - dev_ops->font_ascent();
  const Rect column{top, h, top + dev_ops->font_height() - 1, h};
  Rect r;
  rect_intersect(&column, clip, &r);
  CaretState &caret = window->caret;
  caret.rect = r;
  // This only withdraws the wish for a caret; caret_update_visibility is what raises it.
  if (rect_empty(r) || !window_shown(window)) caret.wanted = 0;
}

void caret_update_visibility(WindowRecord *window) {
  CaretState &caret = window->caret;
  caret.wanted = window_shown(window) && !rect_empty(caret.rect) ? 1 : 0;
}

void caret_hide(WindowRecord *window) {
  window->caret.wanted = 0;
  if (window_shown(window) && window == win_first_realized()) caret_blink(1);
}

void caret_blink(int force) {
  WindowRecord *window = caret_window();
  if (window == nullptr) return;
  CaretState &caret = window->caret;
  if (!caret.wanted || force) {
    erase(window);
    return;
  }
  follow_move(window);
  if (caret_no_blink) {
    if (caret.drawn) return;
    draw_in(window, 1);
    caret.drawn = 1;
    return;
  }
  time_t now = caret_clock();
  // One step per clock second; erasing zeroes last_blink, so a moved caret is redrawn without
  // waiting for the next second.
  if (now == caret.last_blink) return;
  caret.last_blink = now;
  caret.drawn = 1;
  draw_in(window, 1);
}
