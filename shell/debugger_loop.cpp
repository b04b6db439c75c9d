/*
 * Lets the debugger palettes open windows and run the ordinary event loop through
 * debugger_palette_hooks, with the shell's modal_window and interrupt_flag reached through small
 * functions.
 */
#include "shell/debugger_loop.h"

#include "script/debugger_palette_hooks.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"

namespace {

void run_loop(WindowRecord *palette, int16_t *done) { event_loop(palette, done, LOOP_ORDINARY); }

WindowRecord *loop_window() { return modal_window; }
void set_loop_window(WindowRecord *window) { modal_window = window; }

// Handing back the old value lets the caller restore it with a second call.
int16_t swap_interrupt(int16_t value) {
  const int16_t was = interrupt_flag;
  interrupt_flag = value;
  return was;
}

}  // namespace

void debugger_loop_install() {
  DebuggerPaletteHooks &hooks = debugger_palette_hooks;
  hooks.open = open_window;
  hooks.run_loop = run_loop;
  hooks.loop_window = loop_window;
  hooks.set_loop_window = set_loop_window;
  hooks.swap_interrupt = swap_interrupt;
}
