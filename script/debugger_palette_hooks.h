// What the debugger's palettes need of the windows above the scripts:
// laying their text controls out again, marking statements in the text
// that shows a script, opening a palette, the nested event loop of a stop
// and the interrupt flag it keeps aside. The shell installs the real
// entries at start-up; until then quiet defaults leave the palettes as
// they are, no palette opens (so no stop loop runs), no loop is modal and
// no interrupt is pending.
#ifndef VORLA_SCRIPT_DEBUGGER_PALETTE_HOOKS_H
#define VORLA_SCRIPT_DEBUGGER_PALETTE_HOOKS_H

#include <cstdint>

struct ControlRecord;
struct WindowRecord;

struct DebuggerPaletteHooks {
  // Lays the palette's text controls out over its area (redrawing them
  // when `redraw` is non-zero).
  void (*fit_text_controls)(WindowRecord *palette, int redraw);
  // Marks (on) or unmarks the characters [position, position + length)
  // of a text pane; its selection is left as it was.
  void (*mark_text)(ControlRecord *pane, uint32_t position, uint32_t length, int on);
  // Opens a palette that is defined but not open, as open_window does
  // (shell/dialog_window.h): 1 when it is open, 0 when it could not be
  // made (the window may then be gone).
  int (*open)(WindowRecord *palette);
  // Runs the event loop modal to `palette` until *done becomes non-zero.
  void (*run_loop)(WindowRecord *palette, int16_t *done);
  // The window of the innermost modal loop (null: none), and handing that
  // loop to another window.
  WindowRecord *(*loop_window)();
  void (*set_loop_window)(WindowRecord *window);
  // Sets the interrupt flag to `value` and gives the value it had.
  int16_t (*swap_interrupt)(int16_t value);
};

extern DebuggerPaletteHooks debugger_palette_hooks;

// The quiet defaults, as before start-up.
extern const DebuggerPaletteHooks debugger_palette_quiet_hooks;

#endif
