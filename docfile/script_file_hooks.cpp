/*
 * Starts the writable hook table as a copy of the constant quiet one, so its entries can be called
 * before anything is installed.
 */
#include "docfile/script_file_hooks.h"

namespace {

int nothing_selected(ScriptSlotVisitor, void *) { return 1; }
int no_controls(const uint8_t **, int) { return 1; }
int not_done(const LenString *) { return 0; }

}  // namespace

constexpr ScriptFileHooks script_file_quiet_hooks = {
    .each_selected_slot = nothing_selected,
    .bind_control_scripts = no_controls,
    .load_external = not_done,
    .unload_external = not_done,
};

ScriptFileHooks script_file_hooks = script_file_quiet_hooks;
