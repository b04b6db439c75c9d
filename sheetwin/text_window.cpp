// Windows that show a text control: the script editor's text box fills its
// content; a palette's text and list panes fill its area beyond its split.
// Their scroll bars follow the text (or the list) they show.
#include "sheetwin/text_window.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_caret.h"
#include "objects/text_commands.h"
#include "script/script_window.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/script_editor.h"
#include "shell/dialog_handlers.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_scrollbars.h"

namespace {

// The window's drawable area {top, left, bottom, right} in pixels.
void content_rect(const WindowRecord *window, int32_t out[4]) {
  int32_t height = window->port.height, width = window->port.width;
  if (!win_shown(window) || height <= 0 || width <= 0) {
    // A window that is hidden or has no port size yet is measured by its stored rectangle. The far
    // edges there are inclusive, hence the + 1: rows 10 to 109 are 100 pixels high.
    height = window->pixel_rect[2] - window->pixel_rect[0] + 1;
    width = window->pixel_rect[3] - window->pixel_rect[1] + 1;
  }
  // The result has inclusive edges too, so a height of 100 gives bottom 99; the lower limit of 1
  // keeps the area from turning inside out.
  const int32_t area[4] = {0, 0, std::max(height, 1) - 1, std::max(width, 1) - 1};
  std::copy(area, area + 4, out);
}

// Must follow every change of a node's pixel rectangle, or the two sets of coordinates disagree.
// Odd indexes are left and right and use the horizontal resolution.
void node_to_twips(ControlNode *node) {
  for (int i = 0; i < 4; i++)
    node->twips[i] =
        scale_to_twips(node->rect[i], (i & 1) != 0 ? screen_dpi_horizontal : screen_dpi_vertical);
}

// The window's split position is the panes' margin: above them, or at
// their left when the window is split vertically.
enum : uint16_t { PANES_SIDE_BY_SIDE = 0x0010 };  // in the second flag word
// Split position of a window without a split; place_pane takes it as a margin of 0.
constexpr int16_t NO_MARGIN = 0x7fff;

// Without a device, or one that reports no border sizes, the insets stay 0 and the panes end at
// the window's edges.
Rect frame_insets(const ControlRecord *control) {
  Rect insets{};
  if (dev_ops != nullptr && dev_ops->border_insets != nullptr)
    dev_ops->border_insets(&control->frame_style, &insets);
  return insets;
}

// Places one pane from the margin to the window's far edges, its frame
// beyond them; true when its node moved or grew.
bool place_pane(WindowRecord *window, ControlNode *node, int32_t height, int32_t width) {
  const Rect insets = frame_insets(node->control);
  const int32_t margin = window->split_position == NO_MARGIN ? 0 : window->split_position;
  const bool side_by_side = (window->flags2 & PANES_SIDE_BY_SIDE) != 0;
  const int32_t top = side_by_side ? -insets.top : margin;
  const int32_t left = side_by_side ? margin : -insets.left;
  // With a margin of 50 above, insets of 1 and a window of 300 by 400 this is {50, -1, 301, 401}:
  // the frame falls outside on three sides, while the side at the margin keeps its place.
  const int32_t rect[4] = {top, left, height + insets.bottom, width + insets.right};
  if (std::equal(rect, rect + 4, node->rect)) return false;
  std::copy(rect, rect + 4, node->rect);
  node_to_twips(node);
  return true;
}

// The first two controls of the window, its text and its list, fill its
// area; the control the scroll bars follow, or null when either is
// missing.
ControlRecord *fit_panes(WindowRecord *window, const int32_t area[4], bool redraw) {
  ControlNode *text = window->controls.first;
  ControlNode *list = text != nullptr ? text->next : nullptr;
  if (list == nullptr) return nullptr;
  const int32_t height = area[2] - area[0] + 1, width = area[3] - area[1] + 1;
  const bool text_moved = place_pane(window, text, height, width);
  // place_pane must stand first in this expression. After `text_moved ||` it would be skipped
  // whenever the text pane had moved, and the list would keep its old place.
  const bool changed = place_pane(window, list, height, width) || text_moved;
  if (changed && text->control->type == CONTROL_TEXT_BOX) text->control->text.flags |= TEXTF_STALE;
  if (changed || redraw) {
    for (ControlNode *node : {text, list}) {
      // Reached for a redraw as well, so the controls get their bounds again even when neither
      // node moved.
      const int32_t *r = node->rect;
      ctl_set_bounds(node->control, r[0], r[1], r[2], r[3]);
    }
    if (list->control->type == CONTROL_LIST_BOX) listbox_layout(list->control);
  }
  return dlg_active_pane(window);
}

// The control the window's scroll bars follow.
ControlRecord *scroll_source(const WindowRecord *window) {
  if (window->kind == WINDOW_KIND_SCRIPT_EDITOR) return scriptwin_text_box(window);
  return dlg_active_pane(window);
}

int32_t scaled(int32_t range, int32_t numerator, int32_t denominator) {
  // The product needs 64 bits: 32767 * 100000 is already past the int32_t range. The denominator
  // must not be 0, which the callers check first.
  return static_cast<int32_t>(int64_t{range} * numerator / denominator);
}

// Turns the text's scroll state into thumb positions. The vertical one divides by line_count - 1,
// so the last line on top gives the full range; a text of one line or none answers 0 and avoids a
// division by zero.
void text_positions(WindowRecord *window, const ControlRecord *box, int32_t *v, int32_t *h) {
  if (window->kind == WINDOW_KIND_SCRIPT_EDITOR) scriptwin_modified(window, 1);
  const TextEditState &text = box->text;
  const int32_t shown = text.text_rect[3] - text.text_rect[1];
  // A layout 500 pixels wide in a rectangle from 0 to 299 leaves 500 - 1 - 299 = 200 to scroll;
  // with h_scroll 50 and a range of 100 the thumb stands at 25.
  const int32_t scrollable = text_twips_to_pixels(text.layout_width, false) - 1 - shown;
  *h = 0;
  if (scrollable > 0) {
    *h = scaled(window->wm.hscroll_max, text.h_scroll, scrollable);
    // A small scroll can round down to 0; 1 keeps the thumb off the start while the text is still
    // shifted.
    if (*h == 0 && text.h_scroll != 0) *h = 1;
  }
  *v =
      text.line_count <= 1 ? 0 : scaled(window->wm.vscroll_max, text.top_line, text.line_count - 1);
}

}  // namespace

void win_fit_text_controls(WindowRecord *window, int redraw) {
  const bool shown = win_shown(window);
  if (shown) {
    device_set_port(window);
    // A palette is invalidated even while screen updating is off; other windows wait for it to be
    // on.
    if (redraw != 0 && (screen_updating[0] != 0 || window->kind == WINDOW_KIND_PALETTE))
      upd_invalidate_window(window);
  } else {
    // A hidden window still gets its new layout, but nothing is drawn and its scroll bars are left
    // alone.
    redraw = 0;
  }
  ControlRecord *fitted = nullptr;
  if (window->kind == WINDOW_KIND_SCRIPT_EDITOR) {
    scriptwin_place_text_box(window);
    fitted = scriptwin_text_box(window);
  } else {
    int32_t area[4];
    content_rect(window, area);
    fitted = fit_panes(window, area, redraw != 0);
  }
  if (redraw != 0 && fitted != nullptr) win_sync_scrollbars(window);
}

void scriptwin_place_text_box(WindowRecord *window) {
  ScriptWindow *tail = scriptwin_tail(window);
  if (tail == nullptr || tail->text_box == nullptr) return;
  int32_t area[4];
  content_rect(window, area);
  std::copy(area, area + 4, tail->text_rects[0]);
  std::copy(area, area + 4, tail->text_rects[1]);
  ControlNode *node = ctl_find_by_control(window, tail->text_box);
  if (node != nullptr) {
    std::copy(area, area + 4, node->rect);
    node_to_twips(node);
  }
  // Runs even when the window has no node for the box, so the control's own bounds always follow
  // the window area.
  ctl_set_bounds(tail->text_box, area[0], area[1], area[2], area[3]);
  tail->text_box->text.flags |= TEXTF_STALE;
}

void win_sync_scrollbars(WindowRecord *window) {
  if (window == nullptr || !win_shown(window)) return;
  const ControlRecord *control = scroll_source(window);
  if (control == nullptr) return;
  // Stale ranges are computed first, because the positions below are scaled by vscroll_max and
  // hscroll_max.
  if ((window->wm.scroll_flags & (SCROLL_V_STALE | SCROLL_H_STALE)) != 0)
    win_compute_scroll_ranges(window);
  int32_t v = 0, h = 0;
  if (control->type == CONTROL_TEXT_BOX) {
    text_positions(window, control, &v, &h);
  } else if (control->type == CONTROL_LIST_BOX) {
    const int count = ctl_item_count(control);
    // An empty list keeps position 0 and is not divided by; with 20 items, the first visible 5 and
    // a range of 100 the thumb stands at 25.
    if (count > 0) v = scaled(window->wm.vscroll_max, listbox_first_visible(control), count);
  }
  win_update_scrollbars(window, v, h);
}

// The callback that text commands draw through. It gets only the box, so it searches the editor
// windows for the shown one that owns it and sets the port there before drawing; if none does, it
// returns 0 and `draw` is not called.
int scriptwin_run_for_text(ControlDrawFn draw, ControlRecord *box) {
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_SCRIPT_EDITOR); w != nullptr;
       w = next_window_of_kind(w)) {
    if (!win_shown(w) || scriptwin_text_box(w) != box) continue;
    scriptwin_modified(w, 1);
    device_set_port(w);
    return ctl_run_in_window(draw, box, WINDOW_KIND_SCRIPT_EDITOR);
  }
  return 0;
}

int scriptwin_text_attr_command(WindowRecord *window, const uint8_t *command) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box == nullptr) return 0;
  // Starts as changed, so the window is repainted unless the command clears it.
  int16_t changed = 1;
  const int done = exec_control_attr_command(command, box, &changed, scriptwin_run_for_text);
  if (changed != 0 && screen_updating[0] != 0) upd_invalidate_window(window);
  win_sync_scrollbars(window);
  return done;
}

int scriptwin_text_command(WindowRecord *editor, const uint8_t *block) {
  ControlRecord *box = scriptwin_text_box(editor);
  if (box == nullptr) return 0;
  // The command moves the cursor it is given, so it gets a local copy. With screen updating off it
  // gets no draw callback at all.
  const uint8_t *cursor = block;
  return exec_text_command(&box->text, &cursor,
                           screen_updating[0] != 0 ? scriptwin_run_for_text : nullptr);
}

void win_resize(WindowRecord *window, int height, int width) {
  height = std::clamp(height, win_min_height(), 0x7fff);
  width = std::clamp(width, win_min_width(), 0x7fff);
  // The stored edges are inclusive: top 10 and height 100 give bottom 109. They are set before the
  // refit, which measures a hidden window by them.
  window->pixel_rect[2] = window->pixel_rect[0] + height - 1;
  window->pixel_rect[3] = window->pixel_rect[1] + width - 1;
  if ((window->flags & WIN_REALIZED) != 0) win_set_size_px(window, height, width);
  win_fit_text_controls(window, 1);
}

void textwin_state_change(WindowRecord *window, int mode) { win_set_state(window, mode); }
