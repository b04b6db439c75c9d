/*
 * Fills each dispatcher hook with a function that does nothing, so commands can call hooks without
 * null checks.
 */
#include "script/dispatch_hooks.h"

namespace {

void nothing_to_settle() {}
void no_scrollbars(WindowRecord *) {}
void no_text_drawing(WindowRecord *, void *, TextDrawingSaved *) {}
void nothing_set_aside(const TextDrawingSaved *) {}
void no_tab_bars(int) {}
void no_quit(int) {}

}  // namespace

// The header's extern declaration keeps this visible to other files; constexpr alone would make it
// local.
constexpr DispatchHooks dispatch_quiet_hooks = {
    .settle_selection = nothing_to_settle,
    .sync_scrollbars = no_scrollbars,
    .begin_text_drawing = no_text_drawing,
    .end_text_drawing = nothing_set_aside,
    .redraw_tab_bars = no_tab_bars,
    .quit = no_quit,
};

// A writable copy: replacing hooks here leaves the quiet set intact.
DispatchHooks dispatch_hooks = dispatch_quiet_hooks;
