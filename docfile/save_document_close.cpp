// Closing script-editor windows, the question whether to save first, and
// the close text run after a save that closes.
#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/save_document.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/run_script.h"
#include "script/script_events.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheet/user_hooks.h"

namespace {

// Script option bits that keep a script's window open after its save.
constexpr uint32_t SCRIPT_KEEPS_WINDOW = 0x40200;

}  // namespace

int save_ask_changes(const LenString *name) {
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(MSG_SAVE_CHANGES), name);
  // The hook's answer goes back unchanged, so a caller must treat every value other than 1 and 3
  // as cancel.
  return user_hooks.ask(text, MSGBOX_SAVE);
}

int save_run_close_text(const LenString *name) {
  LenString quoted[PSTR_MAX_LEN + 2];
  // A null name, or one that cannot be quoted, becomes a zero-length string, so the raw name never
  // reaches the script text.
  if (name == nullptr || !script_quote_pstr(name, quoted)) quoted[0] = 0;
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(MSG_SAVE_CLOSE_TEXT), quoted);
  return run_script_text_ex(text, 1);
}

int script_window_close(WindowRecord *window, int without_question) {
  ScriptObject *script = scriptwin_script(window);
  // A failed flush ends the close before the question is asked.
  if (!scriptwin_flush(window)) return 0;
  if (!without_question && scriptwin_modified(window, 1)) {
    // Starts zeroed, so the question and the close text get an empty name when there is no script
    // or base name.
    LenString name[PSTR_MAX_LEN + 2] = {0};
    if (script != nullptr && script->file.base_name != nullptr)
      pstr_copy_n(name, script->file.base_name, 255);
    switch (save_ask_changes(name)) {
      case SAVE_ANSWER_SAVE:
        if (!script_window_save(window, nullptr)) return 1;
        scriptwin_modified(window, 0);
        // Either bit of the mask, 0x40000 or 0x200, is enough to skip the close text.
        if (script != nullptr && (script->flags & SCRIPT_KEEPS_WINDOW) == 0) {
          save_run_close_text(name);
          if (scriptwin_tail(window) == nullptr) return 1;  // the text closed it
        }
        break;
      case SAVE_ANSWER_DISCARD:
        break;
      default:
        // Cancelling also returns 1 with the editor still open, so 1 does not prove that the
        // window closed.
        return 1;
    }
  }
  if (ScriptWindow *editor = scriptwin_tail(window)) editor->ui->close(editor);
  return 1;
}
