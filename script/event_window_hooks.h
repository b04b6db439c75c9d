// What scripts and their statements ask of the windows: the event window
// (the window of the event being handled, which statements address), the
// current window (the one the drawing port draws into), set aside while a
// paint handler draws, a window's content rectangle; the window a
// statement means (the active one, the command target, the last of a
// kind...), every open window in turn, and what a script may know of a
// window: its kind, document, name, type and rectangle. Windows stay
// opaque. The shell installs its registry's answers at start-up
// (shell/window_find_install.h); until then there is no window.
#ifndef VORLA_SCRIPT_EVENT_WINDOW_HOOKS_H
#define VORLA_SCRIPT_EVENT_WINDOW_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowRecord;
struct WorksheetDocument;

// Which window EventWindowHooks::find gives besides a window kind (0 and
// above: the current or last activated window of that kind,
// sheet/window_kind.h).
enum : int {
  SCRIPT_WINDOW_ACTIVE = -1,        // the current window, else the default one
  SCRIPT_WINDOW_CURRENT = -2,       // the current window only
  SCRIPT_WINDOW_EVENT_TARGET = -3,  // the window an event went to
  SCRIPT_WINDOW_EVENT_DIALOG = -4,  // the command target, else the event's document dialog
  SCRIPT_WINDOW_COMMAND_TARGET =
      -9,  // the stepping or context window, the one defined, the default
  SCRIPT_WINDOW_FRONT_DOCUMENT = -10,  // the current or first shown document window
};

// What a script may know of a window.
struct ScriptWindowFacts {
  int kind = -1;                          // sheet/window_kind.h; -1 for no window
  bool document_window = false;           // a document or palette window, not a dialog
  WorksheetDocument *document = nullptr;  // the document it belongs to, or null
  const LenString *name = nullptr;        // or null when it has none
  int doc_type = 0;                       // the script-defined document type (negative), 0 for none
  int32_t rect_twips[4] = {};             // outer rectangle: left, top, width, height
  int32_t content_rect[4] = {};           // content in pixels: top, left, bottom, right
};

struct EventWindowHooks {
  // The window of the event being handled, or null.
  WindowRecord *(*event_window)();
  // Makes `window` the event window with `state` and gives the state the
  // previous event window had.
  int (*set_event_window)(WindowRecord *window, int state);
  // The window the drawing port draws into, or null, and making `window`
  // (or none) that window.
  WindowRecord *(*current)();
  void (*set_current)(WindowRecord *window);
  // The window `which` names (SCRIPT_WINDOW_* or a kind), or null.
  WindowRecord *(*find)(int which);
  // The open window after `window` (null: the first), or null after the
  // last.
  WindowRecord *(*next)(const WindowRecord *window);
  // What a script may know of `window` (not null) into `facts`.
  void (*facts)(const WindowRecord *window, ScriptWindowFacts *facts);
};

extern EventWindowHooks event_window_hooks;

// No window: none is the event or current window, and a rectangle is
// empty.
extern const EventWindowHooks event_window_none;

// The facts of `window`, those of no window (kind -1) for null.
ScriptWindowFacts script_window_facts(const WindowRecord *window);
// Its kind (-1 for none), document and name (null for none).
int script_window_kind(const WindowRecord *window);
WorksheetDocument *script_window_document(const WindowRecord *window);
const LenString *script_window_name(const WindowRecord *window);
// Whether `window` is still open: a handler may close windows.
bool script_window_is_open(const WindowRecord *window);

#endif
