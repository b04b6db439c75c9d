// What the debugger's palettes need of the windows above the scripts:
// laying their text controls out again and marking statements in the text
// that shows a script. The shell installs the real entries at start-up;
// until then quiet defaults leave the palettes as they are.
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
};

extern DebuggerPaletteHooks debugger_palette_hooks;

// The quiet defaults, as before start-up.
extern const DebuggerPaletteHooks debugger_palette_quiet_hooks;

#endif
