// The window registry: the open windows by type, the window under
// definition by a script, and the lookups of the special windows.
#ifndef VORLA_SHELL_WINDOW_REGISTRY_H
#define VORLA_SHELL_WINDOW_REGISTRY_H

#include <cstdint>

#include "foundation/pstring.h"
#include "graphics/port.h"
#include "shell/window_handlers.h"

struct WindowRecord;
struct WorksheetDocument;

// The operations of a window, copied into its record at creation. A null
// slot means "ignore" (or the registry's default where one is named).
struct WindowHandlers {
  void (*select)(WindowRecord *w, int select, int raise);  // 0, default win_move_to_front
  void (*paint)(WindowRecord *w, int top, int left, int bottom, int right);  // 1
  void (*scroll_key)(WindowRecord *w, int code, int unused);                 // 2
  void (*resize)(WindowRecord *w, int height, int width);     // 3, default win_set_size_px
  void (*move)(WindowRecord *w, int v, int h);                // 4, default win_set_position_px
  void (*state)(WindowRecord *w, int state);                  // 5, default win_set_state
  int (*close)(WindowRecord *w);                              // 6
  void (*scroll_bar)(WindowRecord *w, int which, int value);  // 7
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
  WIN_FLAG_0020 = 0x0020,
  WIN_ICONIFIED = 0x0040,
  WIN_SELECTED = 0x0800,
  WIN_REALIZED = 0x4000,
};

struct WindowRecord {
  WindowRecord *next;   // the window behind this one
  uint16_t flags;       // WIN_*
  int16_t window_type;  // WINDOW_TYPE_*
  int16_t kind;
  WindowHandlers handlers;
  WorksheetDocument *document;
  WindowShellPart shell;  // the toolkit side the event dispatcher keeps
  Port port;              // what the drawing device keeps for the window
};

// Selectors of find_window besides the window kinds (0 and above: the
// front window of that kind).
enum {
  WIN_SELECT_ACTIVE = -1,           // the active window
  WIN_SELECT_EVENT_TARGET = -3,     // the window a running event handler addresses
  WIN_SELECT_FILL_TARGET = -4,      // the window the multi-target fill addresses
  WIN_SELECT_COMMAND_TARGET = -9,   // the window window commands act on
  WIN_SELECT_FRONT_DOCUMENT = -10,  // the front worksheet or script editor
};

// The window a script is defining (not yet registered), or null. While it
// is set the pending error is not shown in a message box.
extern WindowRecord *defining_window;

// Finds a window by selector (above); null when there is none.
WindowRecord *find_window(int selector);

// Registration: windows in front-to-back order with their kind and the
// document they show. Creating a window registers it in front.

// Registers a new window of `kind` showing `document` (or null) in front of
// the others; null (error 21) when memory fails. The registry owns it.
WindowRecord *win_register(int kind, WorksheetDocument *document);
// Removes the window from the registry and frees it.
void win_unregister(WindowRecord *window);
// The window's kind (0 worksheet, 7 script editor, 14 palette ...).
int win_kind(const WindowRecord *window);
// The document the window shows, or null.
WorksheetDocument *win_document(const WindowRecord *window);
// The window registered behind `window` (null: the front window), or null.
WindowRecord *win_next(const WindowRecord *window);

// Whether `window` is still registered in the list of `type`: callers
// check after anything that may run scripts before touching the window.
bool is_window_of_type(const WindowRecord *window, int type);
// Registry order over every list.
WindowRecord *next_window(WindowRecord *window);
WindowRecord *win_find_by_type(int type);
WindowRecord *win_first_realized();
WindowRecord *win_first_modal();
WindowRecord *win_first_visible_modeless();
// Brings a window to the front; true when none was given or it is
// selected afterwards.
bool win_bring_to_front(WindowRecord *window);
void win_activate_next_visible(WindowRecord *window);
void win_update_menus(int flag);
bool win_records_actions(const WindowRecord *window);

// Asks the window to close as its close box would; a window without a
// close handler is removed.
void win_request_close(WindowRecord *window);

// Runs the before-save script event of the window's document with the
// save's file-type code (a native version, or 65000 + a foreign type).
// False when the handler cancelled the save or the window went away.
bool win_notify_save(WindowRecord *window, int file_type);

// What a save with window options writes for the window instead of its
// live geometry and flags.
struct WindowSaveOptions {
  int has_rect;
  int32_t rect[4];  // left, top, width, height, in twips
  uint32_t set;     // option letters: bits to set
  uint32_t keep;    // and bits to keep (all ones: none cleared)
};
// Makes the next save of the window write `options` (null: the live
// values again).
void win_set_save_options(WindowRecord *window, const WindowSaveOptions *options);

#endif
