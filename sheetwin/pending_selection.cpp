// Link stubs while the selection is built; each goes as its real body lands.
#include "objects/object_select.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"

// Defines storage for a shared selection item and two anchors, and gives the selection,
// pointer-box and entry functions bodies that act on nothing. Arguments are discarded and results
// are fixed, with null standing for a list or item, so callers take their empty-selection paths.
// Out parameters stay as the caller set them, except in sheetwin_cell_pointer. No function here
// reads or changes the shared variables, so the calls need no order.
SelectionItem sel_work_item;
int16_t sel_anchor[2];
int16_t point_anchor[2];
SelectionItem *sel_list_current(WindowRecord *window, int mode) {
  (void)window;
  (void)mode;
  return nullptr;
}
int sel_list_add(SelectionItem *head, const SelectionItem *item) {
  (void)head;
  (void)item;
  return 0;
}
void sheetwin_clear_selection(WindowRecord *window) { (void)window; }
void sheetwin_scroll_view(WindowRecord *window, int code, int value) {
  (void)window;
  (void)code;
  (void)value;
}
void sheetwin_apply_view_change(WindowRecord *window, int changes) {
  (void)window;
  (void)changes;
}
// Callers must initialise row, column and flags, since nothing is written here: pointer_cell_at
// starts its flags at 0xf000 and would hand back just that.
void sheetwin_cell_at_point(WindowRecord *window, int32_t horizontal, int32_t vertical,
                            int16_t *row, int16_t *column, int *flags) {
  (void)window;
  (void)horizontal;
  (void)vertical;
  (void)row;
  (void)column;
  (void)flags;
}
void axis_index_at_pixel(const SheetAxis *axis, int32_t position, int32_t limit, int16_t *index,
                         int *flags, int mask) {
  (void)axis;
  (void)position;
  (void)limit;
  (void)index;
  (void)flags;
  (void)mask;
}
void pointer_box_toggle(WindowRecord *window) { (void)window; }
void pointer_box_show(WindowRecord *window, int show) {
  (void)window;
  (void)show;
}
void sheetwin_invert_cell_area(WindowRecord *window, const int32_t rect[4]) {
  (void)window;
  (void)rect;
}
void pointer_update(int redraw_box, int force) {
  (void)redraw_box;
  (void)force;
}
int entry_key(WindowRecord *window, int key, int modifiers, int from_keyboard) {
  (void)window;
  (void)key;
  (void)modifiers;
  (void)from_keyboard;
  return 0;
}
void objsel_draw_handles(int mode, int unlink) {
  (void)mode;
  (void)unlink;
}
// Null reads as no selection: loops over the list run zero times, and cell_press_code takes the
// kind as SEL_ITEM_EMPTY.
SelectionItem *sheetwin_selection(WindowRecord *) { return nullptr; }
int sheetwin_move_cell_pointer(WindowRecord *, int, int, int, int, int, int) { return 1; }
void sheetwin_record_selection() {}
// Both pointers must be valid. With (0, 0) as the answer, pointer_update puts the box on the first
// row and column.
void sheetwin_cell_pointer(WindowRecord *, int16_t *row, int16_t *column) {
  *row = 0;
  *column = 0;
}
void sheetwin_set_cell_pointer(WindowRecord *, int, int) {}
bool sheetwin_has_saved_selection(WindowRecord *) { return false; }
void sheetwin_restore_saved_selection(WindowRecord *) {}
void entry_point_switch(WindowRecord *window) { (void)window; }
void entry_draw_edit_line(WindowRecord *window) { (void)window; }
