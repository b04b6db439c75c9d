// The script machinery's stand-ins besides the commands of
// pending_executors (dispatch_table.cpp), in one place so that later work
// finds them: the script-editor windows replace them.
#include "data/messages.h"
#include "foundation/errors.h"
#include "script/script_window.h"

int script_open_window(const LenString *, const LenString *, WorksheetDocument *, ScriptObject **,
                       int, const int32_t *, int, uint32_t, uint32_t) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

// Editor windows are not made yet (script_open_window refuses): nothing to
// type into or colour.
int scriptwin_insert_text(WindowRecord *, const char *, long) { return 0; }
void scriptwin_set_text_color(WindowRecord *, ColorSpec) {}
