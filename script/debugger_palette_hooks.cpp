/*
 * Supplies do-nothing palette hooks and starts the live table as a copy of them, so calls through
 * it have a target before the shell installs its own.
 */
#include "script/debugger_palette_hooks.h"

namespace {

void leave_laid_out(WindowRecord *, int) {}
void leave_unmarked(ControlRecord *, uint32_t, uint32_t, int) {}
int open_nothing(WindowRecord *) { return 0; }
// Returns with *done untouched, so a caller must not wait for that flag afterwards.
void no_loop(WindowRecord *, int16_t *) {}
WindowRecord *no_loop_window() { return nullptr; }
void leave_loop_window(WindowRecord *) {}
int16_t no_interrupt(int16_t) { return 0; }

}  // namespace

constexpr DebuggerPaletteHooks debugger_palette_quiet_hooks = {
    .fit_text_controls = leave_laid_out,
    .mark_text = leave_unmarked,
    .open = open_nothing,
    .run_loop = no_loop,
    .loop_window = no_loop_window,
    .set_loop_window = leave_loop_window,
    .swap_interrupt = no_interrupt,
};

DebuggerPaletteHooks debugger_palette_hooks = debugger_palette_quiet_hooks;
