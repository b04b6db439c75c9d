/*
 * Supplies the answers the debugger gets while it has no palettes, and starts the live table as a
 * copy of them. Every entry is filled, so debugger code can call through the table without a null
 * test.
 */
#include "script/debugger_window_hooks.h"

#include "data/messages.h"
#include "foundation/errors.h"

namespace {

void nothing() {}
bool never() { return false; }
int no_loop(ScriptObject *, uint32_t, uint32_t, int16_t *) {
  report_error(ERR_DEBUG_NO_WINDOW);
  return 0;
}
void no_marks(const ScriptObject *, uint32_t, uint32_t, int) {}
int nothing_to_select(uint32_t, uint32_t) {
  report_error(ERR_DEBUG_NOTHING_TO_SELECT);
  return 0;
}
bool holds_nothing(const ScriptObject *) { return false; }
int no_title(LenString *) { return 0; }
// Returns -1, not 0, because 0 would mean a palette whose text is unedited.
int no_edit_mark() { return -1; }
int no_selection(uint32_t *, uint32_t *) { return 0; }

}  // namespace

// The header's extern declaration gives this constant external linkage; constexpr alone would keep
// it private to its source.
constexpr DebuggerWindowHooks debugger_window_none = {
    .suspend = nothing,
    .resume = nothing,
    .has_palette = never,
    .nested_loop = no_loop,
    .refresh = nothing,
    .mark_range = no_marks,
    .select_range = nothing_to_select,
    .close_palettes = nothing,
    .palette_holds = holds_nothing,
    .palette_title = no_title,
    .palette_edited = no_edit_mark,
    .palette_selection = no_selection,
    .modal_window_open = never,
    .hide_on_shutdown = nothing,
    .show_again = nothing,
};

DebuggerWindowHooks debugger_window_hooks = debugger_window_none;
