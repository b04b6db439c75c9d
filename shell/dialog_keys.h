// Dialog-type windows driven from the keyboard: Tab moves the focus and
// the default-button ring, Return presses the default button, Escape
// cancels, mnemonics press buttons and pick items, arrows and page keys
// move inside the active control. Most actions are simulated clicks, so
// scripts see the same events as for the mouse.
#ifndef VORLA_SHELL_DIALOG_KEYS_H
#define VORLA_SHELL_DIALOG_KEYS_H

struct ControlRecord;
struct WindowRecord;

// Window slots 11 (characters) and 12 (special keys).
void dlg_key(WindowRecord *window, int character, int modifiers);
void docdlg_key(WindowRecord *window, int character, int modifiers);
void dlg_nav_key(WindowRecord *window, int code, int modifiers);

void dialog_tab(WindowRecord *window, int modifiers);
void dialog_key_to_focus(WindowRecord *window, int key, int modifiers);
int dialog_mnemonic_key(WindowRecord *window, int character, int control_held);
int dialog_try_mnemonic(WindowRecord *window, ControlRecord *control, int character,
                        int items_allowed);

// The per-control rules of the arrow and page keys.
int dialog_mnemonic_click(WindowRecord *window, ControlRecord *control, int character);
int listbox_type_select(WindowRecord *window, ControlRecord *list, int character);
void listbox_click_row(WindowRecord *window, ControlRecord *list, int row, int modifiers);
void dialog_cycle_button(WindowRecord *window, int code);
void radio_arrow(WindowRecord *window, ControlRecord *control, int code);
void checkgroup_arrow(WindowRecord *window, ControlRecord *control, int code);
void scrollbar_arrow(WindowRecord *window, ControlRecord *control, int code);
void slider_arrow(WindowRecord *window, ControlRecord *control, int code);
void numfield_arrow(WindowRecord *window, ControlRecord *control, int code);
void listbox_arrow(WindowRecord *window, ControlRecord *control, int code, int modifiers);
// Grid pickers: columns and rows of the cell grid.
void grid_picker_arrow(WindowRecord *window, ControlRecord *control, int code, int columns,
                       int rows);
void sizepicker_arrow(WindowRecord *window, ControlRecord *control, int code);

#endif
