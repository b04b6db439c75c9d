#include "script/debugger_palette_hooks.h"

namespace {

void leave_laid_out(WindowRecord *, int) {}
void leave_unmarked(ControlRecord *, uint32_t, uint32_t, int) {}

}  // namespace

constexpr DebuggerPaletteHooks debugger_palette_quiet_hooks = {
    .fit_text_controls = leave_laid_out,
    .mark_text = leave_unmarked,
};

DebuggerPaletteHooks debugger_palette_hooks = debugger_palette_quiet_hooks;
