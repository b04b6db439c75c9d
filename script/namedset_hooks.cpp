/*
 * Starts the hook table on entries that do nothing, so callers can call through it without null
 * checks before real entries are installed.
 */
#include "script/namedset_hooks.h"

namespace {

WindowRecord *no_window() { return nullptr; }
void keep_type(WindowRecord *, int16_t) {}
uint16_t no_mode() { return 0; }
void no_palettes(int) {}

}  // namespace

constexpr NamedSetHooks namedset_quiet_hooks = {
    .type_target = no_window,
    .set_window_type = keep_type,
    .mode_word = no_mode,
    .front_modeless_dialog = no_window,
    .refresh_palettes = no_palettes,
};

NamedSetHooks namedset_hooks = namedset_quiet_hooks;
