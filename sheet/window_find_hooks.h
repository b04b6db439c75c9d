// The windows a command of the model means, found by the window layer:
// the active or current window, the command's target, the front document window,
// the event's window or dialog, the last window of a kind, the window
// showing a document; every open window in turn; whether a window is still open; and what the model
// may know of a window: its kind, its document and its name. The model
// keeps windows opaque. The shell installs its registry's answers at
// start-up (shell/window_find_install.h); until then there is no window.
#ifndef VORLA_SHEET_WINDOW_FIND_HOOKS_H
#define VORLA_SHEET_WINDOW_FIND_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct Port;
struct WindowRecord;
struct WorksheetDocument;

struct WindowFindHooks {
  // The current window, else the default one.
  WindowRecord *(*active)();
  // The current window only.
  WindowRecord *(*current)();
  // The window commands act on: the stepping or context window, the one
  // under definition, else the default one.
  WindowRecord *(*command_target)();
  // The current or first shown document window.
  WindowRecord *(*front_document)();
  // The window an event went to.
  WindowRecord *(*event_target)();
  // The command target, else the event window when that is a document
  // dialog.
  WindowRecord *(*event_dialog)();
  // The current or last activated window of `kind` (sheet/window_kind.h).
  WindowRecord *(*of_kind)(int kind);
  // The front worksheet window showing `document`.
  WindowRecord *(*showing)(const WorksheetDocument *document);
  // The open window after `window` (null: the first), or null after the
  // last.
  WindowRecord *(*next)(const WindowRecord *window);
  // Whether `window` is still open: a handler may close windows.
  bool (*is_open)(const WindowRecord *window);
  // The kind of `window` (sheet/window_kind.h).
  int (*kind_of)(const WindowRecord *window);
  // The document `window` belongs to, or null.
  WorksheetDocument *(*document_of)(const WindowRecord *window);
  // The name of `window`, or null when it has none.
  const LenString *(*name_of)(const WindowRecord *window);
  // The script-defined document type of `window` (negative), 0 for none.
  int (*doc_type_of)(const WindowRecord *window);
  // The outer rectangle of `window` in twips into `rect`: left, top,
  // width and height (left as it is where there is no window).
  void (*rect_twips_of)(const WindowRecord *window, int32_t rect[4]);
  // The port `window` draws into (graphics/port.h), or null.
  Port *(*port_of)(WindowRecord *window);
};

extern WindowFindHooks window_find_hooks;
// Answers no window.
extern const WindowFindHooks window_find_none;

#endif
