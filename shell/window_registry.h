// The window registry: the open windows by type, the window under
// definition by a script, and the lookups of the special windows.
#ifndef VORLA_SHELL_WINDOW_REGISTRY_H
#define VORLA_SHELL_WINDOW_REGISTRY_H

#include <cstdint>

struct WindowRecord;
struct WindowHandlers;
struct WorksheetDocument;
struct _XIC;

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

// What the input handling reads of a window: its operations, its input
// method context (null: none) and its scroll-bar widgets (null: absent),
// which the window creator sets.
WindowHandlers *win_handlers(WindowRecord *window);
_XIC *win_input_context(const WindowRecord *window);
void *win_scroll_bar(const WindowRecord *window, int vertical);
void win_set_scroll_bar(WindowRecord *window, int vertical, void *widget);

// The lists a window lives in (its WindowType); document and tool windows
// are in the main list.
enum { WINDOW_TYPE_MAIN = 0 };
// Whether `window` is still registered in the list of `type`: callers
// check after anything that may run scripts before touching the window.
bool is_window_of_type(const WindowRecord *window, int type);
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
