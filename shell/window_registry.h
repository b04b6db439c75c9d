// The window registry: every window in one of four front-to-back lists
// chosen by its WindowType, the current window commands address, the last
// window of each single-instance kind, the window a script is defining,
// and activation (deactivate the old, activate the new through the
// windows' own operations).
#ifndef VORLA_SHELL_WINDOW_REGISTRY_H
#define VORLA_SHELL_WINDOW_REGISTRY_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"
#include "graphics/port.h"
#include "objects/control_list.h"
#include "sheet/color_spec.h"
#include "shell/caret.h"
#include "shell/window_handlers.h"
#include "shell/window_kinds.h"
#include "shell/window_state_part.h"

struct ControlEvent;
struct ScriptObject;
struct WindowRecord;
struct WindowSaveOptions;
struct WorksheetDocument;

// The operations of a window, copied into its record at creation. A null
// slot means "ignore" (or the registry's default where one is named).
struct WindowHandlers {
  void (*select)(WindowRecord *w, int select, int raise);  // 0, default win_move_to_front
  void (*paint)(WindowRecord *w, int top, int left, int bottom, int right);  // 1
  void (*scroll_key)(WindowRecord *w, int code, int unused);                 // 2
  void (*resize)(WindowRecord *w, int height, int width);  // 3, default win_set_size_px
  void (*move)(WindowRecord *w, int v, int h);             // 4, default win_set_position_px
  void (*state)(WindowRecord *w, int state);               // 5, default win_set_state
  int (*close)(WindowRecord *w);                           // 6
  void (*scroll_to)(WindowRecord *w, int horizontal, int final, int value);          // 7
  void (*pointer_moved)(WindowRecord *w, int v, int h, int flags);                   // 8
  void (*pointer_pressed)(WindowRecord *w, int v, int h, int flags);                 // 9
  void (*pointer_released)(WindowRecord *w, int v, int h, int flags);                // 10
  void (*char_key)(WindowRecord *w, int character, int modifiers);                   // 11
  void (*special_key)(WindowRecord *w, int code, int modifiers);                     // 12
  void (*idle)(WindowRecord *w);                                                     // 13
  void (*opened)(WindowRecord *w);                                                   // 14
  void (*activate)(WindowRecord *w, int on);                                         // 15
  void (*set_title)(WindowRecord *w, const LenString *name, const LenString *path);  // 16
  void (*focus_mark)(WindowRecord *w, int on);                                       // 17
};

// Lists by WindowType.
enum : int16_t {
  WINDOW_TYPE_MAIN = 0,        // documents and the other main windows
  WINDOW_TYPE_MODAL = 1,       // modal dialogs
  WINDOW_TYPE_CONTEXT = 3,     // device contexts: never registered
  WINDOW_TYPE_MODELESS = 4,    // modeless dialogs, in the main list
  WINDOW_TYPE_DOC_DIALOG = 5,  // document dialogs
  WINDOW_TYPE_PALETTE = 6,     // palettes (the debugger window)
};

// The main flag word.
enum : uint16_t {
  WIN_FOCUS_MARK = 0x0004,
  WIN_HIDDEN = 0x0010,
  WIN_MAXIMISED = 0x0020,  // the geometry to restore is saved in the window
  WIN_ICONIFIED = 0x0040,
  WIN_INACTIVE_STATES = 0x01c0,  // iconified and the other inactive states
  WIN_NO_HSCROLL = 0x0200,
  WIN_NO_VSCROLL = 0x0400,
  WIN_SELECTED = 0x0800,
  WIN_FLAG_1000 = 0x1000,
  WIN_REALIZED = 0x4000,
};

// The second flag word.
enum : uint16_t {
  WIN2_SPLIT_ALLOWED = 0x0004,
  WIN2_SPLIT_DIRECTION = 0x0030,
  WIN2_HIDDEN_BY_COMMAND = 0x4000,  // document dialogs
  WIN2_DEFINITION_CHANGED = 0x8000,
  WIN2_AT_DEFINITION = 0x8007,
};

struct WindowRecord {
  WindowRecord *next, *prev;  // list links; the heads are the registry's
  uint16_t flags;             // WIN_*
  uint16_t flags2;            // WIN2_*
  int16_t window_type;        // WINDOW_TYPE_*
  int16_t kind;
  WindowHandlers handlers;
  WorksheetDocument *document;
  LenString *name;         // document name (heap), or null
  LenString *path;         // full path (heap), or null
  LenString *file_name;    // file name (heap), or null
  LenString *dialog_name;  // dialog name (heap), or null
  LenString *title;        // the title shown (heap), or null
  int32_t stored_rect[4];  // a dialog's rectangle: top, left, bottom, right, twips
  int32_t pixel_rect[4];   // the same in pixels
  int16_t split_position;  // pixels
  uint16_t marked;         // marked for the window commands
  void *tail;              // the kind's own data
  ControlList controls;
  ScriptObject *script;                      // serves the window's events (one use held)
  void (*after_event)(ControlEvent *event);  // called after every dialog event
  ColorSpec background[2];                   // fill colour and the pattern's background
  int16_t text_fit_limit;                    // read when text controls are fitted
  int16_t doc_type;                          // script-defined document type (negative); 0 none
  WindowShellPart shell;                     // the toolkit side the event dispatcher keeps
  Port port;                                 // what the drawing device keeps for the window
  CaretState caret;                          // the window's text caret
  WindowStatePart wm;                        // saved geometry and scroll ranges
  LenString *directory;                      // directory part given at creation (heap), or null
};

// Registry flags.
enum : uint16_t {
  REG_PALETTES_IN_FRONT = 0x01,
  REG_TITLES_SHOW_PATHS = 0x02,
  REG_USER_RAISED = 0x04,
  REG_ARRANGING = 0x08,
  REG_OPENING = 0x10,
  REG_EVENT_WINDOW_IN_FORCE = 0x20,
  REG_INITIAL = 0x24,
};

// find_window's selectors besides the window kinds (0 and above).
enum {
  WIN_SELECT_ACTIVE = -1,           // the current window, else the default
  WIN_SELECT_CURRENT = -2,          // the current window only
  WIN_SELECT_EVENT_TARGET = -3,     // the event window
  WIN_SELECT_EVENT_DIALOG = -4,     // as -9, then the event window if a document dialog
  WIN_SELECT_DOC_DIALOG = -5,       // the current document dialog
  WIN_SELECT_DIALOG = -6,           // the current modal or modeless dialog
  WIN_SELECT_DOC_GROUP = -7,        // kinds 9, 10 and 15
  WIN_SELECT_DEFINING = -8,         // the window under definition
  WIN_SELECT_COMMAND_TARGET = -9,   // the window commands act on
  WIN_SELECT_FRONT_DOCUMENT = -10,  // the current or first shown document window
};

// Registry state.
extern WindowRecord *current_window;
extern WindowRecord *palette_window;
extern WindowRecord *focus_marked_window;
extern WindowRecord *defining_window;
extern WindowRecord *event_window;
extern uint32_t window_serial;
extern uint16_t registry_flags;
extern int16_t modal_run_count;
// The window a print job is printing (name lookups skip it), or null.
extern WindowRecord *window_being_printed;

// Lookups (none posts an error).

WindowRecord *win_list_head(int type);
// Registry order over every list (see the registry's walk).
WindowRecord *next_window(WindowRecord *window);
// The port a window record draws into.
Port *win_port(WindowRecord *window);
WindowRecord *win_find_by_type(int type);
// Whether the window is registered (or under definition) in the list of
// `type`: -1 any list, -2 a modal or modeless dialog. Callers check again
// after anything that may run scripts before touching the window.
bool is_window_of_type(const WindowRecord *window, int type);
WindowRecord *win_first_realized();
WindowRecord *win_first_modal();
WindowRecord *win_first_visible_modeless();
bool win_modal_active();
int win_modal_count_adjust(int flag);
WindowRecord *win_remembered();
bool win_titles_show_paths();
bool win_is_document_kind(const WindowRecord *window);
// The window a selector (above) or kind means; null when none.
WindowRecord *find_window(int selector);
// The window with that name (compared ignoring case); null when none.
WindowRecord *win_find_by_name(const LenString *name);
// The last window of `kind` remembered by activation, or null.
WindowRecord *win_last_of_kind(int kind);

// Changes.

// Starts (window given) or ends (none) the definition of a window by a
// script; 1, or 0 with the error posted.
int win_begin_define(WindowRecord *window, int kind);
// Registers a created window; 1, or 0 when refused or a script event
// cancelled (the window is then not registered).
int win_register(WindowRecord *window);
// Unregisters a window that is being destroyed; does not free it.
void win_remove(WindowRecord *window);
// Makes `window` current (null: none; WIN_REACTIVATE: re-activate).
void win_set_current(WindowRecord *window);
WindowRecord *const WIN_REACTIVATE = reinterpret_cast<WindowRecord *>(-1);
void win_move_to_front(WindowRecord *window, int select, int raise);
// Brings a window to the front; true when none was given or it is
// selected afterwards.
bool win_bring_to_front(WindowRecord *window);
void win_raise_palettes(WindowRecord *window, int flag);
void win_show(WindowRecord *window, int show);
// Sets the event window and registry flag 0x20; returns the flag's
// previous value.
int win_set_event_window(WindowRecord *window, int flag);
void win_activate_next_visible(WindowRecord *window);
void win_activate_next_document(WindowRecord *window);
void win_deselect(WindowRecord *window, int flag);
void win_update_menus(int flag);
void win_mark_focus(WindowRecord *window);
void win_set_active_mark(WindowRecord *window, int on);
bool win_records_actions(const WindowRecord *window);

// The state word of script running and the debugger, and whether a
// debugger or modal script state runs (no window changes then).
uint16_t script_run_state_word();
bool script_modal_state();
bool debugger_stepping();
bool drawing_into_context();

// Records that stand in for the window creators until the toolkit
// windows exist: a zeroed record of `kind` showing `document` (or null),
// defined and registered (null when refused or out of memory, error
// posted); and its removal, teardown and freeing.
WindowRecord *win_register(int kind, WorksheetDocument *document);
void win_unregister(WindowRecord *window);
// The WindowType of the list a kind's windows live in.
int16_t win_type_of_kind(int kind);
// The recorded command that activates the window (its document name as a
// script string literal) into `out`; 0 when the literal does not fit.
int win_format_activation(const WindowRecord *window, char *out, size_t size);

// Field access for the other folders.
int win_kind(const WindowRecord *window);
WorksheetDocument *win_document(const WindowRecord *window);
// Every registered window in registry order (null: the first), or null.
WindowRecord *win_next(const WindowRecord *window);
// Asks the window to close as its close box would; a window without a
// close handler is removed.
void win_request_close(WindowRecord *window);

// Runs the before-save script event of the window's document with the
// save's file-type code (a native version, or 65000 + a foreign type).
// False when the handler cancelled the save or the window went away.
bool win_notify_save(WindowRecord *window, int file_type);

// Makes the next save of the window write `options` (null: the live
// values again).
void win_set_save_options(WindowRecord *window, const WindowSaveOptions *options);

#endif
