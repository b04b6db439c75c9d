// The list of loaded scripts, the serial counter and the lookups by name.
#include "foundation/pstring.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/document.h"

// Head of a doubly linked list. A script that is alone in it has two null links, just like one
// outside it, so membership is found by walking the list.
ScriptObject *script_list = nullptr;
uint32_t script_serial_counter = 0;

namespace {

const LenString empty_name[1] = {0};

// Null equals nothing, not even another null, so a script without a full path is never matched by
// its path.
bool names_equal_nocase(const LenString *a, const LenString *b) {
  return a != nullptr && b != nullptr && pstr_compare_nocase(a, b) == 0;
}

// The path of a script's file (full path of its record), or null.
const LenString *script_path(const ScriptObject *script) { return script->file.full_path; }

}  // namespace

// Incremented before use, so the first serial is 1; script_link reads 0 as not yet numbered.
uint32_t script_next_serial() { return ++script_serial_counter; }

bool script_list_contains(const ScriptObject *script) {
  for (const ScriptObject *s = script_list; s != nullptr; s = s->next) {
    if (s == script) return true;
  }
  return false;
}

void script_list_unlink(ScriptObject *script) {
  // An unlisted script with a null previous would be taken for the head below, and the real list
  // would be lost.
  if (!script_list_contains(script)) return;
  if (script->previous != nullptr) {
    script->previous->next = script->next;
  } else {
    script_list = script->next;
  }
  if (script->next != nullptr) script->next->previous = script->previous;
  script->next = nullptr;
  script->previous = nullptr;
}

// Also moves a script that is already listed: with A, B, C in the list, pushing C gives C, A, B.
void script_list_push(ScriptObject *script) {
  if (script_list == script) return;
  script_list_unlink(script);
  script->previous = nullptr;
  script->next = script_list;
  if (script_list != nullptr) script_list->previous = script;
  script_list = script;
}

void script_list_insert_after(ScriptObject *after, ScriptObject *script) {
  if (!script_list_contains(after)) return;
  // Unlinking comes before after->next is read, because the script may be the very one that
  // follows.
  script_list_unlink(script);
  script->previous = after;
  script->next = after->next;
  if (after->next != nullptr) after->next->previous = script;
  after->next = script;
}

const LenString *script_name(const ScriptObject *script) {
  if (script == nullptr || script->file.base_name == nullptr) return empty_name;
  return script->file.base_name;
}

// Documents are searched only when no listed script with code matches. The linked flag is tested
// on the first match alone, so an unlinked match gives null even if a later one is linked.
void script_find_linked(const LenString *name, ScriptObject **out) {
  ScriptObject *found = nullptr;
  for (ScriptObject *s = script_list; s != nullptr && found == nullptr; s = s->next) {
    if (s->code_length > 0 && s->code != nullptr && names_equal_nocase(script_name(s), name)) {
      found = s;
    }
  }
  for (WorksheetDocument *d = doc_list; d != nullptr && found == nullptr; d = d->next) {
    ScriptObject *s = d->script;
    if (s != nullptr && s->code_length > 0 && s->code != nullptr &&
        names_equal_nocase(doc_name(d), name)) {
      found = s;
    }
  }
  *out = found != nullptr && (found->flags & SCRIPT_LINKED) ? found : nullptr;
}

// Listed scripts match by name or full path and need no code; then come editor titles, and last
// the linked scripts, which adds those held by documents.
ScriptObject *script_find_by_title(const LenString *name) {
  for (ScriptObject *s = script_list; s != nullptr; s = s->next) {
    if (names_equal_nocase(script_name(s), name) || names_equal_nocase(script_path(s), name)) {
      return s;
    }
  }
  WindowRecord *window = scriptwin_find_by_title(name, SCRIPTWIN_EITHER_TITLE);
  if (window != nullptr && scriptwin_script(window) != nullptr) return scriptwin_script(window);
  ScriptObject *linked;
  script_find_linked(name, &linked);
  return linked;
}
