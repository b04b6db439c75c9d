// What the command dispatcher asks of the windows around a command: to
// settle a selection the user moved since the last command, to set a text
// window's scroll bars after its text changed, to make a worksheet window
// the drawing port of a text operation and put it back, to redraw the
// sheet-tab bars and to quit. The windows install their answers at
// start-up (sheetwin/dispatch_hooks_install.h); until then, as in the
// batch tool, nothing is settled, drawn or quit.
#ifndef VORLA_SCRIPT_DISPATCH_HOOKS_H
#define VORLA_SCRIPT_DISPATCH_HOOKS_H

#include <cstdint>

struct Port;
struct WindowRecord;

// What a worksheet window set aside to be the drawing port of a text
// operation, given back when the operation is over.
struct TextDrawingSaved {
  Port *port;  // the port whose text-drawing bytes were set, or null
  uint8_t bytes[4];
  int16_t cursor;  // the cursor kind shown before, while `busy`
  bool busy;
};

struct DispatchHooks {
  // Before a command: a selection the user moved since the last command
  // keeps the cell pointer where it is or is recorded for the macro
  // recorder.
  void (*settle_selection)();
  // Sets the scroll bars of a script editor or palette from its text.
  void (*sync_scrollbars)(WindowRecord *window);
  // Makes the worksheet window the drawing port of an operation on
  // `text` (its entry line's, or a text box's) when it is shown, and puts
  // all back afterwards from `saved`.
  void (*begin_text_drawing)(WindowRecord *window, void *text, TextDrawingSaved *saved);
  void (*end_text_drawing)(const TextDrawingSaved *saved);
  // Redraws the status boxes in `parts` of every visible worksheet
  // window's tab bar (bit 0 the interface flag's box, bit 1 the
  // recalculation indicator).
  void (*redraw_tab_bars)(int parts);
  // Closes every window and ends the program; `mode` says how windows
  // close (0: each window's close handling runs as usual).
  void (*quit)(int mode);
};

extern DispatchHooks dispatch_hooks;

// The quiet defaults, as before start-up.
extern const DispatchHooks dispatch_quiet_hooks;

#endif
