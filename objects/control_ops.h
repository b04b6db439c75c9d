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
#include "objects/control_list.h"

struct ControlTextItem;

struct ControlRecord;
struct BorderStyle;
struct ControlEvent;
struct TextStyle;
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
// Gives a number field its text box: in `font` (null: the default), in the
// field's colours, laid out in wrap mode `mode` (1 left, 2 centre, 3
// right). 0 when memory ran out (the field keeps what was made, to free).
int numfield_attach_text_box(ControlRecord *field, const TextStyle *font, int mode);
ControlRecord *create_list_box();
ControlRecord *create_choice_picker(int variant, const int32_t rect[4]);
ControlRecord *create_popup_button(LenString *const *labels, int count);
ControlRecord *create_plain_item(const int32_t rect[4]);
ControlRecord *create_static_text(const LenString *text, const int32_t rect[4]);
ControlRecord *create_pattern_picker(int form, const int32_t rect[4]);
ControlRecord *create_size_picker(int variant);
ControlRecord *create_marker_picker(int form, const int32_t rect[4]);
ControlRecord *create_picture_palette(int form);
// Initialises a text box in `record`, or in a new record when null; the
// text font is a copy of `font` (its name duplicated) when given.
ControlRecord *create_text_box(ControlRecord *record, const TextStyle *font);

// The common part of a new control (zero-filled, type set): the
// interface's frame style, colours and fonts, the label parsed from
// `label` when given. 0 when out of memory; the creator then destroys it.
int ctl_init_common(ControlRecord *control, const LenString *label);
// The interface's default frame style (made from the interface colours).
BorderStyle ctl_default_frame_style();
// Selects the control's text font, in its own colour, on the current device.
void ctl_select_text_font(const ControlRecord *control);
// The addresses of the fields the text format commands change; a text box
// hands out its current text style in place of its text font.
void ctl_text_style_fields(ControlRecord *control, BorderStyle **frame, TextStyle **font,
                           int16_t **text_flags, int16_t **alignment);
// An attached part takes its host's fill, pens and fill background, with
// its own frame byte.
void ctl_copy_frame_colours(ControlRecord *source, ControlRecord *target);
// Loads the script argument into every control that the walk over the
// enabled nodes reaches, in the open windows of `kind` that are marked and
// navigated by keyboard (a window without controls takes it itself). 0 on
// the first failure.
int ctl_rebind_scripts(const uint8_t **script, int kind);

// Items.
int ctl_add_items(ControlRecord *control, LenString *const *texts, int count);
int list_select_items(ControlRecord *control, const int32_t *indexes, int count);
// The label without its mnemonic marks ('@'), with its mnemonic (upper
// case, 0 when none) and 1-based position; 0 when out of memory.
int ctl_parse_label_mnemonic(const LenString *source, uint8_t *position, uint8_t *mnemonic,
                             LenString **label);
// Reads a text argument into the label (title 0) or the title (1) with
// its mnemonic; *empty tells whether the text was empty. 0 when it could
// not be read or memory ran out.
int ctl_set_label_arg(const uint8_t **cursor, ControlRecord *control, int title, bool *empty);

// Destroys a control (with its node when `list` is given) and clears the
// pointer; refused with error 544 while a drawing event of it runs.
void ctl_destroy(ControlList *list, ControlRecord **control);
// Takes the control out of the list (its node freed, tab links repaired)
// and out of the list's roles (focus, pressed, active, Tab fields); the
// control itself stays.
void ctl_detach(ControlList *list, ControlRecord *control);

// Drawing and state.

// Draws the control relative to rects[0] (its place), clipped to rects[1];
// null: the content rectangle for both. Hidden controls draw nothing.
void ctl_draw(ControlRecord *control, const int32_t (*rects)[4]);
// The frame, background and title before the type draws its content;
// narrows `rect` to the inside. Border only until the frames are built.
void ctl_draw_frame(ControlRecord *control, int32_t rect[4]);
// The title set into the border (a push button's above its face) and the
// side label with its separator; each narrows `rect` past what it drew.
void ctl_draw_title(ControlRecord *control, int32_t rect[4]);
void ctl_draw_side_label(ControlRecord *control, int32_t rect[4]);
// The dotted focus frame, or its erasure in the control's own colours.
void ctl_draw_focus_frame(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                          int32_t right, int on);
// The mark of a picker's selected cell.
void ctl_draw_selection_mark(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                             int32_t right);
void ctl_draw_button(ControlRecord *control);
// A push button's face (and the face below its title) into its first part
// rectangle.
void button_face_rect(ControlRecord *button);
void button_focus_rect(ControlRecord *button);
// The content rectangle inside the frame, title and side label of the
// control's outer rectangle (a push button's or popup's is the whole).
void ctl_set_bounds(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                    int32_t right);
// Sets the active state (0 off; a check-box group's is its item's number)
// and redraws what shows it, placed at `rect`.
void ctl_set_active_state(ControlRecord *control, const int32_t rect[4], int state);
// Only stores the state, by the same rules; 1 when what shows it is to be
// redrawn.
int ctl_store_active_state(ControlRecord *control, int state);
// The list's undo record undone by the type of the control that owns it
// (0 when there is none or the type has no undo), and released, which
// also ends a pending undo.
int ctl_undo(ControlList *list);
void ctl_release_undo(ControlList *list);

// Check-box groups: one item drawn; the item's state set by request (0
// off, 1 on, 2 mixed and three-state, 3 three-state dropped), redrawn
// through the hook when it changed; the state a click gives.
void checkgroup_draw_item(ControlRecord *group, int index);
void checkgroup_set_item_state(ControlRecord *group, int index, ControlDrawHook hook, int request);
uint16_t checkbox_next_state(uint16_t flags);
// Radio groups: selected by program (-1: none, where allowed); one item
// drawn.
void radio_select(ControlRecord *group, int index, ControlDrawHook hook);
void radio_draw_item(ControlRecord *group, int index);
// -1 the variant form of a picker, 1 its plain form, 0 other types.
int ctl_variant(const ControlRecord *control);
// The frame styles of push buttons: 0 plain, 1 the default button's.
void ctl_copy_button_style(ControlRecord *button, int default_look);
bool ctl_has_default_style(const ControlRecord *button);

// Labels: drawn at a baseline point with the mnemonic underlined when the
// window shows keyboard marks; broken into lines at blanks (`marks`: 256
// flags by 1-based position, a set one ends a line) and drawn line by line
// (`alignment` the 0x3000 field; turned: by 90 degrees).
void draw_label_mnemonic(int32_t v, int32_t h, const LenString *label, int position);
void label_break_lines(const LenString *text, int32_t width, uint8_t marks[256]);
void label_draw_lines(const LenString *text, const uint8_t marks[256], int32_t top, int32_t left,
                      int32_t bottom, int32_t right, int turned, int alignment);

// Events.

// The innermost running control event and the control it is for.
extern ControlEvent *ctl_event_top;
extern ControlRecord *ctl_event_control;
// What the last hit test found: 0 outside, 1 an active part, 2 inside on
// no active part (or inactive), 3 the attached part.
extern int16_t ctl_hit_region;
// The modifier word of the tracked press, kept up by motion and release.
extern uint16_t ctl_tracking_modifiers;
// The pointer left the pressed control during this press.
extern int16_t ctl_drag_outside;
// The control whose focus is being changed.
extern ControlRecord *ctl_focus_guard;
// The sheet control whose input runs, or &ctl_drawing_sentinel while a
// control draws.
extern ControlRecord *sheetctl_in_progress;
extern ControlRecord ctl_drawing_sentinel;

// Runs the control's script handler for `code`, then its callback. Null
// point, rectangle: the rectangle's centre, the content rectangle. The
// handler's changes to the modifier and extra words reach the caller's
// unless it cancelled the default action. 0 when the event was cancelled.
int ctl_fire_event(int code, ControlRecord *control, const int32_t point[2], uint16_t *modifiers,
                   const int32_t rect[4], int16_t *extra);

// Input. Rectangles are where the control lies in the current port.
int ctl_mouse_press(ControlList *list, ControlRecord *control, const int32_t rect[4], int32_t v,
                    int32_t h, int modifiers);
int ctl_mouse_release(ControlList *list, const int32_t rect[4], int32_t v, int32_t h,
                      int modifiers);
int ctl_mouse_drag(ControlList *list, const int32_t rect[4], int32_t v, int32_t h, int modifiers);
int ctl_key(ControlList *list, const int32_t rect[4], int key, int modifiers);
int ctl_scroll_command(ControlList *list, const int32_t rect[4], int command, int modifiers,
                       int fire);

// Hit testing. `tracking` while the control is pressed; sets ctl_hit_region.
int ctl_hit_test(ControlRecord *control, int32_t v, int32_t h, int tracking);
// Cursor kind over the control: 0 none, 6 text, 7 control, 21 item drag.
int ctl_cursor_at(ControlRecord *control, int32_t v, int32_t h, const int32_t rect[4]);
// Within 400 twips of the rectangle on every side.
bool point_near_rect(const int32_t point[2], const int32_t rect[4]);
// Some item not hidden (item flag 0x20) holds the point.
bool items_hit(int32_t v, int32_t h, const ControlTextItem *items, int count);

// A sheet control the cell drives (link mode 1), other than a push button:
// it takes no input.
bool ctl_linked_mode1(const ControlRecord *control);

// Focus: text boxes, number fields and list boxes take it. 1 when changed.
int ctl_set_focus(ControlList *list, ControlRecord *control, int gain);
int ctl_try_set_focus(ControlList *list, ControlRecord *control, int gain);

// Running a drawing operation for a control in a window: rects[0] where
// the control lies, rects[1] its visible part. Only queued for repainting
// when the visible part still needs painting.
int ctl_run_in_port(ControlDrawFn draw, WindowRecord *window, ControlRecord *control,
                    const int32_t (*rects)[4]);
// Runs `draw` for `control` when it is `host` or a part attached to it
// (a text box's scroll bar, a number field's text box, a list box's
// scroll bar); 1 when done.
int ctl_place_attached_part(ControlDrawFn draw, ControlRecord *control, ControlRecord *host,
                            WindowRecord *window, const int32_t (*rects)[4]);
// A value tip near a point of the window (the box 5 pixels right of and
// below it, kept inside the window); a null window forgets the box.
void show_tip_box(WindowRecord *window, const LenString *text, int32_t v, int32_t h);

// Layout of parts and items in the control's content rectangle.
void ctl_layout_button_items(ControlRecord *control);
void scrollbar_layout(ControlRecord *control);
void slider_layout(ControlRecord *control);
void ctl_sync_text_style(ControlRecord *control);
void listbox_layout(ControlRecord *control);
// Whether the point is on the column heading of a list box with columns.
bool listbox_on_heading(ControlRecord *list, int32_t v, int32_t h);
void ctl9_layout(ControlRecord *control);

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
// A picker's grid, laid out: current index, columns and rows, cell size
// and origin (types 8, 12, 14, 15).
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

#endif
