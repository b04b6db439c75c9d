#include "script/script_window.h"

#include "foundation/memory.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "shell/window_registry.h"

// Script-editor windows do not exist yet; none is ever handed here.
WorksheetDocument *scriptwin_document(WindowRecord *) { return nullptr; }
int scriptwin_modified(WindowRecord *, int) { return 0; }
WindowRecord *scriptwin_find_by_title(const LenString *, int) { return nullptr; }
ScriptObject *scriptwin_script(WindowRecord *) { return nullptr; }
WindowRecord *scriptwin_of_script(const ScriptObject *) { return nullptr; }
int scriptwin_flush(WindowRecord *) { return 1; }
bool scriptwin_destroy(WindowRecord *window) {
  win_unregister(window);
  return true;
}
int script_save_window(const LenString *path, ScriptObject *script) {
  return script_bind_file(path, script, SCRIPT_BIND_CREATE | SCRIPT_BIND_REPORT);
}
void scriptwin_update_title(ScriptObject *, WindowRecord *) {}
int scriptwin_settings_read(ScriptEditorSettings *, ScriptObject *) { return 1; }
// The record templates of the settings are the same at every version yet.
int scriptwin_settings_convert(const ScriptObject *script, int, uint8_t **out,
                               int32_t *out_length) {
  *out_length = script->settings != nullptr ? script->settings_length : 0;
  return mem_dup_block(script->settings, reinterpret_cast<void **>(out),
                       static_cast<size_t>(*out_length));
}
