// The registry's lists and the lookups over them.
#include "shell/window_registry.h"

#include "graphics/output_context.h"
#include "script/debugger.h"
#include "shell/window_registry_impl.h"

WindowRecord *current_window;
WindowRecord *palette_window;
WindowRecord *focus_marked_window;
WindowRecord *defining_window;
WindowRecord *event_window;
uint32_t window_serial;
// 0x24 sets REG_USER_RAISED and REG_EVENT_WINDOW_IN_FORCE, so palettes start behind the main list.
uint16_t registry_flags = REG_INITIAL;
int16_t modal_run_count;

RegistryLists registry_lists;

uint16_t script_run_state_word() { return debugger_state; }
// Either bit is enough here, while debugger_stepping needs both of its bits: a state of 0x0002
// makes this true and that false.
bool script_modal_state() { return (debugger_state & 0x2002) != 0; }
bool debugger_stepping() { return (debugger_state & 0x1002) == 0x1002; }
bool drawing_into_context() { return gfx_context_depth != 0; }

// Returns the slot, not the head, so the link functions can replace the head itself. Modeless
// dialogs (4) fall to the default and share the main list.
WindowRecord **reg_head_slot(int type) {
  switch (type) {
    case WINDOW_TYPE_MODAL:
      return &registry_lists.modal;
    case WINDOW_TYPE_DOC_DIALOG:
      return &registry_lists.doc_dialogs;
    case WINDOW_TYPE_PALETTE:
      return &registry_lists.palettes;
    default:
      return &registry_lists.main;
  }
}

WindowRecord *win_list_head(int type) { return *reg_head_slot(type); }

WindowRecord *reg_front_head() {
  return (registry_flags & REG_PALETTES_IN_FRONT) != 0 ? registry_lists.palettes
                                                       : registry_lists.main;
}

WindowRecord *reg_default_window() {
  return registry_lists.modal != nullptr ? registry_lists.modal : reg_front_head();
}

// Compares addresses only and never reads through `window`, so a pointer to a record that is gone
// can still be asked about.
bool reg_in_list(const WindowRecord *window, int type) {
  for (const WindowRecord *w = win_list_head(type); w != nullptr; w = w->next)
    if (w == window) return true;
  return false;
}

// The window must not be in the list already: linking the head a second time would make its `next`
// point to itself and walks would not end.
void reg_link_head(WindowRecord *window) {
  WindowRecord **head = reg_head_slot(window->window_type);
  window->prev = nullptr;
  window->next = *head;
  if (*head != nullptr) (*head)->prev = window;
  *head = window;
}

// Puts the window just behind the front one, which keeps its place; in an empty list it becomes
// the head.
void reg_link_second(WindowRecord *window) {
  WindowRecord *head = win_list_head(window->window_type);
  if (head == nullptr) {
    reg_link_head(window);
    return;
  }
  window->prev = head;
  window->next = head->next;
  if (head->next != nullptr) head->next->prev = window;
  head->next = window;
}

// `window_type` must still be the one the window was linked under, since it picks the head to
// correct. Neighbours change only if they point back at the window, so a record that merely points
// into a list leaves that list intact.
void reg_unlink(WindowRecord *window) {
  WindowRecord **head = reg_head_slot(window->window_type);
  if (*head == window) *head = window->next;
  if (window->prev != nullptr && window->prev->next == window) window->prev->next = window->next;
  if (window->next != nullptr && window->next->prev == window) window->next->prev = window->prev;
  window->next = window->prev = nullptr;
}

// One-way link: a walk starting at the window under definition runs on into the main list, but the
// list does not lead back to it. It has to be renewed when the main head changes.
void reg_relink_defined_modeless() {
  if (defining_window != nullptr && defining_window->window_type == WINDOW_TYPE_MODELESS)
    defining_window->next = registry_lists.main;
}

namespace {

// Tests `w` itself first, so a caller looking for a later match passes `next`.
WindowRecord *first_of_kind_from(WindowRecord *w, int kind) {
  while (w != nullptr && w->kind != kind) w = w->next;
  return w;
}

WindowRecord *defining_if_type(int a, int b) {
  if (defining_window == nullptr) return nullptr;
  int type = defining_window->window_type;
  return type == a || type == b ? defining_window : nullptr;
}

}  // namespace

// The window under definition wins over listed ones when its kind matches, even before it is
// registered.
WindowRecord *first_window_of_kind(int kind) {
  if (defining_window != nullptr && defining_window->kind == kind) return defining_window;
  switch (kind) {
    case WINDOW_KIND_MODAL_DIALOG:
      return registry_lists.modal;
    case WINDOW_KIND_DOC_DIALOG:
    case WINDOW_KIND_DOC_DIALOG_ALT:
      return first_of_kind_from(registry_lists.doc_dialogs, kind);
    case WINDOW_KIND_PALETTE:
      return registry_lists.palettes;
    case WIN_SELECT_DEFINING:
      return defining_window;
    // Dialogs are sought in order: the one being defined, the front modal, then the first modeless
    // one in the main list.
    case WIN_SELECT_DIALOG: {
      WindowRecord *w = defining_if_type(WINDOW_TYPE_MODAL, WINDOW_TYPE_MODELESS);
      if (w == nullptr) w = registry_lists.modal;
      if (w == nullptr) w = first_of_kind_from(registry_lists.main, WINDOW_KIND_MODELESS_DIALOG);
      return w;
    }
    case WIN_SELECT_DOC_DIALOG: {
      WindowRecord *w = defining_if_type(WINDOW_TYPE_DOC_DIALOG, WINDOW_TYPE_DOC_DIALOG);
      return w != nullptr ? w : registry_lists.doc_dialogs;
    }
    default:
      return first_of_kind_from(registry_lists.main, kind);
  }
}

WindowRecord *next_window_of_kind(WindowRecord *window) {
  if (window == nullptr) return reg_default_window();
  WindowRecord *w = first_of_kind_from(window->next, window->kind);
  // Modal dialogs come first, so when they run out the walk crosses to the modeless dialogs, which
  // then follow one another by their own kind.
  if (w == nullptr && window->window_type == WINDOW_TYPE_MODAL)
    w = first_of_kind_from(registry_lists.main, WINDOW_KIND_MODELESS_DIALOG);
  return w;
}

WindowRecord *first_window_showing(const WorksheetDocument *document) {
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    if (w->document == document) return w;
  }
  return nullptr;
}

bool is_window_of_kind(const WindowRecord *window, int kind) {
  // Membership is tested first, so `kind` is not read from a record that is neither listed nor
  // under definition.
  return is_window_of_type(window, -1) && (kind == -1 || window->kind == kind);
}

// With all three lists filled, the order is modal, palettes, main when REG_PALETTES_IN_FRONT is
// set, and modal, main, palettes otherwise. Document dialogs are walked only among themselves.
WindowRecord *next_window(WindowRecord *window) {
  if (window == nullptr) return reg_default_window();
  if (window->next != nullptr) return window->next;
  bool palettes_front = (registry_flags & REG_PALETTES_IN_FRONT) != 0;
  switch (window->window_type) {
    case WINDOW_TYPE_MODAL:
      return reg_front_head();
    case WINDOW_TYPE_PALETTE:
      return palettes_front ? registry_lists.main : nullptr;
    case WINDOW_TYPE_DOC_DIALOG:
      return nullptr;
    default:
      return palettes_front ? nullptr : registry_lists.palettes;
  }
}

WindowRecord *win_find_by_type(int type) {
  if (type == -1) return defining_window != nullptr ? defining_window : reg_default_window();
  if (defining_window != nullptr && defining_window->window_type == type) return defining_window;
  // The type is checked again because lists are shared: a search for a main window (0) must pass
  // over modeless dialogs (4).
  for (WindowRecord *w = win_list_head(type); w != nullptr; w = w->next)
    if (w->window_type == type) return w;
  return nullptr;
}

bool is_window_of_type(const WindowRecord *window, int type) {
  if (window == nullptr) return false;
  // A window under definition may not be linked yet, so it is accepted without a list search.
  if (window == defining_window) {
    int t = window->window_type;
    return type == -1 || t == type ||
           (type == -2 && (t == WINDOW_TYPE_MODAL || t == WINDOW_TYPE_MODELESS));
  }
  static const int kLists[] = {WINDOW_TYPE_MAIN, WINDOW_TYPE_MODAL, WINDOW_TYPE_DOC_DIALOG,
                               WINDOW_TYPE_PALETTE};
  // WINDOW_TYPE_MODELESS needs no entry, as its windows are found in the main list.
  for (int list : kLists) {
    if (!reg_in_list(window, list)) continue;
    int t = window->window_type;
    if (type == -1) return true;
    if (type == -2) return t == WINDOW_TYPE_MODAL || t == WINDOW_TYPE_MODELESS;
    return t == type;
  }
  return false;
}

// Searches the front list of main and palettes, then the other; modal and document dialogs are not
// considered.
WindowRecord *win_first_realized() {
  auto first_shown = [](WindowRecord *w) {
    while (w != nullptr && ((w->flags & WIN_REALIZED) == 0 || (w->flags & WIN_HIDDEN) != 0))
      w = w->next;
    return w;
  };
  bool palettes_front = (registry_flags & REG_PALETTES_IN_FRONT) != 0;
  WindowRecord *w = first_shown(palettes_front ? registry_lists.palettes : registry_lists.main);
  if (w == nullptr) w = first_shown(palettes_front ? registry_lists.main : registry_lists.palettes);
  return w;
}

WindowRecord *win_first_modal() { return registry_lists.modal; }

// Walks the document dialogs, not the modeless ones in the main list, and tests only WIN_HIDDEN,
// so the result may be unrealized.
WindowRecord *win_first_visible_modeless() {
  WindowRecord *w = registry_lists.doc_dialogs;
  while (w != nullptr && (w->flags & WIN_HIDDEN) != 0) w = w->next;
  return w;
}

bool win_modal_active() { return defining_window != nullptr || modal_run_count != 0; }

// A surplus decrease is ignored, so the count stays at 0 instead of going negative. The result is
// the flag passed in, not the count.
int win_modal_count_adjust(int flag) {
  if (flag != 0) {
    modal_run_count++;
  } else if (modal_run_count > 0) {
    modal_run_count--;
  }
  return flag;
}

WindowRecord *win_remembered() { return focus_marked_window; }
bool win_titles_show_paths() { return (registry_flags & REG_TITLES_SHOW_PATHS) != 0; }

// Reads `kind` at once, so the window must not be null, unlike in is_window_of_kind.
bool win_is_document_kind(const WindowRecord *window) {
  switch (window->kind) {
    case 0:
    case 7:
    case 9:
    case 10:
    case 13:
    case 15:
    case 16:
      return true;
    default:
      return false;
  }
}

WindowRecord *win_next(const WindowRecord *window) {
  // The cast only fits the signature: next_window does not write to the record. Null starts the
  // walk at the default window.
  return next_window(const_cast<WindowRecord *>(window));
}
int win_kind(const WindowRecord *window) { return window->kind; }
WorksheetDocument *win_document(const WindowRecord *window) { return window->document; }
Port *win_port(WindowRecord *window) { return &window->port; }
