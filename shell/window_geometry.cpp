/*
 * Keeps the stored pixel geometry of open windows and turns it into the rectangles that callers
 * ask for. A resize or move settles the numbers in the window's shell part, shows them through a
 * toolkit hook, gives the port the same numbers and reopens the port last, so drawing follows the
 * new geometry. The guard bits cut out the settling and showing while such a change is already
 * under way. The rectangle functions only read, and they differ in units and edge order.
 */
#include "shell/window_geometry.h"

#include "graphics/device.h"
#include "graphics/output_context.h"
#include "shell/event_window.h"
#include "shell/splash.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

int16_t dialog_offset_x, dialog_offset_y;
// What the splash measures of the window manager's placement (shell/splash.h),
// kept with the placement rules that read it.
int16_t wm_position_kind = WM_POSITION_UNKNOWN;
// With the unknown kind above, this start value keeps wm_positions_add_decorations false until
// both have been set.
int16_t wm_second_placement = 1;

namespace {

constexpr int kMinDocumentSide = 60;

bool is_document_type(const WindowRecord *window) {
  return window->window_type == WINDOW_TYPE_MAIN || window->window_type == WINDOW_TYPE_PALETTE;
}

bool is_open(const WindowRecord *window) { return (window->flags & WIN_REALIZED) != 0; }

// Does nothing without a device or before the port has a drawable, so geometry can be stored
// earlier.
void reopen_port(WindowRecord *window) {
  if (dev_ops != nullptr && dev_ops->open_port != nullptr && window->port.drawable != 0)
    dev_ops->open_port(&window->port);
}

// Bounds the top only, as callers raise small values first. Port sizes are int16_t: 40000 becomes
// 32767 instead of wrapping to a negative size.
int clamp16(int value) { return value > 0x7fff ? 0x7fff : value; }

}  // namespace

int win_min_width() { return kMinDocumentSide; }
int win_min_height() { return kMinDocumentSide; }

bool wm_positions_add_decorations() {
  return wm_position_kind == WM_POSITION_PLAIN && wm_second_placement == 0;
}

void win_set_size_px(WindowRecord *window, int height, int width) {
  if (!is_open(window)) return;
  WindowShellPart &shell = window->shell;
  if ((shell.geometry_guard & GUARD_RESIZING) == 0) {
    // A palette asked for a width of 40 gets 60; another dialog asked for 0 gets 1, so no empty
    // size is stored.
    const int least = is_document_type(window) ? kMinDocumentSide : 1;
    width = clamp16(width < least ? least : width);
    height = clamp16(height < least ? least : height);
    shell.width = width;
    shell.height = height;
    window_toolkit_hooks.show_size(window);
  }
  // The port takes the size stored, also the size the manager reported
  // (while resizing), so that the window's drawing area follows it.
  window->port.width = static_cast<int16_t>(shell.width);
  window->port.height = static_cast<int16_t>(shell.height);
  reopen_port(window);
  if (shell.scroll_bars[0] != nullptr) window->wm.scroll_flags |= SCROLL_H_STALE;
  if (shell.scroll_bars[1] != nullptr) window->wm.scroll_flags |= SCROLL_V_STALE;
}

void win_set_position_px(WindowRecord *window, int v, int h) {
  if (!is_open(window)) return;
  WindowShellPart &shell = window->shell;
  if ((shell.geometry_guard & GUARD_MOVING) == 0) {
    const bool document = is_document_type(window);
    // The desktop is kept top first, so its entry 0 goes with v and entry 1 with h. With a desktop
    // top of 50 and a title bar of 20, v = 10 is stored as 60, or as 80 when decorations must be
    // added.
    if (document) {
      v += desktop_rect[0];
      h += desktop_rect[1];
    }
    if (wm_positions_add_decorations()) {
      v += document ? decoration_height : dialog_offset_y;
      h += document ? decoration_width : dialog_offset_x;
    }
    shell.x = h;
    shell.y = v;
    window->port.x = static_cast<int16_t>(h);
    window->port.y = static_cast<int16_t>(v);
    window_toolkit_hooks.show_position(window);
  }
  reopen_port(window);
}

void win_get_rect_twips(const WindowRecord *window, int32_t rect[4], uint16_t *flags) {
  const WindowShellPart &shell = window->shell;
  rect[0] = pixels_to_twips(screen_dpi_horizontal, shell.x - decoration_width);
  rect[1] = pixels_to_twips(screen_dpi_vertical, shell.y - decoration_height);
  // The frame has a side on the left and right, but a title bar above and one side width below:
  // with sides of 5 and a title bar of 20, content of 400 by 300 measures 410 by 325 before
  // conversion.
  rect[2] = pixels_to_twips(screen_dpi_horizontal, shell.width + 2 * decoration_width);
  rect[3] =
      pixels_to_twips(screen_dpi_vertical, shell.height + decoration_height + decoration_width);
  *flags = window->flags;
}

void win_outer_rect_px(const WindowRecord *window, int32_t rect[4]) {
  const WindowShellPart &shell = window->shell;
  if (is_document_type(window)) {
    rect[0] = shell.x - decoration_width - desktop_rect[1];
    rect[1] = shell.y - decoration_height - desktop_rect[0];
  } else {
    rect[0] = shell.x - dialog_offset_x;
    rect[1] = shell.y - dialog_offset_y;
  }
  rect[2] = rect[0] + shell.width - 1;
  rect[3] = rect[1] + shell.height - 1;
}

void win_content_rect(const WindowRecord *window, int32_t rect[4]) {
  const Rect &view = window->port.view;
  rect[0] = view.top;
  rect[1] = view.left;
  rect[2] = view.bottom;
  rect[3] = view.right;
}

void win_pixel_rect_from_geometry(const WindowRecord *window, int32_t rect[4]) {
  const WindowShellPart &shell = window->shell;
  // Without a shell widget the port is the only geometry there is. Both branches give inclusive
  // edges: y = 100 and height 50 end at 149.
  if (shell.widget == nullptr) {
    const Port &port = window->port;
    rect[0] = port.y;
    rect[1] = port.x;
    rect[2] = port.y + port.height - 1;
    rect[3] = port.x + port.width - 1;
    return;
  }
  rect[0] = shell.y;
  rect[1] = shell.x;
  rect[2] = shell.y + shell.height - 1;
  rect[3] = shell.x + shell.width - 1;
}
