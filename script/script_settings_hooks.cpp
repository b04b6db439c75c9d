/*
 * Supplies hook entries that do nothing, so callers need no null test before calling through
 * script_settings_hooks.
 */
#include "script/script_settings_hooks.h"

namespace {

int no_writer(const ScriptEditorSettings *, const ControlRecord *, int, uint8_t **, int32_t *,
              bool *) {
  return 0;
}
int no_reader(ScriptObject *, ScriptEditorSettings *, ControlRecord **) {
  return SCRIPT_SETTINGS_NO_READER;
}
void no_box(ControlRecord **) {}

}  // namespace

const ScriptSettingsHooks script_settings_quiet_hooks = {
    .encode = no_writer,
    .decode = no_reader,
    .free_box = no_box,
};

// A copy, so installing other entries leaves the quiet set intact.
ScriptSettingsHooks script_settings_hooks = script_settings_quiet_hooks;
