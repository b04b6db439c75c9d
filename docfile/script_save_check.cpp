// The check before a script editor window's script is saved.
#include "data/messages.h"
#include "docfile/save_document.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/document.h"

// 1 lets the save go on. 0 comes back silently for a window without a script, and after a message
// for a refusal.
int script_save_allowed(WindowRecord *window) {
  const ScriptObject *script = scriptwin_script(window);
  if (script == nullptr) return 0;
  const WorksheetDocument *owner = script->owner_document;
  // A script that has an owner but is not the one in the owner's script slot is judged by its own
  // file instead.
  const bool of_document = owner != nullptr && owner->script == script;
  int error = 0;
  const LenString *name = script->file.full_path;
  if (of_document) {
    name = owner->stream.full_path;
    if (owner->restricted_access != 0 || owner->reader_busy || owner->writer_busy) {
      error = ERR_SAVE_READ_ONLY_PASSWORD;
    }
  } else if ((script->file.flags & STREAM_FLAG_OPEN) && script->file.mode != STREAM_MODE_UPDATE &&
             script->file.mode != STREAM_MODE_UPDATE_3) {
    // The mode counts only while the file is open, so a script without an open file passes.
    error = MSG_SCRIPT_REDUCED_ACCESS;
  }
  if (error == 0) return 1;
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(error), name);
  report_error_cstr(text, error);
  return 0;
}
