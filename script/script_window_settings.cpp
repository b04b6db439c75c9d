#include "foundation/memory.h"
#include "script/script_object.h"
#include "script/script_window.h"

int scriptwin_flush(WindowRecord *) { return 1; }
int scriptwin_settings_read(ScriptEditorSettings *, ScriptObject *) { return 1; }
// The record templates of the settings are the same at every version yet.
int scriptwin_settings_convert(const ScriptObject *script, int, uint8_t **out,
                               int32_t *out_length) {
  *out_length = script->settings != nullptr ? script->settings_length : 0;
  return mem_dup_block(script->settings, reinterpret_cast<void **>(out),
                       static_cast<size_t>(*out_length));
}
