// What a help window does with the scroll bar, the scroll keys and the
// window manager's requests: a line step copies the pixels and draws one
// strip, a page step or the thumb's release repaints; recorded sessions
// get the window commands' script texts instead.
#include <algorithm>

#include "data/messages.h"
#include "foundation/errors.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/port_scroll.h"
#include "graphics/units.h"
#include "help/help_impl.h"
#include "help/help_window.h"
#include "script/run_script.h"
#include "sheetwin/handlers.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_scrollbars.h"

namespace {

enum : int {
  STEP_LINE_UP = 1,
  STEP_LINE_DOWN = 3,
  STEP_PAGE_UP = 5,
  STEP_PAGE_DOWN = 7,
  STEP_POSITION = 12,
};
// Bounds window sides and the thumb position, so that the latter fits the 16 bits of
// pending_scroll.
constexpr int kLargestSide = 0x7fff;

void invalidate(WindowRecord *window, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  // The port is set first because the coordinates alone do not say which window they belong to.
  device_set_port(window);
  if (update_ops != nullptr && update_ops->invalidate != nullptr)
    update_ops->invalidate(top, left, bottom, right);
}

void invalidate_content(WindowRecord *window) {
  const Rect &v = window->port.view;
  invalidate(window, v.top, v.left, v.bottom, v.right);
}

void erase(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  dev_ops->set_fill(COLOR_WHITE, COLOR_WHITE);
  dev_ops->rect(top, left, bottom, right, 1, 0);
}

bool drawable(const WindowRecord *window) {
  // Both flags are tested in one comparison: the window must be realized and must not be hidden.
  return dev_ops != nullptr && window->port.drawable != 0 &&
         (window->flags & (WIN_REALIZED | WIN_HIDDEN)) == WIN_REALIZED;
}

// Moves the text by `shift` pixels (up when positive) and draws the strip
// it uncovers.
void shift_text(WindowRecord *window, int32_t shift) {
  if (!drawable(window)) return;
  device_set_port(window);
  const Rect &v = window->port.view;
  const int32_t top = help_text_top(window), height = help_text_height(window);
  // Limited to the text area, so a larger shift redraws all of it. With a height of 200 and a
  // shift of 12, rows 188 to 199 are drawn after scrolling up, and rows 0 to 11 after scrolling
  // down. These rows count from the top of the text, while erase and port_scroll_rect take port
  // coordinates.
  const int32_t moved = std::min(std::abs(shift), height);
  if (shift > 0) {
    port_scroll_rect(top + moved, v.left, v.bottom, v.right, top, v.left, v.bottom - moved,
                     v.right);
    erase(v.bottom - moved + 1, v.left, v.bottom, v.right);
    help_draw_text(window, height - moved, height - 1);
  } else {
    port_scroll_rect(top, v.left, v.bottom - moved, v.right, top + moved, v.left, v.bottom,
                     v.right);
    erase(top, v.left, top + moved - 1, v.right);
    help_draw_text(window, 0, moved - 1);
  }
}

// The distance between the first line's baseline and the next one's, the
// same view scrolled by one line.
int32_t line_pitch(const HelpWindow *h, int32_t n) {
  const HelpLine &a = h->lines[n], &b = h->lines[n + 1];
  // For two equal lines this comes to height + 2; with heights 12 and 16 and ascents 9 and 12 it
  // is 12 + 3 + 2 + 12 - 16 = 13. Line n + 1 must exist, which the range tests in help_scroll_step
  // ensure.
  return a.height + (a.height - a.ascent) + 2 + b.ascent - b.height;
}

void repaint(WindowRecord *window) {
  help_update_scrollbar(window);
  invalidate_content(window);
}

// The line a page up starts at: lines above the first until a text
// area's height is filled.
int16_t page_up_line(const HelpWindow *h, const WindowRecord *window) {
  const int32_t height = help_text_height(window);
  int32_t n = h->first_line, sum = 0;
  while (n >= 0 && sum < height) sum += h->lines[n--].height + 2;
  return int16_t(std::max(0, n + 1));
}

}  // namespace

void help_update_scrollbar(WindowRecord *window) {
  const HelpWindow *h = help_window_of(window);
  if (h == nullptr || window->shell.scroll_bars[1] == nullptr) return;
  const int32_t max = window->wm.vscroll_max;
  const int32_t value =
      h->line_count < 2 ? 0 : int32_t(int64_t(h->first_line) * max / (h->line_count - 1));
  win_update_scrollbars(window, value, 0);
}

void help_redraw_navigation(WindowRecord *window) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) return;
  help_button_redraw(h, HELP_BUTTON_PREVIOUS);
  help_button_redraw(h, HELP_BUTTON_NEXT);
  const Rect &v = window->port.view;
  invalidate(window, help_text_top(window), v.left, v.bottom, v.right);
}

void help_scroll_step(WindowRecord *window, int code, int argument) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr || h->line_count == 0) return;
  switch (code) {
    case STEP_LINE_UP:
      if (h->first_line <= 0) return;
      // The line is changed before shift_text runs, so the strip is drawn for the new position.
      // line_pitch then measures from the new first line to the old one; the step down passes
      // first_line - 1 for the same pair in the other direction.
      h->first_line--;
      shift_text(window, -line_pitch(h, h->first_line));
      break;
    case STEP_LINE_DOWN:
      if (h->first_line >= h->line_count - 1) return;
      h->first_line++;
      shift_text(window, line_pitch(h, h->first_line - 1));
      break;
    case STEP_PAGE_UP:
      h->first_line = page_up_line(h, window);
      invalidate_content(window);
      break;
    case STEP_PAGE_DOWN:
      // The last line shown becomes the first, which keeps one line of context between pages. The
      // clamp holds it inside the topic, and the early return has ruled out an empty one.
      h->first_line = std::clamp<int16_t>(h->last_line, 0, int16_t(h->line_count - 1));
      invalidate_content(window);
      break;
    case STEP_POSITION:
      h->first_line = int16_t(argument == 0 ? 0 : h->line_count - 1);
      invalidate_content(window);
      break;
    default:
      return;
  }
  help_update_scrollbar(window);
}

void help_scroll_to(WindowRecord *window, int horizontal, int final, int value) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr || horizontal != 0) return;
  // While the thumb is being dragged, its position is merely noted and the text stays where it is.
  if (final == 0) {
    h->pending_scroll = int16_t(std::clamp(value, 0, kLargestSide));
    return;
  }
  // A noted drag position takes precedence over the value passed at release; -1 means that none is
  // waiting.
  const int32_t position = h->pending_scroll >= 0 ? h->pending_scroll : value;
  const int32_t max = window->wm.vscroll_max;
  const int32_t line = max == 0 ? 0 : int32_t(int64_t(position) * (h->line_count - 1) / max);
  h->first_line = int16_t(std::clamp<int32_t>(line, 0, std::max(0, h->line_count - 1)));
  h->pending_scroll = -1;
  repaint(window);
}

namespace {

// Lays the topic out again for the window's new size; a topic that
// cannot be laid out closes the window.
void relayout(WindowRecord *window) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr || h->topic < 0) return;
  const int32_t anchor = h->current_ref != nullptr ? h->current_ref->position : -1;
  // Both callers make relayout their last step, because a failed layout asks for the window to be
  // closed and it should not be used afterwards.
  if (help_layout(window, anchor)) return;
  report_error(ERR_HELP_DAMAGED);
  win_request_close(window);
}

}  // namespace

void help_resize(WindowRecord *window, int height, int width) {
  // Clamped before the recording test, so the script text receives the same limits as a direct
  // resize. The script command takes width before height, the reverse of win_set_size_px.
  height = std::clamp(height, win_min_height(), kLargestSide);
  width = std::clamp(width, win_min_width(), kLargestSide);
  if (win_records_actions(window)) {
    win_run_size_command(MSG_WINDOW_SIZE_COMMAND, width, height);
    return;
  }
  win_set_size_px(window, height, width);
  invalidate_content(window);
  help_buttons_layout(help_window_of(window));
  relayout(window);
}

void help_move(WindowRecord *window, int v, int h) {
  if (win_records_actions(window)) {
    win_run_size_command(MSG_WINDOW_MOVE_COMMAND, h, v);
    return;
  }
  win_set_position_px(window, v, h);
}

void help_set_state(WindowRecord *window, int state) {
  // A true result means that the state change went through a script command, so nothing more is
  // done here.
  if (win_run_state_command(window, state)) return;
  win_set_state(window, state);
  relayout(window);
}

int help_close_request(WindowRecord *window) {
  if (win_records_actions(window)) return run_script_message(MSG_CLOSE_FRONT_COMMAND);
  // The window leaves the window manager before its help data is freed; callers must not use the
  // pointer after this.
  win_remove(window);
  help_free_window(window);
  return 1;
}
