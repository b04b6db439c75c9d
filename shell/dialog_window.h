// Dialog-type windows as the window commands address them: groups and
// classes, marks, definition, placing, opening and closing, and the
// dialog tails. Least forms of the dialog windows and their control lists
// until those are built: marks, groups, classes and the tails are whole;
// definition, opening and closing make and register plain records.
#ifndef VORLA_SHELL_DIALOG_WINDOW_H
#define VORLA_SHELL_DIALOG_WINDOW_H

#include <cstdint>

#include "foundation/pstring.h"

struct ControlRecord;
struct WindowRecord;

// The tail of a modal or modeless dialog.
struct DialogTail {
  ControlRecord *default_button;
  ControlRecord *cancel_button;
};
// The tail of a document dialog: its named-set list (empty: every set).
struct DocDialogTail {
  int16_t set_count;
  int16_t *set_ids;  // owned
};

// The second flag word's mark: the window is addressed by the next
// per-window command.
constexpr uint16_t WIN2_MARKED = 0x8000;

// Groups (-6 modal and modeless dialogs, -5 document dialogs, else the
// kind) and command classes (-2 modal and modeless dialogs, 5 document
// dialogs, else the WindowType).
int win_dialog_group(const WindowRecord *window);
int win_command_class(const WindowRecord *window);

WindowRecord *win_first_marked();
// Marks the first window of the kind or group with that name; 0 with
// error 68 when none.
int win_mark_by_name(const LenString *name, int kind);
void win_mark_all_of_kind(int kind);
void win_clear_marks();

// Defines a window (rectangle in twips {top, left, bottom, right}) of
// `kind`; it becomes the window under definition and is marked. 1, or 0.
int dialog_define(const LenString *name, const int32_t rect[4], int kind);
void dialog_set_rect(WindowRecord *window, const int32_t rect[4]);
// Opens a defined window; 1 on success (0: the window is closed).
int open_window(WindowRecord *window);
// Closes and frees a window (a defined or an open one).
void close_window(WindowRecord *window, int ask);
void dialogs_invalidate_all();
void win_invalidate_all(WindowRecord *window);
// The colour dialog; 1 when a colour was chosen.
int color_dialog_run(uint8_t rgb[3], const LenString *title);

// Control lists of windows.
// The first addressed control of the window that is a push button, or null.
ControlRecord *ctl_first_addressed_push_button(WindowRecord *window);
ControlRecord *ctl_find_by_number(WindowRecord *window, int number);
ControlRecord *ctl_find_by_name(WindowRecord *window, const LenString *name);
void ctl_select(WindowRecord *window, ControlRecord *control);
void ctl_select_all(WindowRecord *window);
void ctl_deselect_all(WindowRecord *window);
void ctl_delete_selected(WindowRecord *window);
void ctl_invalidate_selected(WindowRecord *window);

#endif
