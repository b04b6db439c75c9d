// Making, finding and closing script editor windows, their modified state,
// their titles, and the edits of their text the model asks for.
#include <algorithm>
#include <cstdint>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "objects/textbox_draw.h"
#include "script/recorder.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/script_window.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/script_editor.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// The window's text box takes the keys and is what the edit statements
// (cut, copy, paste, clear) work on.
int add_text_box(WindowRecord *window, ControlRecord *box) {
  const int32_t none[4] = {0, 0, 0, 0};
  // If this fails, the focus and the draw hook stay unset, and the caller tears the window and the
  // box down.
  if (!ctl_add(window, box, none)) return 0;
  window->controls.focus = box;
  window->controls.focus_text = box;
  // text_redraw hands this hook to the edits; without it replace_text would change the text but
  // paint nothing.
  window->controls.draw_hook = scriptwin_run_for_text;
  return 1;
}

// The toolkit window; without a display a bare registered record.
WindowRecord *make_window(ScriptWindow *tail, const LenString *title, const LenString *path,
                          const int32_t place[4], WorksheetDocument *document) {
  // This branch neither adds the text box nor opens the window: scriptwin_create does both
  // afterwards, when it finds no widget. A null return leaves the box in the tail for
  // scriptwin_create to destroy.
  if (!window_toolkit_hooks.display_open()) {
    WindowRecord *window = win_register(WINDOW_KIND_SCRIPT_EDITOR, document);
    if (window == nullptr) return nullptr;
    window->tail = tail;
    scriptwin_attach(tail, window, &scriptwin_ui);
    window->handlers = scriptwin_handlers;
    win_set_title(window, title, path);
    return window;
  }
  auto *window = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
  if (window == nullptr) return nullptr;
  window->document = document;
  window->kind = WINDOW_KIND_SCRIPT_EDITOR;
  // replace_text gets from the current port back to its window through this pointer, to restore
  // the port after an edit.
  window->port.owner = window;
  // Attached first: creation opens the window, and opening reads the tail.
  window->tail = tail;
  scriptwin_attach(tail, window, &scriptwin_ui);
  // The box goes in first because creation opens the window. If either step fails, control drops
  // into the teardown below, which frees the box and the record; the tail, its settings and its
  // script stay with scriptwin_create.
  if (add_text_box(window, tail->text_box) &&
      window_toolkit_hooks.create(window, place, title, path, &scriptwin_handlers,
                                  WINDOW_KIND_SCRIPT_EDITOR, 0))
    return window;
  scriptwin_detach(tail);
  ControlRecord *box = tail->text_box;
  ctl_destroy(&window->controls, &box);
  // Cleared because scriptwin_create destroys whatever box the tail still holds after a failure; a
  // pointer left here would be destroyed twice.
  tail->text_box = nullptr;
  win_destroy_toolkit(window);
  mem_free_and_null(&window);
  return nullptr;
}

// Reading the flag also clears it, so one change is reported once: a second call returns false
// until the text is modified again.
bool take_text_changed(ControlRecord *box) {
  TextEditState &text = box->text;
  if ((text.flags & TEXTF_MODIFIED) == 0) return false;
  text.flags &= static_cast<uint16_t>(~TEXTF_MODIFIED);
  return true;
}

// The shown title is tried first and is enough for any `which`. The window's name and file name
// count only with SCRIPTWIN_EITHER_TITLE. Case is ignored, and a null title, name or file name is
// passed over.
bool title_matches(const ScriptWindow *editor, const LenString *name, int which) {
  const WindowRecord *window = editor->window;
  if (window->title != nullptr && pstr_compare_nocase(window->title, name) == 0) return true;
  if (which != SCRIPTWIN_EITHER_TITLE) return false;
  for (const LenString *t : {window->name, window->file_name})
    if (t != nullptr && pstr_compare_nocase(t, name) == 0) return true;
  return false;
}

int32_t line_count(const ControlRecord *box) { return box->text.line_count; }

ControlDrawHook text_redraw(const WindowRecord *window) { return window->controls.draw_hook; }

ScriptEditorText editor_text(const ControlRecord *box) {
  const TextEditState &text = box->text;
  return {text_real_chars(&text), text.length, text.sel_start, text.sel_end};
}

// Replaces the characters from start to end and leaves the caret after the new ones: putting 4
// characters in place of 5 to 8 leaves it at 9. Returns 0, with selection and scroll bars
// untouched, when the replacement fails. The window must have its tail and text box.
int replace_text(const ScriptWindow *editor, int32_t start, int32_t end, const char *chars,
                 int32_t count) {
  WindowRecord *window = editor->window;
  TextEditState &text = scriptwin_text_box(window)->text;
  const TextRedraw redraw = text_redraw(window);
  // The recorder writes here while a statement runs for another window:
  // that window's port stays the one drawn in (its charts repaint there).
  WindowRecord *drawn = current_port != nullptr ? current_port->owner : nullptr;
  // The port changes only if something will be painted; the same test guards the restore at the
  // end, so the two must stay paired.
  if (redraw != nullptr) device_set_port(window);
  const bool replaced = text_replace_range(&text, start, end, chars, count, 1, redraw);
  if (replaced) {
    text_set_selection(&text, start + count, start + count, redraw);
    if (redraw != nullptr) textbox_show_caret(&text, 0, redraw);
    // The replacement may have changed the number of lines, so the scroll bars are brought into
    // step.
    win_sync_scrollbars(window);
  }
  // Runs after a failed replacement too. `drawn` is null when no port was current at the start.
  if (redraw != nullptr) device_set_port(drawn);
  return replaced ? 1 : 0;
}

// An empty selection is a caret: start and end are both `at`. The position is passed on without a
// range check here.
void place_caret(const ScriptWindow *editor, int32_t at) {
  WindowRecord *window = editor->window;
  TextEditState &text = scriptwin_text_box(window)->text;
  const TextRedraw redraw = text_redraw(window);
  text_set_selection(&text, at, at, redraw);
  textbox_show_caret(&text, 0, redraw);
}

void show_title(const ScriptWindow *editor, const LenString *title, const LenString *path) {
  win_set_title(editor->window, title, path);
}

bool close(ScriptWindow *editor) { return scriptwin_destroy(editor->window); }

bool bring_to_front(ScriptWindow *editor) { return win_bring_to_front(editor->window); }

void rect_twips(const ScriptWindow *editor, int32_t rect[4], uint16_t *flags) {
  win_get_rect_twips(editor->window, rect, flags);
}

}  // namespace

// make_window attaches this table to the tail in both of its branches, so the script side can work
// on an editor without knowing the window code. Designated initialisers must keep the order in
// which ScriptEditorUi declares its fields.
const ScriptEditorUi scriptwin_ui = {
    .take_text_changed = take_text_changed,
    .title_is = title_matches,
    .show_title = show_title,
    .close = close,
    .bring_to_front = bring_to_front,
    .line_count = line_count,
    .rect_twips = rect_twips,
    .text = editor_text,
    .replace_text = replace_text,
    .place_caret = place_caret,
};

// Null for a window without a tail as well as for a tail without a box, so one test by the caller
// covers both.
ControlRecord *scriptwin_text_box(const WindowRecord *window) {
  const ScriptWindow *tail = scriptwin_tail(window);
  return tail != nullptr ? tail->text_box : nullptr;
}

bool win_shown(const WindowRecord *window) {
  // Comparing all three bits at once demands that WIN_REALIZED is set and that the hidden and
  // iconified bits are both clear.
  return (window->flags & (WIN_REALIZED | WIN_HIDDEN | WIN_ICONIFIED)) == WIN_REALIZED;
}

// Takes over the script and the text box in `settings`: both are given up on every failure, so the
// caller must not use them after a null return.
WindowRecord *scriptwin_create(ScriptObject *script, const LenString *title, const LenString *path,
                               const int32_t place[4], const ScriptEditorSettings *settings,
                               WorksheetDocument *document, int32_t text_cut) {
  auto *tail = static_cast<ScriptWindow *>(mem_alloc_zero(sizeof(ScriptWindow)));
  ControlRecord *box = settings->text_box;
  if (tail == nullptr) {
    ctl_destroy(nullptr, &box);
    script_release(&script);
    return nullptr;
  }
  // The tail is filled completely before make_window, since opening the window already reads it.
  tail->script = script;
  tail->text_box = box;
  tail->document = document;
  tail->settings = *settings;
  tail->text_cut = text_cut;
  WindowRecord *window = make_window(tail, title, path, place, document);
  if (window == nullptr) {
    // Still set only when make_window failed before it had dealt with the box itself.
    if (tail->text_box != nullptr) ctl_destroy(nullptr, &tail->text_box);
    scriptwin_settings_free(&tail->settings);
    script_release(&tail->script);
    mem_free_and_null(&tail);
    return nullptr;
  }
  // No widget means the window was made without a display, so the box is added and the opened
  // handler called here by hand, in that order. On failure scriptwin_destroy frees the tail with
  // everything it holds, so nothing else is released here.
  if (window->shell.widget == nullptr) {
    if (!add_text_box(window, box)) {
      scriptwin_destroy(window);
      report_error(ERR_OUT_OF_MEMORY);
      return nullptr;
    }
    window->handlers.opened(window);
  }
  return window;
}

// Stores the source, then frees what the tail owns, then the tail, then the window. Both paths
// return true.
bool scriptwin_destroy(WindowRecord *window) {
  ScriptWindow *tail = scriptwin_tail(window);
  if (tail == nullptr) {
    win_unregister(window);
    return true;
  }
  // A box that shows only part of the source keeps nothing worth storing.
  if (tail->script != nullptr && tail->text_cut == 0)
    script_compile_window(tail->script, SCRIPT_COMPILE_STORE_ONLY);
  // Otherwise the recorder would go on pointing at a window that is about to be destroyed.
  if (recorder_target == window) recorder_set_window(0, nullptr);
  scriptwin_settings_free(&tail->settings);
  ControlRecord *box = tail->text_box;
  ctl_destroy(&window->controls, &box);
  script_release(&tail->script);
  // Cleared before the tail is freed, so that the toolkit teardown below cannot reach freed memory
  // through the window.
  window->tail = nullptr;
  scriptwin_detach(tail);
  mem_free_and_null(&tail);
  win_destroy_toolkit(window);
  win_unregister(window);
  return true;
}

// Returns 0 without touching the text if there is no box or the length is negative or does not fit
// the 32-bit count that text_insert takes.
int scriptwin_insert_text(WindowRecord *window, const char *text, long length) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box == nullptr || length < 0 || length > INT32_MAX) return 0;
  // With screen updating off the text still changes, but no redraw function is passed.
  const TextRedraw redraw = screen_updating[0] != 0 ? scriptwin_run_for_text : nullptr;
  int done = text_insert(&box->text, text, static_cast<int32_t>(length), 1, redraw);
  if (done) textbox_show_caret(&box->text, 0, redraw);
  win_sync_scrollbars(window);
  return done;
}

void scriptwin_set_text_color(WindowRecord *window, ColorSpec colour) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box == nullptr) return;
  const uint8_t rgb[4] = {colour.red, colour.green, colour.blue, 1};
  std::copy(rgb, rgb + 4, box->text_font.color);
  TextEditState &text = box->text;
  // Each style entry carries its own colour, so changing the box's font alone would leave styled
  // text in the old one.
  for (int i = 0; i < text.style_count; i++) std::copy(rgb, rgb + 4, text.styles[i].color);
  if (screen_updating[0] != 0) textbox_redraw_all(&text, scriptwin_run_for_text);
}
