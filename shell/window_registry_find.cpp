// Which window a command means: find_window by kind or selector, and
// win_find_by_name.
#include <initializer_list>

#include "foundation/stream.h"
#include "shell/window_registry_impl.h"

namespace {

// The window of the current port while a script draws into a context.
WindowRecord *context_window() {
  // Null outside such drawing, even if a port is set, so callers can try it without a test of
  // their own.
  if (!drawing_into_context() || current_port == nullptr) return nullptr;
  return current_port->owner;
}

bool is_doc_group(const WindowRecord *w) {
  return w != nullptr && (w->kind == 9 || w->kind == 10 || w->kind == 15);
}

// Accepts null, so global pointers can be passed as they are. Callers interested in one type give
// it twice.
bool type_is(const WindowRecord *w, int a, int b) {
  return w != nullptr && (w->window_type == a || w->window_type == b);
}

// Selectors -9, -4 and -1 begin alike: the palette slot while the
// debugger steps, else the current window, else the context's window.
WindowRecord *stepping_current_or_context() {
  // Returned even when null: during stepping current_window is not consulted, and the caller's own
  // fallbacks apply.
  if (debugger_stepping()) return palette_window;
  if (current_window != nullptr) return current_window;
  return context_window();
}

WindowRecord *front_document() {
  if (current_window != nullptr && win_is_document_kind(current_window)) return current_window;
  WindowRecord *port = context_window();
  if (port != nullptr && win_is_document_kind(port)) return port;
  // The last resort is the first document in list order that is not hidden.
  for (WindowRecord *w = registry_lists.main; w != nullptr; w = w->next)
    if ((w->flags & WIN_HIDDEN) == 0 && win_is_document_kind(w)) return w;
  return nullptr;
}

WindowRecord *doc_group() {
  // A current window outside the group ends the search with null, and so does a context window
  // below. The list is searched only when neither applies, and hidden windows count there.
  if (current_window != nullptr) return is_doc_group(current_window) ? current_window : nullptr;
  if (drawing_into_context()) {
    WindowRecord *port = context_window();
    return is_doc_group(port) ? port : nullptr;
  }
  for (WindowRecord *w = registry_lists.main; w != nullptr; w = w->next)
    if (is_doc_group(w)) return w;
  return nullptr;
}

// The current window, else the context's, else the one under definition,
// when of one of two WindowTypes.
WindowRecord *current_of_type(int a, int b) {
  for (WindowRecord *w : {current_window, context_window(), defining_window})
    if (type_is(w, a, b)) return w;
  return nullptr;
}

// Resolves a selector once find_window has found no direct match. Several selectors share their
// first steps and differ in the fallbacks, so a change to stepping_current_or_context reaches all
// of them.
WindowRecord *by_selector(int selector) {
  switch (selector) {
    case WIN_SELECT_FRONT_DOCUMENT:
      return front_document();
    // Includes the window under definition, so that commands reach a dialog before it is
    // registered. WIN_SELECT_ACTIVE leaves that step out.
    case WIN_SELECT_COMMAND_TARGET: {
      WindowRecord *w = stepping_current_or_context();
      if (w == nullptr) w = defining_window;
      return w != nullptr ? w : reg_default_window();
    }
    case WIN_SELECT_DEFINING:
      return defining_window;
    case WIN_SELECT_DOC_GROUP:
      return doc_group();
    // A modal dialog in the list is preferred to a modeless one, unless one of the two types is
    // current, in the context or being defined.
    case WIN_SELECT_DIALOG: {
      WindowRecord *w = current_of_type(WINDOW_TYPE_MODAL, WINDOW_TYPE_MODELESS);
      if (w == nullptr) w = registry_lists.modal;
      if (w == nullptr) w = first_window_of_kind(WINDOW_KIND_MODELESS_DIALOG);
      return w;
    }
    case WIN_SELECT_DOC_DIALOG: {
      WindowRecord *w = current_of_type(WINDOW_TYPE_DOC_DIALOG, WINDOW_TYPE_DOC_DIALOG);
      return w != nullptr ? w : registry_lists.doc_dialogs;
    }
    case WIN_SELECT_EVENT_DIALOG: {
      WindowRecord *w = stepping_current_or_context();
      if (w == nullptr) w = defining_window;
      // The event window counts only while win_set_event_window has put it in force, and only if
      // it is a document dialog. WIN_SELECT_EVENT_TARGET returns it without either condition.
      if (w == nullptr && (registry_flags & REG_EVENT_WINDOW_IN_FORCE) != 0 &&
          type_is(event_window, WINDOW_TYPE_DOC_DIALOG, WINDOW_TYPE_DOC_DIALOG))
        w = event_window;
      return w != nullptr ? w : reg_default_window();
    }
    case WIN_SELECT_EVENT_TARGET:
      return event_window;
    case WIN_SELECT_CURRENT:
      return current_window;
    case WIN_SELECT_ACTIVE: {
      WindowRecord *w = stepping_current_or_context();
      return w != nullptr ? w : reg_default_window();
    }
    // Everything else is taken as a kind number, and the first window of that kind answers.
    default:
      return first_window_of_kind(selector);
  }
}

}  // namespace

WindowRecord *find_window(int selector) {
  // The current window beats the slot, so a command run by the second of two windows of one kind
  // reaches that window and not the one remembered.
  if (current_window != nullptr && current_window->kind == selector) return current_window;
  WindowRecord *port = context_window();
  if (port != nullptr && port->kind == selector) return port;
  if (selector >= 0) {
    WindowRecord **slot = reg_last_slot(selector);
    // An empty slot gives null without a search of the lists. For kind 9 the slot is the whole
    // answer, while a kind without a slot goes on to by_selector.
    if (slot != nullptr) return *slot;
  }
  return by_selector(selector);
}

namespace {

// Only the first string may be null, because a window can lack a name, a path or a dialog name.
bool same_name(const LenString *a, const LenString *b) {
  return a != nullptr && pstr_compare_nocase(a, b) == 0;
}

bool names_document(const WindowRecord *w, const LenString *name) {
  return same_name(w->name, name) || same_name(w->path, name);
}

// The dialog names of a list, from the window under definition when it
// belongs to that list.
WindowRecord *by_dialog_name(WindowRecord *head, int type, const LenString *name) {
  // The window under definition links to the head of its list, so starting there covers both. If
  // it has another type, the search starts at the head.
  WindowRecord *start = type_is(defining_window, type, type) ? defining_window : head;
  // The window being printed is passed over, so a name shared with another dialog finds that other
  // one.
  for (WindowRecord *w = start; w != nullptr; w = w->next)
    if (w != window_being_printed && same_name(w->dialog_name, name)) return w;
  return nullptr;
}

WindowRecord *in_main_list(const LenString *name) {
  WindowRecord *start = registry_lists.main;
  // Modeless dialogs and documents share the main list, so either may be the window under
  // definition to start from.
  if (defining_window != nullptr && (defining_window->window_type == WINDOW_TYPE_MODELESS ||
                                     win_is_document_kind(defining_window)))
    start = defining_window;
  for (WindowRecord *w = start; w != nullptr; w = w->next) {
    // A modeless dialog is tried by its dialog name first, and then like the others by name and
    // path.
    if (w->window_type == WINDOW_TYPE_MODELESS && same_name(w->dialog_name, name)) return w;
    if (names_document(w, name)) return w;
  }
  return nullptr;
}

// Ignores the folder: a name made of a folder, "report" and ".ext" is compared as "report.ext"
// with the window names. Paths are not compared, so of two files with the same name the first in
// the list wins.
WindowRecord *by_file_part(const LenString *name) {
  LenString file[PSTR_MAX_LEN + 2];
  LenString extension[PSTR_MAX_LEN + 2];
  if (!path_split(name, nullptr, file, extension)) return nullptr;
  pstr_append(file, extension);
  // A window that is just opening is not in the list yet, so it is tested separately and before
  // the others.
  bool opening = (registry_flags & REG_OPENING) != 0;
  if (opening && current_window != nullptr && same_name(current_window->name, file))
    return current_window;
  for (WindowRecord *w = registry_lists.main; w != nullptr; w = w->next)
    if (same_name(w->name, file)) return w;
  return nullptr;
}

}  // namespace

WindowRecord *window_being_printed;

// The first match wins, in the order modal dialogs, the window being opened, the main list, file
// names without folder, palettes, document dialogs. Null means that no window matched.
WindowRecord *win_find_by_name(const LenString *name) {
  WindowRecord *w = by_dialog_name(registry_lists.modal, WINDOW_TYPE_MODAL, name);
  if (w == nullptr && (registry_flags & REG_OPENING) != 0 && current_window != nullptr &&
      names_document(current_window, name))
    w = current_window;
  if (w == nullptr) w = in_main_list(name);
  // Tried after the full comparison, so an exact name or path beats a mere match of the file name.
  if (w == nullptr) w = by_file_part(name);
  if (w == nullptr) w = by_dialog_name(registry_lists.palettes, WINDOW_TYPE_PALETTE, name);
  if (w == nullptr) w = by_dialog_name(registry_lists.doc_dialogs, WINDOW_TYPE_DOC_DIALOG, name);
  return w;
}
