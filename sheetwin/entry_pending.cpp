// Pending: the in-cell entry replaces these. No entry is ever in
// progress, so keys for the entry are done at once.
#include "sheetwin/entry_edit.h"

int entry_key(WindowRecord *window, int key, int modifiers, int from_keyboard) {
  (void)window;
  (void)key;
  (void)modifiers;
  (void)from_keyboard;
  return 1;
}
void entry_sync_edit_line(WindowRecord *window) { (void)window; }
void entry_finish_control(ControlRecord *control) { (void)control; }
void entry_mouse_press(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)modifiers;
}
void entry_mouse_drag(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)modifiers;
}
void entry_mouse_release(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)modifiers;
}
void entry_draw_edit_line(WindowRecord *window) { (void)window; }
int entry_create_edit_line(WindowRecord *window) {
  (void)window;
  return 0;
}
void entry_free_edit_line(WindowRecord *window) { (void)window; }
