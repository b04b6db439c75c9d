// Link stubs while the window events are built; each goes as its real body lands.
#include "objects/object_mouse.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/keys.h"
#include "sheetwin/pointer.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/window_upkeep.h"
#include "shell/window_registry.h"

// Accepts window events, commands and drawing requests without acting on them, and answers the few
// queries with 0, false or null. The handler table is const and initialised with empty braces, so
// members without a default of their own are zero or null. None of the functions refers to the
// table or to another function, so no event changes a window or leads to a further call. A const
// at namespace scope has internal linkage unless an earlier declaration makes it extern, so a
// header holding such a declaration must stay included for other sources to link to the table.
const WindowHandlers sheetwin_handlers = {};
void sheetwin_select(WindowRecord *window, int selected, int raise) {
  (void)window;
  (void)selected;
  (void)raise;
}
void sheetwin_paint_rect(WindowRecord *window, int top, int left, int bottom, int right) {
  (void)window;
  (void)top;
  (void)left;
  (void)bottom;
  (void)right;
}
void sheetwin_resize(WindowRecord *window, int height, int width) {
  (void)window;
  (void)height;
  (void)width;
}
void sheetwin_move(WindowRecord *window, int vertical, int horizontal) {
  (void)window;
  (void)vertical;
  (void)horizontal;
}
void sheetwin_set_state(WindowRecord *window, int mode) {
  (void)window;
  (void)mode;
}
// Gives 0 for every window, and closes or frees nothing itself.
int sheetwin_close_request(WindowRecord *window) {
  (void)window;
  return 0;
}
void sheetwin_idle(WindowRecord *window) { (void)window; }
void sheetwin_opened(WindowRecord *window) { (void)window; }
void sheetwin_activate(WindowRecord *window, int on) {
  (void)window;
  (void)on;
}
void sheetwin_show_selection(WindowRecord *window, int gained) {
  (void)window;
  (void)gained;
}
void sheetwin_scroll_input(WindowRecord *window, int code, int value) {
  (void)window;
  (void)code;
  (void)value;
}
// `final` has a special meaning only in class and virtual function declarations, so it is an
// ordinary parameter name here.
void sheetwin_thumb_track(WindowRecord *window, int horizontal, int final, int value) {
  (void)window;
  (void)horizontal;
  (void) final;
  (void)value;
}
void sheetwin_key(WindowRecord *window, int character, int modifiers) {
  (void)window;
  (void)character;
  (void)modifiers;
}
void sheetwin_scroll_command(WindowRecord *window, int code, int modifiers) {
  (void)window;
  (void)code;
  (void)modifiers;
}
void sheetwin_pointer_motion(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)modifiers;
}
void sheetwin_press(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)modifiers;
}
void sheetwin_release(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  (void)window;
  (void)vertical;
  (void)horizontal;
  (void)modifiers;
}
// `area` is not written, so after the return it still holds the caller's value, whatever cell was
// asked about.
int sheetwin_track_hover_cell(WindowRecord *window, int row, int column, int *area, int position,
                              int modifiers) {
  (void)window;
  (void)row;
  (void)column;
  (void)area;
  (void)position;
  (void)modifiers;
  return 0;
}
void sheetwin_draw_tab_strip(WindowRecord *window) { (void)window; }
void entrybar_draw(WindowRecord *window, int first, int last) {
  (void)window;
  (void)first;
  (void)last;
}
void entrybar_draw_second_group(WindowRecord *window, int first, int last) {
  (void)window;
  (void)first;
  (void)last;
}
void entrybar_draw_pad(WindowRecord *window, int first, int last) {
  (void)window;
  (void)first;
  (void)last;
}
void objmouse_forget_clicked() {}
void sheetwin_redraw_tab_bars(int) {}
void sheetwin_update_scrollbars(WindowRecord *) {}
// Frees nothing, and neither do the three functions below: whatever the window holds stays
// allocated, and the window pointer is as valid after the call as before it.
void sheetwin_free_kept_items(WindowRecord *) {}
void sheetwin_free_sheet_views(WindowRecord *, int) {}
void sheetwin_free_entry_textbox(WindowRecord *) {}
void sheetwin_free_record(WindowRecord *) {}
bool sheetwin_is_shown(WindowRecord *) { return false; }
// Null for every window, so the result has to be tested before it is dereferenced.
ViewState *sheetwin_view(WindowRecord *) { return nullptr; }
