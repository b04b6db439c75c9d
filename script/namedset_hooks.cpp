#include "script/namedset_hooks.h"

namespace {

void no_facts(const WindowRecord *, WindowTypeFacts *facts) { *facts = {0, -1, 0}; }
WindowRecord *no_window() { return nullptr; }
void keep_type(WindowRecord *, int16_t) {}
uint16_t no_mode() { return 0; }
int not_modeless(const WindowRecord *) { return 0; }
void no_palettes(int) {}

}  // namespace

constexpr NamedSetHooks namedset_quiet_hooks = {
    .window_facts = no_facts,
    .front_window = no_window,
    .type_target = no_window,
    .set_window_type = keep_type,
    .mode_word = no_mode,
    .front_modeless_dialog = no_window,
    .is_modeless_dialog = not_modeless,
    .refresh_palettes = no_palettes,
};

NamedSetHooks namedset_hooks = namedset_quiet_hooks;
