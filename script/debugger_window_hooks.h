// What the debugger asks of its palette windows: suspending what a stop
// must not disturb (script drawing, the drawing port, the interrupt), the
// nested event loop of a stop, showing the shown script and its stops in
// the palettes, selecting in their text, the palettes' title, edit mark
// and selection, and the window words the debugger statement reads and
// changes. The shell installs the palettes' answers at start-up
// (shell/debugger_windows.h); until then there is no palette: a stop
// loop and a selection fail with their errors, and the rest does nothing.
#ifndef VORLA_SCRIPT_DEBUGGER_WINDOW_HOOKS_H
#define VORLA_SCRIPT_DEBUGGER_WINDOW_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ScriptObject;

struct DebuggerWindowHooks {
  // Suspends and resumes what a stop must not disturb.
  void (*suspend)();
  void (*resume)();
  // Whether there is a palette window (opened or only defined).
  bool (*has_palette)();
  // Runs the nested event loop of a stop (sub-command 1.2, never while
  // one runs) until *done becomes non-zero, showing `stopped` with its
  // statement's source range selected; 1, or 0 with the error posted.
  int (*nested_loop)(ScriptObject *stopped, uint32_t position, uint32_t length, int16_t *done);
  // Refreshes every palette after the shown script changed.
  void (*refresh)();
  // Marks or unmarks a statement range in the palettes showing `script`.
  void (*mark_range)(const ScriptObject *script, uint32_t position, uint32_t length, int on);
  // Selects a range of the shown script in the first palette; 1, or 0
  // with error 2008 when there is no such text to select.
  int (*select_range)(uint32_t position, uint32_t length);
  // Closes every palette window.
  void (*close_palettes)();
  // Whether `script` is the script of a palette window.
  bool (*palette_holds)(const ScriptObject *script);
  // The title of the debugger's palette (0 when there is none) and
  // whether its text was edited (-1 when there is none); nothing is
  // posted.
  int (*palette_title)(LenString *out);
  int (*palette_edited)();
  // The selection of the first palette's text (start, length); 0 when
  // none.
  int (*palette_selection)(uint32_t *start, uint32_t *length);
  // Whether a modal window is open.
  bool (*modal_window_open)();
  // Hides the palettes for good after a shutdown, and shows them again
  // after the next load.
  void (*hide_on_shutdown)();
  void (*show_again)();
};

extern DebuggerWindowHooks debugger_window_hooks;

// No palette, as before start-up.
extern const DebuggerWindowHooks debugger_window_none;

#endif
