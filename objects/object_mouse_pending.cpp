// Pending: the object layer's least forms for the worksheet window.
#include "objects/object_mouse.h"

// Stands in for the object layer without touching any window, object or tracking state: the mouse
// and scroll entry points answer 0, meaning the event was not taken, and the two control lookups
// report that no host was found, with null and 0.
int object_mouse_press(WindowRecord *window, int vertical, int horizontal, int flags) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)flags;
  return 0;
}
int object_mouse_drag(WindowRecord *window, int vertical, int horizontal, int flags) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)flags;
  return 0;
}
int object_mouse_release(WindowRecord *window, int vertical, int horizontal, int flags) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)flags;
  return 0;
}
int object_scroll_command(WindowRecord *window, int code, int modifiers) {
  (void)window;
  (void)code;
  (void)modifiers;
  return 0;
}
ObjectItem *objlist_find_control_host(ControlRecord *control) {
  (void)control;
  return nullptr;
}
int sheetwin_scroll_to_control_object(ControlRecord *control) {
  (void)control;
  return 0;
}
