// The windows scripts build: modal, modeless and document dialogs and the
// debugger window. Their definition, placing, opening by kind with its
// modality, the marks through which window commands address them, and
// closing with the freeing of everything they own.
#ifndef VORLA_SHELL_DIALOG_WINDOW_H
#define VORLA_SHELL_DIALOG_WINDOW_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/color_spec.h"

struct ControlRecord;
struct WindowRecord;

// The tail of a modal or modeless dialog.
struct DialogTail {
  ControlRecord *default_button;
  ControlRecord *cancel_button;
  int16_t done;  // 1 after definition, 0 while its modal loop runs, 1 when closed
};
// The tail of the debugger window: the text pane sits where a dialog keeps
// its default button, so Return clicks it.
struct DebuggerTail {
  ControlRecord *text_pane;  // type 1
  ControlRecord *list_pane;  // type 7
  int16_t text_pane_active;
  int16_t debugging;  // the debugger's stop loop runs, or last ran, here
};
// The tail of a document dialog: its named-set list (empty: every set).
struct DocDialogTail {
  int16_t set_count;
  int16_t *set_ids;  // owned
};

// The dialog flags (the window's second flag word).
enum : uint16_t {
  WIN2_MARKED = 0x8000,  // addressed by the next per-window command
  WIN2_REPAINT_CONTROLS = 0x2000,
  WIN2_CONTROLS_ACTIVE = 0x0004,
};

// The background fill of a new dialog (the text style of its text panes
// and push-button labels: shell/dialog_text_style.h).
extern ColorSpec dialog_background;

// The modal depth: the modal loops running (the low bits of
// window_options); at most this many modal dialogs are nested.
inline constexpr int DIALOG_MAX_DEPTH = 30;
int dialog_modal_depth();

// Whether both screen-updating switches are on.
bool dialog_screen_updating();
// Debugger windows draw whatever the switches say: for its lifetime the
// screen-updating switches and the focus marks are on (for a debugger
// window only).
struct DebuggerDrawingScope {
  explicit DebuggerDrawingScope(const WindowRecord *window);
  ~DebuggerDrawingScope();
  DebuggerDrawingScope(const DebuggerDrawingScope &) = delete;
  DebuggerDrawingScope &operator=(const DebuggerDrawingScope &) = delete;
  bool active;
  int16_t saved_updating[2] = {};
  int16_t saved_marks = 0;
};

// Whether a script is held at a stop of the debugger (nothing may be
// opened, defined or closed then).
bool dialog_debugger_stopped();

// Modal, modeless and document dialogs and the debugger window.
bool is_dialog_type_window(const WindowRecord *window);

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
// Opens a defined window; 1 on success (0: the window is closed). A modal
// dialog returns when it has been closed.
int open_window(WindowRecord *window);
// Closes a window (a defined or an open one, never null) and frees what it
// owns.
void close_window(WindowRecord *window, int ask);
void close_all_dialogs();
void dialogs_invalidate_all();
void win_invalidate_all(WindowRecord *window);

// The default button of a dialog, or null.
ControlRecord *dialog_default_button(WindowRecord *window);

#endif
