// Painting a dialog-type window: its background, the controls in the
// painted rectangle and the focus mark, then its paint event.
#include <vector>

#include "objects/control.h"
#include "objects/control_ops.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/text_window.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"

namespace {

bool rects_meet(const int32_t a[4], const int32_t b[4]) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

bool node_in_list(const ControlList &list, const ControlNode *node) {
  for (const ControlNode *n = list.first; n != nullptr; n = n->next)
    if (n == node) return true;
  return false;
}

bool already_drawn(const std::vector<ControlRecord *> &drawn, const ControlRecord *control) {
  for (const ControlRecord *c : drawn)
    if (c == control) return true;
  return false;
}

void fill_background(WindowRecord *window, const int32_t area[4]) {
  if (dev_ops == nullptr) return;
  if (dev_ops->set_fill != nullptr) dev_ops->set_fill(window->background[0], window->background[1]);
  if (dev_ops->rect != nullptr) dev_ops->rect(area[0], area[1], area[2], area[3], 1, 0);
}

// Draws every control that meets the area. A control's drawing may run a
// script that deletes controls: when the drawn node went, the walk
// resumes at the first node not yet drawn. False when the window went.
bool draw_controls(WindowRecord *window, int type, const int32_t area[4]) {
  ControlList &list = window->controls;
  std::vector<ControlRecord *> drawn;
  ControlNode *node = list.first;
  while (node != nullptr) {
    if (already_drawn(drawn, node->control) || !rects_meet(node->rect, area)) {
      node = node->next;
      continue;
    }
    drawn.push_back(node->control);
    const int32_t *r = node->rect;
    const int32_t rects[2][4] = {{r[0], r[1], r[2], r[3]}, {r[0], r[1], r[2], r[3]}};
    ctl_draw(node->control, rects);
    if (!dlg_open(window, type)) return false;
    node = node_in_list(list, node) ? node->next : list.first;
  }
  return true;
}

}  // namespace

void dlg_paint(WindowRecord *window, int top, int left, int bottom, int right) {
  const int type = window->window_type;
  DebuggerDrawScope scope(window);
  if (dlg_is_debugger(window)) {
    win_fit_text_controls(window, 0);
  } else if (!dlg_screen_updating() && (window->flags2 & WIN2_REPAINT_CONTROLS) == 0) {
    return;
  }
  device_set_port(window);
  const int32_t area[4] = {top, left, bottom, right};
  fill_background(window, area);
  if (!draw_controls(window, type, area)) return;
  ControlRecord *focus = window->controls.focus;
  if ((window->flags & WIN_FOCUS_MARK) != 0 && show_focus_marks != 0 && focus != nullptr)
    dialog_show_focus(window, focus, 1);
  if (dialog_fire_event(DLGEV_PAINT, window, nullptr, nullptr, nullptr, nullptr) == 0) return;
  window->flags2 &= static_cast<uint16_t>(~WIN2_REPAINT_CONTROLS);
  if (dlg_is_debugger(window)) win_sync_scrollbars(window);
}
