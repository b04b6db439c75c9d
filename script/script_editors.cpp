// The open script editors as the model keeps them: which script and
// document each edits, whether its text changed, and finding one by its
// script or its title. The windows answer through the editor's ui table.
#include "script/script_window.h"

namespace {

// Singly linked through each editor's next, in order of attachment; null while no editor is
// attached. The list holds the editors themselves, so one must be detached before its storage
// goes.
ScriptWindow *open_editors;

}  // namespace

// Appends at the tail, so searches that could match several editors return the one attached first.
// Attaching an editor already on the list would cut off those after it, because next is cleared
// here.
void scriptwin_attach(ScriptWindow *editor, WindowRecord *window, const ScriptEditorUi *ui) {
  editor->window = window;
  editor->ui = ui;
  editor->next = nullptr;
  ScriptWindow **end = &open_editors;
  while (*end != nullptr) end = &(*end)->next;
  *end = editor;
}

void scriptwin_detach(ScriptWindow *editor) {
  // Walking the links rather than the editors lets the head be removed like any other entry. An
  // editor that is not listed changes nothing.
  for (ScriptWindow **link = &open_editors; *link != nullptr; link = &(*link)->next) {
    if (*link != editor) continue;
    *link = editor->next;
    editor->next = nullptr;
    return;
  }
}

ScriptWindow *scriptwin_tail(const WindowRecord *window) {
  // Without this test a null window would match an editor whose window is null.
  if (window == nullptr) return nullptr;
  for (ScriptWindow *editor = open_editors; editor != nullptr; editor = editor->next)
    if (editor->window == window) return editor;
  return nullptr;
}

WorksheetDocument *scriptwin_document(WindowRecord *window) {
  const ScriptWindow *tail = scriptwin_tail(window);
  return tail != nullptr ? tail->document : nullptr;
}

// When the text changed, keep replaces the whole flag word and SCRIPTWIN_UNCOMPILED is added. When
// it did not, a keep of 0 clears only SCRIPTWIN_MODIFIED and any other keep leaves the word alone.
int scriptwin_modified(WindowRecord *window, int keep) {
  ScriptWindow *tail = scriptwin_tail(window);
  if (tail == nullptr || tail->text_box == nullptr) return 0;
  if (tail->ui->take_text_changed(tail->text_box))
    tail->modified = static_cast<uint16_t>(keep | SCRIPTWIN_UNCOMPILED);
  else if (keep == 0)
    tail->modified &= static_cast<uint16_t>(~SCRIPTWIN_MODIFIED);
  return tail->modified & SCRIPTWIN_MODIFIED;
}

// More than a query: each editor asked may have its flags rewritten by scriptwin_modified. The
// walk ends at the first modified one, so later editors are not asked.
bool scriptwin_document_modified(const WorksheetDocument *document, int set) {
  for (ScriptWindow *editor = open_editors; editor != nullptr; editor = editor->next)
    if (editor->document == document && scriptwin_modified(editor->window, set)) return true;
  return false;
}

WindowRecord *scriptwin_find_by_title(const LenString *name, int which) {
  for (ScriptWindow *editor = open_editors; editor != nullptr; editor = editor->next)
    if (editor->ui->title_is(editor, name, which)) return editor->window;
  return nullptr;
}

ScriptObject *scriptwin_script(WindowRecord *window) {
  const ScriptWindow *tail = scriptwin_tail(window);
  return tail != nullptr ? tail->script : nullptr;
}

ScriptWindow *scriptwin_editor_of(const ScriptObject *script) {
  if (script == nullptr) return nullptr;
  for (ScriptWindow *editor = open_editors; editor != nullptr; editor = editor->next)
    if (editor->script == script) return editor;
  return nullptr;
}

WindowRecord *scriptwin_of_script(const ScriptObject *script) {
  const ScriptWindow *editor = scriptwin_editor_of(script);
  return editor != nullptr ? editor->window : nullptr;
}
