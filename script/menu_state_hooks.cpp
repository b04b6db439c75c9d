/*
 * Supplies the hook table in force until another is installed: it reports a null front window, on
 * which menu_states_compute stops after its fixed states, and otherwise zeroed facts.
 */
#include "script/menu_states.h"

namespace {

void no_front(MenuFront *out) { *out = MenuFront{}; }
void no_entry(WindowRecord *) {}
void unknown_object(const void *, MenuObjectFacts *out) { *out = MenuObjectFacts{}; }
void no_chart_states(const void *, uint8_t *) {}
void empty_clipboard(MenuClipFacts *out) { *out = MenuClipFacts{}; }
void no_options(MenuOptionWords *out) { *out = MenuOptionWords{}; }
int none() { return 0; }
// Returns -1 because 0 would claim an existing, unmodified window.
int no_window(const LenString *) { return -1; }
void nothing_shown(MenuBar *) {}

}  // namespace

constexpr MenuStateHooks menu_state_quiet_hooks = {
    .front = no_front,
    .complete_entry = no_entry,
    .object = unknown_object,
    .chart_states = no_chart_states,
    .clipboard = empty_clipboard,
    .clipboard_kind = none,
    .options = no_options,
    .editor_open = none,
    .window_modified = no_window,
    .palette_shown = none,
    .apply_changes = nothing_shown,
};

// A writable copy; installing other hooks leaves the constant table intact.
MenuStateHooks menu_state_hooks = menu_state_quiet_hooks;
