/*
 * Answers every query about script-editor windows as though none were open, with null or 0, while
 * destroying a window still unregisters it and saving still binds the script to a file.
 */
#include "script/script_window.h"

#include "script/script_file.h"
#include "script/script_object.h"
#include "shell/window_registry.h"

// Script-editor windows do not exist yet; none is ever handed here.
WorksheetDocument *scriptwin_document(WindowRecord *) { return nullptr; }
int scriptwin_modified(WindowRecord *, int) { return 0; }
WindowRecord *scriptwin_find_by_title(const LenString *, int) { return nullptr; }
ScriptObject *scriptwin_script(WindowRecord *) { return nullptr; }
WindowRecord *scriptwin_of_script(const ScriptObject *) { return nullptr; }
bool scriptwin_destroy(WindowRecord *window) {
  win_unregister(window);
  return true;
}
// The result is the file binding's own; no title is updated here.
int script_save_window(const LenString *path, ScriptObject *script) {
  return script_bind_file(path, script, SCRIPT_BIND_CREATE | SCRIPT_BIND_REPORT);
}
void scriptwin_update_title(ScriptObject *, WindowRecord *) {}
