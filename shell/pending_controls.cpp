// Throwaway link stubs for functions another change is building; deleted when it lands.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "objects/control_ops.h"
#include "shell/control_list.h"
int ctl_add(WindowRecord *window, ControlRecord *control, const int32_t twips[4]) { return {}; }
int ctl_add_button_grid(WindowRecord *window, LenString *const *labels, int count,
                        const int32_t twips[4]) {
  return {};
}
int ctl_node_rect(WindowRecord *window, const ControlRecord *control, int32_t rect[4]) {
  return {};
}
ControlNode *win_find_control(WindowRecord *window, ControlNode *node, int number, int direction) {
  return {};
}
ControlNode *ctl_find_by_control(WindowRecord *window, const ControlRecord *control) { return {}; }
bool ctl_in_list(WindowRecord *window, const ControlRecord *control) { return {}; }
ControlNode *ctl_find_by_name(WindowRecord *window, const LenString *text) { return {}; }
int ctl_select_by_number(WindowRecord *window, int number) { return {}; }
int ctl_select_by_name(WindowRecord *window, const LenString *text) { return {}; }
void ctl_select_all(WindowRecord *window) {}
void ctl_deselect_all(WindowRecord *window) {}
ControlNode *win_focused_control(WindowRecord *window) { return {}; }
ControlNode *win_next_enabled_control(ControlNode *node) { return {}; }
void ctl_delete_selected(WindowRecord *window) {}
void ctl_invalidate_selected(WindowRecord *window) {}
bool ctl_can_take_focus(const ControlRecord *control) { return {}; }
ControlNode *ctl_next_tab_stop(WindowRecord *window, ControlNode *start, int direction) {
  return {};
}
void dialog_pick_focus(WindowRecord *window) {}
void dialog_set_active(WindowRecord *window, ControlRecord *from, ControlRecord *to) {}
void dialog_move_active(WindowRecord *window, ControlRecord *from, ControlRecord *to,
                        int direction) {}
void dialog_prepare_controls(WindowRecord *window, ControlDrawHook hook) {}
void ctl_set_default_look(WindowRecord *window, ControlRecord *button, int on) {}
void dialog_show_focus(WindowRecord *window, ControlRecord *control, int on) {}
void dialog_focus_control(WindowRecord *window, ControlRecord *control) {}
void ctl_set_callback(WindowRecord *window, int number, void (*callback)(void *event)) {}
int ctl_run_in_window(ControlDrawFn draw, ControlRecord *control, int kind) { return {}; }
int draw_hook_dialogs(ControlDrawFn draw, ControlRecord *control) { return {}; }
int draw_hook_modeless(ControlDrawFn draw, ControlRecord *control) { return {}; }
int draw_hook_docdialogs(ControlDrawFn draw, ControlRecord *control) { return {}; }
int draw_hook_debugger(ControlDrawFn draw, ControlRecord *control) { return {}; }
ControlRecord *create_push_button(const LenString *label) { return {}; }
ControlRecord *create_radio_group() { return {}; }
ControlRecord *create_check_group() { return {}; }
ControlRecord *create_scroll_bar(const int32_t rect[4]) { return {}; }
ControlRecord *create_value_slider(const int32_t rect[4]) { return {}; }
ControlRecord *create_number_field(const int32_t rect[4]) { return {}; }
ControlRecord *create_list_box() { return {}; }
ControlRecord *create_choice_picker(int variant, const int32_t rect[4]) { return {}; }
ControlRecord *create_popup_button(LenString *const *labels, int count) { return {}; }
ControlRecord *create_plain_item(const int32_t rect[4]) { return {}; }
ControlRecord *create_static_text(const LenString *text, const int32_t rect[4]) { return {}; }
ControlRecord *create_colour_picker(int variant, const int32_t rect[4]) { return {}; }
ControlRecord *create_size_picker(int variant) { return {}; }
ControlRecord *create_style_picker(int variant, const int32_t rect[4]) { return {}; }
ControlRecord *create_text_field(int mode) { return {}; }
ControlRecord *create_text_box(ControlRecord *record, const FontSpec *style) { return {}; }
int ctl_add_items(ControlRecord *control, LenString *const *texts, int count) { return {}; }
int ctl_set_item_texts(ControlRecord *control, LenString *const *texts, int count, int first) {
  return {};
}
int list_select_items(ControlRecord *control, const int32_t *indexes, int count) { return {}; }
int ctl_parse_label_mnemonic(const LenString *source, uint8_t *position, uint8_t *mnemonic,
                             LenString **label) {
  return {};
}
void ctl_destroy(ControlList *list, ControlRecord **control) {}
void ctl_draw(ControlRecord *control, const int32_t rect[4]) {}
void ctl_draw_button(ControlRecord *control) {}
void ctl3_draw_items(ControlRecord *control, int item) {}
void ctl_set_bounds(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                    int32_t right) {}
void ctl_set_active_state(ControlRecord *control, const int32_t rect[4], int on) {}
int ctl_try_set_focus(ControlList *list, ControlRecord *control, int on) { return {}; }
int ctl_variant(const ControlRecord *control) { return {}; }
bool ctl_hit_test(ControlRecord *control, const int32_t point[2]) { return {}; }
int ctl_cursor_at(ControlRecord *control, const int32_t point[2], const int32_t rect[4]) {
  return {};
}
int ctl_place_attached_part(ControlDrawFn draw, ControlRecord *control, ControlRecord *host,
                            WindowRecord *window, const int32_t rect[4]) {
  return {};
}
void ctl_copy_button_style(ControlRecord *button, int default_look) {}
bool ctl_has_default_style(const ControlRecord *button) { return {}; }
int ctl_fire_event(WindowRecord *window, int code, ControlRecord *control, const int32_t point[2],
                   uint16_t flags, const int32_t rect[4], uint16_t key) {
  return {};
}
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
int ctl_part_rect(const ControlRecord *control, int part, int32_t rect[4]) { return {}; }
bool ctl_is_vertical(const ControlRecord *control) { return {}; }
int ctl_item_count(const ControlRecord *control) { return {}; }
int ctl_current_item(const ControlRecord *control) { return {}; }
void ctl_set_current_item(ControlRecord *control, int item) {}
int ctl_item_rect(const ControlRecord *control, int item, int32_t rect[4]) { return {}; }
int ctl_picker_grid(const ControlRecord *control, PickerGrid *grid) { return {}; }
int listbox_first_visible(const ControlRecord *list) { return {}; }
int listbox_visible_rows(const ControlRecord *list) { return {}; }
void listbox_set_first_visible(ControlRecord *list, int row, ControlDrawHook hook) {}
void numfield_show_value(ControlRecord *field, ControlDrawHook hook) {}
ControlRecord *numfield_text_box(ControlRecord *field) { return {}; }
void textbox_relayout(ControlRecord *box, int flag, ControlDrawHook hook) {}
void textbox_set_wrap_mode(ControlRecord *box, int mode, ControlDrawHook hook) {}
void textbox_draw(ControlRecord *box) {}
int text_set_text(ControlRecord *box, const char *text, int32_t length, ControlDrawHook hook) {
  return {};
}
void text_set_selection(ControlRecord *box, int32_t start, int32_t end, ControlDrawHook hook) {}
void text_free_undo(ControlList *list, ControlRecord *box) {}
int text_insert(ControlRecord *box, const char *text, int32_t length, int mode,
                ControlDrawHook hook) {
  return {};
}
int exec_text_command(ControlRecord *box, const uint8_t *command) { return {}; }
int exec_control_attr_command(const uint8_t *command, ControlRecord *control, int16_t *redraw,
                              ControlDrawHook hook) {
  return {};
}
int exec_control_command_on_window(WindowRecord *window, const uint8_t *command) { return {}; }
void gfx_fill_rect_highlight(int32_t top, int32_t left, int32_t bottom, int32_t right) {}
int16_t show_focus_marks = 1;
ControlCall control_calls[CONTROL_CALL_LOG_SIZE];
int control_call_count;
