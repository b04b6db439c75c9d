// The debugger palettes' share of the windows (script/debugger_palette_hooks.h):
// opening a palette, the nested event loop of a stop and the interrupt
// flag a stop keeps aside.
#ifndef VORLA_SHELL_DEBUGGER_LOOP_H
#define VORLA_SHELL_DEBUGGER_LOOP_H

// Points those entries of the palettes' hooks at the dialog windows and
// the event loop; leaves the others as they are.
void debugger_loop_install();

#endif
