// The save dialogs: the file dialog offers the file types, and the SAVE
// statement for the chosen type and path runs as script text.
#include <cstring>

#include "data/messages.h"
#include "docfile/save_document.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/event_window_hooks.h"
#include "script/run_script.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheet/user_hooks.h"

namespace {

// One file type of a dialog: the message numbers of its file pattern, of
// the SAVE statement's words that select it, and of its display name.
struct SaveDialogRow {
  int pattern;
  int keywords;
  int name;
};

// Rows 0-9 serve worksheet windows, 10 and 11 script editors: the script
// file under the script extension, and its text alone as a text file.
constexpr SaveDialogRow SAVE_DIALOG_ROWS[] = {
    {1481, 1060, 1710}, {1471, 1051, 1718}, {1472, 1052, 1711}, {1473, 1053, 1712},
    {1474, 1054, 1713}, {1475, 1055, 1736}, {1476, 1056, 1715}, {1477, 1058, 1738},
    {1478, 1049, 1737}, {1491, 8600, 1717}, {1482, 1057, 1722}, {1479, 1056, 1720},
};
constexpr int WORKSHEET_FIRST_ROW = 0;
constexpr int WORKSHEET_ROWS = 10;
constexpr int SCRIPT_FIRST_ROW = 10;
constexpr int SCRIPT_ROWS = 2;
// The words of every dialog's first row: a plain save under the new name.
constexpr int FIRST_ROW_KEYWORDS = 1059;

// Runs the dialog over `count` rows from `first` until a chosen save
// succeeds; `*choice` is the row shown first and then the row chosen. 1
// when saved, 0 when cancelled.
int run_save_dialog(const LenString *initial, int first, int count, int *choice) {
  const LenString *patterns[WORKSHEET_ROWS];
  const LenString *names[WORKSHEET_ROWS];
  for (int i = 0; i < count; i++) {
    patterns[i] = msg_lookup(SAVE_DIALOG_ROWS[first + i].pattern);
    names[i] = msg_lookup(SAVE_DIALOG_ROWS[first + i].name);
  }
  LenString path[PSTR_MAX_LEN + 2] = {0};
  if (initial != nullptr) pstr_copy_n(path, initial, 255);
  for (;;) {
    if (!user_hooks.choose_file_to_save(path, names, patterns, count, choice,
                                        msg_lookup(MSG_SAVE_DIALOG_TITLE)))
      return 0;
    if (*choice < 0 || *choice >= count) *choice = 0;
    const int keywords =
        *choice == 0 ? FIRST_ROW_KEYWORDS : SAVE_DIALOG_ROWS[first + *choice].keywords;
    char command[2 * PSTR_MAX_LEN];
    if (save_dialog_command(keywords, path, command, sizeof command) &&
        run_script_text_ex(command, 1))
      return 1;
    // The failed save says why before the dialog comes back, and the next
    // try starts without its error.
    report_flush_error();
    pending_error.pending_code = 0;
  }
}

}  // namespace

int save_dialog_command(int keywords, const LenString *path, char *out, size_t size) {
  LenString quoted[PSTR_MAX_LEN + 2];
  out[0] = '\0';
  if (!script_quote_pstr(path, quoted)) return 0;
  // A command cut by the buffer would save somewhere else: refused whole.
  size_t length =
      format_text(out, size, msg_cstr(MSG_SAVE_DIALOG_COMMAND), msg_lookup(keywords), quoted);
  if (length + 1 >= size) {
    out[0] = '\0';
    return 0;
  }
  return 1;
}

int save_worksheet_as_dialog(WindowRecord *window) {
  int choice = 0;
  return run_save_dialog(script_window_document(window)->stream.full_path, WORKSHEET_FIRST_ROW,
                         WORKSHEET_ROWS, &choice);
}

int save_script_as_dialog(WindowRecord *window) {
  ScriptObject *script = scriptwin_script(window);
  if (script == nullptr) return 0;
  int choice = script->text_form != 0 ? 1 : 0;
  // A script without a file is proposed under its window's title, as a
  // new document is under its name.
  const LenString *path = script->file.full_path;
  const LenString *initial = path != nullptr && path[0] != 0 ? path : script_window_name(window);
  int result = run_save_dialog(initial, SCRIPT_FIRST_ROW, SCRIPT_ROWS, &choice);
  // The run may have closed the window and released the script.
  if (scriptwin_script(window) == script) script->text_form = static_cast<int16_t>(choice);
  return result;
}
