// The object layer of worksheet windows as far as it goes without drawing
// objects: no object takes the mouse, no object is remembered as clicked,
// and the only control host is the window itself for its edit line.
#include "objects/object_mouse.h"

#include "objects/control_ops.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

int16_t edit_line_keeps_navigation;

namespace {

// The item answered for an edit line.
ObjectItem edit_line_item;

// The worksheet window whose edit line is `control`, or null.
WindowRecord *edit_line_window(const ControlRecord *control) {
  if (control == nullptr) return nullptr;
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    const WorksheetWindowTail *tail = sheetwin_tail(w);
    if (tail != nullptr && tail->entry.edit_line == control) return w;
  }
  return nullptr;
}

}  // namespace

void objmouse_forget_clicked() {}

int object_mouse_press(WindowRecord *, int, int, int) { return 0; }
int object_mouse_drag(WindowRecord *, int, int, int) { return 0; }
int object_mouse_release(WindowRecord *, int, int, int) { return 0; }

int object_scroll_command(WindowRecord *window, int code, int modifiers) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || edit_line_keeps_navigation == 0) return 0;
  ControlRecord *focus = window->controls.focus;
  if (focus == nullptr || focus != tail->entry.edit_line) return 0;
  const ObjectItem *host = objlist_find_control_host(focus);
  if (host == nullptr) return 0;
  return ctl_scroll_command(&window->controls, host->frame, code, modifiers, 1);
}

ObjectItem *objlist_find_control_host(ControlRecord *control) {
  WindowRecord *window = edit_line_window(control);
  if (window == nullptr) return nullptr;
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  for (int i = 0; i < 4; i++) {
    edit_line_item.frame[i] = tail->layout.edit_text[i];
    edit_line_item.extent[i] = tail->layout.edit_text[i];
  }
  return &edit_line_item;
}

// Drawing objects cannot be scrolled to yet: nothing hosts a control.
int sheetwin_scroll_to_control_object(ControlRecord *) { return 0; }
