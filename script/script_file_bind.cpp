// Binding a script to its file, and retitling its editor after it.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "script/script_file.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheet/user_hooks.h"

namespace {

// Whether a window shows a document whose file has this path.
bool path_shown_in_window(const LenString *path) {
  // The lambda captures nothing; the path reaches it through the second argument.
  auto from_path = [](const WorksheetDocument *document, const void *wanted) {
    const LenString *full = document->stream.full_path;
    return full != nullptr && pstr_compare(full, static_cast<const LenString *>(wanted)) == 0;
  };
  return user_hooks.shown_document(from_path, path) != nullptr;
}

// Skips the script itself, so it can be bound again under the name it already has. Letter case is
// ignored, unlike in the path comparison above.
bool other_script_named(const ScriptObject *script, const LenString *name) {
  for (const ScriptObject *s = script_list; s != nullptr; s = s->next) {
    if (s != script && pstr_compare_nocase(script_name(s), name) == 0) return true;
  }
  return false;
}

bool update_mode(int mode) { return mode == STREAM_MODE_UPDATE || mode == STREAM_MODE_UPDATE_3; }

}  // namespace

// Builds the new record in a local and replaces script->file only at the end, so each failure
// disposes of the local record alone.
int script_bind_file(const LenString *name, ScriptObject *script, int mode) {
  StreamRecord file;
  int kind = script->text_form ? 3 : 2;
  int access = script->flags & SCRIPT_LOAD_CLOSE_UNHELD ? STREAM_MODE_READ : STREAM_MODE_UPDATE_3;
  if (stream_init(&file, name, kind, access) != IO_OK) {
    report_io_error();
    stream_dispose(&file);
    return 0;
  }
  // Checked in every mode, even 0, and before any file is created or opened.
  if ((file.full_path != nullptr && path_shown_in_window(file.full_path)) ||
      other_script_named(script, file.base_name)) {
    report_error_named(name, ERR_SCRIPT_ALREADY_LOADED);
    stream_dispose(&file);
    return 0;
  }
  if (mode & (SCRIPT_BIND_CREATE | SCRIPT_BIND_OPEN)) {
    StreamRecord &current = script->file;
    // Refuses when the script's own file is open under this same name in a mode that is not for
    // updating.
    if ((current.flags & STREAM_FLAG_OPEN) && !update_mode(current.mode) &&
        current.base_name != nullptr &&
        pstr_compare_nocase(current.base_name, file.base_name) == 0) {
      report_error_named(name, ERR_SCRIPT_FILE_BUSY);
      stream_dispose(&file);
      return 0;
    }
    // From here a failure returns with the script still holding its old record, but closed.
    stream_close(&current);
    // Create wins when both bits are set. For example, mode 5 (create and report) passes the test
    // against 3 above, creates the file and reports a failure.
    int status = mode & SCRIPT_BIND_CREATE ? stream_create(&file) : stream_open(&file);
    if (status != IO_OK) {
      if (mode & SCRIPT_BIND_REPORT) report_io_error();
      stream_dispose(&file);
      return 0;
    }
    // Update access was asked for but not obtained: the user is told and the binding still
    // succeeds. Scripts with SCRIPT_LOAD_CLOSE_UNHELD asked only for reading, so they get no
    // notice.
    if (!update_mode(file.mode) && !(script->flags & SCRIPT_LOAD_CLOSE_UNHELD)) {
      char text[PSTR_MAX_LEN + 1], path[PSTR_MAX_LEN + 1];
      format_text(text, sizeof text, msg_cstr(MSG_SCRIPT_REDUCED_ACCESS),
                  pstr_to_c_buf(name, path));
      user_hooks.notice(text);
    }
  }
  // The old record is released before it is overwritten. The local is not disposed of afterwards,
  // since script->file now holds what it held.
  stream_dispose(&script->file);
  script->file = file;
  return 1;
}

int script_save_window(const LenString *path, ScriptObject *script) {
  // A script loaded for an editor is bound as it is, without a report.
  const int mode =
      (script->flags & SCRIPT_LOAD_EDITOR) != 0 ? 0 : SCRIPT_BIND_CREATE | SCRIPT_BIND_REPORT;
  // With mode 0 the create and open step is skipped, but a name conflict still fails and is
  // reported.
  if (!script_bind_file(path, script, mode)) return 0;
  const ScriptWindow *editor = scriptwin_editor_of(script);
  if (editor != nullptr && script->file.base_name != nullptr)
    editor->ui->show_title(editor, script->file.base_name, script->file.full_path);
  return 1;
}
