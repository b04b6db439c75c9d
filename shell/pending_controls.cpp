// Throwaway link stubs for functions another change is building; deleted when it lands.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "objects/control_ops.h"
#include "shell/control_list.h"
// The empty braces value-initialise the result, here to 0, and neither the control nor the texts
// are touched.
int ctl_add_items(ControlRecord *control, LenString *const *texts, int count) { return {}; }
int ctl_set_item_texts(ControlRecord *control, LenString *const *texts, int count, int first) {
  return {};
}
int list_select_items(ControlRecord *control, const int32_t *indexes, int count) { return {}; }
void ctl_draw(ControlRecord *control, const int32_t rect[4]) {}
void ctl_draw_button(ControlRecord *control) {}
void ctl3_draw_items(ControlRecord *control, int item) {}
// For a bool result the empty braces mean false, whatever the point and flags.
bool ctl_mouse_press(ControlList *list, ControlRecord *control, const int32_t rect[4],
                     const int32_t point[2], int flags) {
  return {};
}
bool ctl_mouse_drag(ControlList *list, ControlRecord *control, const int32_t rect[4],
                    const int32_t point[2], int flags) {
  return {};
}
bool ctl_mouse_release(ControlList *list, ControlRecord *control, const int32_t rect[4],
                       const int32_t point[2], int flags) {
  return {};
}
// Gives 0 for every key and modifier.
int ctl_key(ControlList *list, const int32_t rect[4], int key, int modifiers) { return {}; }
int ctl_scroll_command(ControlList *list, const int32_t rect[4], int code, int modifiers,
                       int flag) {
  return {};
}
void ctl_layout_button_items(ControlRecord *control) {}
void scrollbar_layout(ControlRecord *control) {}
void slider_layout(ControlRecord *control) {}
void ctl_sync_text_style(ControlRecord *control) {}
void listbox_layout(ControlRecord *control) {}
void ctl9_layout(ControlRecord *control) {}
void ctl13_layout_items(ControlRecord *control) {}
void choice_picker_layout(ControlRecord *control) {}
// Returns 0 and leaves `rect` unwritten, so its contents mean nothing to a caller after this
// result.
int ctl_part_rect(const ControlRecord *control, int part, int32_t rect[4]) { return {}; }
bool ctl_is_vertical(const ControlRecord *control) { return {}; }
// The count is 0 for every control, so a loop over the items runs no rounds.
int ctl_item_count(const ControlRecord *control) { return {}; }
// Stays 0 even after ctl_set_current_item, which stores nothing.
int ctl_current_item(const ControlRecord *control) { return {}; }
void ctl_set_current_item(ControlRecord *control, int item) {}
// As with ctl_part_rect, `rect` keeps whatever the caller had in it.
int ctl_item_rect(const ControlRecord *control, int item, int32_t rect[4]) { return {}; }
// Leaves `grid` unwritten and returns 0.
int ctl_picker_grid(const ControlRecord *control, PickerGrid *grid) { return {}; }
int listbox_first_visible(const ControlRecord *list) { return {}; }
int listbox_visible_rows(const ControlRecord *list) { return {}; }
// The row is not kept and `hook` is not called, so listbox_first_visible still answers 0
// afterwards.
void listbox_set_first_visible(ControlRecord *list, int row, ControlDrawHook hook) {}
void textbox_relayout(ControlRecord *box, int flag, ControlDrawHook hook) {}
void textbox_set_wrap_mode(ControlRecord *box, int mode, ControlDrawHook hook) {}
void textbox_draw(ControlRecord *box) {}
int exec_text_command(ControlRecord *box, const uint8_t *command) { return {}; }
// Returns 0 without writing through `redraw`; a caller that reads it must have set it beforehand.
int exec_control_attr_command(const uint8_t *command, ControlRecord *control, int16_t *redraw,
                              ControlDrawHook hook) {
  return {};
}
int exec_control_command_on_window(WindowRecord *window, const uint8_t *command) { return {}; }
void gfx_fill_rect_highlight(int32_t top, int32_t left, int32_t bottom, int32_t right) {}
// Static storage, so every entry starts zeroed.
ControlCall control_calls[CONTROL_CALL_LOG_SIZE];
// Starts at 0, and nothing in these functions adds to it.
int control_call_count;
