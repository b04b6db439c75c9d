// What the windows ask of controls: creating them, drawing, focus and the
// active look, hit testing, mouse and key input, events, layout of their
// parts and items, text boxes and attribute commands. Least forms until
// the control types are built: every type draws a framed label and lays
// its items and parts out in plain rows; mouse and key input is accepted
// and recorded.
#ifndef VORLA_OBJECTS_CONTROL_OPS_H
#define VORLA_OBJECTS_CONTROL_OPS_H

#include <cstdint>

#include "foundation/pstring.h"
#include "shell/control_list.h"

struct ControlRecord;
struct FontSpec;
struct WindowRecord;

// Control flags besides those in objects/control.h.
enum : uint16_t {
  CONTROL_TITLE_SHOWN = 0x0001,
  CONTROL_LABEL_SHOWN = 0x0002,
  CONTROL_VARIANT = 0x0010,  // variant form of pickers; sorted items of lists
  CONTROL_DIMMED = 0x0020,
  CONTROL_TAKES_TAB = 0x0040,     // text boxes and number fields keep Tab and Return
  CONTROL_NO_INPUT = 0x002c,      // hidden, disabled or dimmed
  CONTROL_BOX_PLACED = 0x0800,    // a text box placed in a window's list
  CONTROL_TEXT_CLICKED = 0x2000,  // a text box clicked since it took the focus
};

// Creators: a new control, or null (out of memory: error 21).
ControlRecord *create_push_button(const LenString *label);
ControlRecord *create_radio_group();
ControlRecord *create_check_group();
ControlRecord *create_scroll_bar(const int32_t rect[4]);
ControlRecord *create_value_slider(const int32_t rect[4]);
ControlRecord *create_number_field(const int32_t rect[4]);
ControlRecord *create_list_box();
ControlRecord *create_choice_picker(int variant, const int32_t rect[4]);
ControlRecord *create_popup_button(LenString *const *labels, int count);
ControlRecord *create_plain_item(const int32_t rect[4]);
ControlRecord *create_static_text(const LenString *text, const int32_t rect[4]);
ControlRecord *create_colour_picker(int variant, const int32_t rect[4]);
ControlRecord *create_size_picker(int variant);
ControlRecord *create_style_picker(int variant, const int32_t rect[4]);
ControlRecord *create_text_field(int mode);
// Initialises a text box in `record`, or in a new record when null, with
// a copy of `font` (or the default) as its text font; null on failure.
ControlRecord *create_text_box(ControlRecord *record, const FontSpec *font);

// Items.
int ctl_add_items(ControlRecord *control, LenString *const *texts, int count);
int ctl_set_item_texts(ControlRecord *control, LenString *const *texts, int count, int first);
int list_select_items(ControlRecord *control, const int32_t *indexes, int count);
// The label without its mnemonic marks ('@'), with its mnemonic (upper
// case, 0 when none) and 1-based position; 0 when out of memory.
int ctl_parse_label_mnemonic(const LenString *source, uint8_t *position, uint8_t *mnemonic,
                             LenString **label);

// Destroys a control (with its node when `list` is given) and clears the
// pointer; refused with error 544 while a drawing event of it runs.
void ctl_destroy(ControlList *list, ControlRecord **control);

// Drawing and state.
void ctl_draw(ControlRecord *control, const int32_t rect[4]);
void ctl_draw_button(ControlRecord *control);
void ctl3_draw_items(ControlRecord *control, int item);
void ctl_set_bounds(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                    int32_t right);
void ctl_set_active_state(ControlRecord *control, const int32_t rect[4], int on);
// Gives (on) or takes the keyboard focus; 1 when the focus changed as asked.
int ctl_try_set_focus(ControlList *list, ControlRecord *control, int on);
// -1 the variant form of a picker, 1 its plain form, 0 other types.
int ctl_variant(const ControlRecord *control);
bool ctl_hit_test(ControlRecord *control, const int32_t point[2]);
int ctl_cursor_at(ControlRecord *control, const int32_t point[2], const int32_t rect[4]);
// Runs `draw` for `control` when it is `host` or a part attached to it
// (a number field's text box, a list box's scroll bar) with the port set
// to the window; its result.
int ctl_place_attached_part(ControlDrawFn draw, ControlRecord *control, ControlRecord *host,
                            WindowRecord *window, const int32_t rect[4]);
// The frame styles of push buttons: 0 plain, 1 the default button's.
void ctl_copy_button_style(ControlRecord *button, int default_look);
bool ctl_has_default_style(const ControlRecord *button);

// Events and input. ctl_fire_event gives 0 when the handler cancelled.
int ctl_fire_event(WindowRecord *window, int code, ControlRecord *control, const int32_t point[2],
                   uint16_t flags, const int32_t rect[4], uint16_t key);
bool ctl_mouse_press(ControlList *list, ControlRecord *control, const int32_t rect[4],
                     const int32_t point[2], int flags);
bool ctl_mouse_drag(ControlList *list, ControlRecord *control, const int32_t rect[4],
                    const int32_t point[2], int flags);
bool ctl_mouse_release(ControlList *list, ControlRecord *control, const int32_t rect[4],
                       const int32_t point[2], int flags);
int ctl_key(ControlList *list, const int32_t rect[4], int key, int modifiers);
int ctl_scroll_command(ControlList *list, const int32_t rect[4], int code, int modifiers, int flag);

// Layout of parts and items in the control's content rectangle.
void ctl_layout_button_items(ControlRecord *control);
void scrollbar_layout(ControlRecord *control);
void slider_layout(ControlRecord *control);
void ctl_sync_text_style(ControlRecord *control);
void listbox_layout(ControlRecord *control);
void ctl9_layout(ControlRecord *control);
void ctl13_layout_items(ControlRecord *control);
void choice_picker_layout(ControlRecord *control);

// Geometry the keyboard clicks at (pixels).
enum ControlPart {
  PART_ARROW_BACK,   // up, or left on a horizontal bar
  PART_ARROW_AHEAD,  // down, or right
  PART_PAGE_BACK,
  PART_PAGE_AHEAD,
  PART_THUMB,
  PART_TRACK,
  PART_VALUE,  // a popup button's value area
};
int ctl_part_rect(const ControlRecord *control, int part, int32_t rect[4]);
bool ctl_is_vertical(const ControlRecord *control);
int ctl_item_count(const ControlRecord *control);
// Types 2 (0-based), 3 (1-based), 7 (the current row), 9, 13, and the
// pickers' current cell.
int ctl_current_item(const ControlRecord *control);
void ctl_set_current_item(ControlRecord *control, int item);
int ctl_item_rect(const ControlRecord *control, int item, int32_t rect[4]);
// A picker's grid: current index, columns and rows, cell size and origin.
struct PickerGrid {
  int index, columns, rows;
  int32_t cell_height, cell_width;
  int32_t origin_top, origin_left;
};
int ctl_picker_grid(const ControlRecord *control, PickerGrid *grid);
// List boxes: rows are the items (item flag 0x20 hidden, 0x01 selected).
int listbox_first_visible(const ControlRecord *list);
int listbox_visible_rows(const ControlRecord *list);
void listbox_set_first_visible(ControlRecord *list, int row, ControlDrawHook hook);

// Number fields.
void numfield_show_value(ControlRecord *field, ControlDrawHook hook);
ControlRecord *numfield_text_box(ControlRecord *field);

// Text boxes (their text: the engine's operations on &box->text).
void textbox_draw(ControlRecord *box);

// One control attribute command (the opcodes dialogs do not create with);
// clears *redraw when it drew the control itself; 0 on failure.
int exec_control_attr_command(const uint8_t *command, ControlRecord *control, int16_t *redraw,
                              ControlDrawHook hook);
// Command 30: the control statements of the window's kind.
int exec_control_command_on_window(WindowRecord *window, const uint8_t *command);

// What the least-form controls record of their input, for tests.
struct ControlCall {
  ControlRecord *control;
  int what;  // 9 press, 8 drag, 10 release, 11 key, 12 scroll command
  int32_t v, h;
  int value, modifiers;
};
inline constexpr int CONTROL_CALL_LOG_SIZE = 64;
extern ControlCall control_calls[CONTROL_CALL_LOG_SIZE];
extern int control_call_count;

#endif
