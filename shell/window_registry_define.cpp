// Entering and leaving the registry: definition by a script,
// registration of a created window, removal of a destroyed one.
#include <initializer_list>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/zoom.h"
#include "script/debugger.h"
#include "script/script_events.h"
#include "sheet/document.h"
#include "shell/cursor.h"
#include "shell/window_manager.h"
#include "shell/window_registry_impl.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// Errors for a second definition, by the defined window's WindowType.
int already_defining_error(const WindowRecord *defined) {
  switch (defined->window_type) {
    case WINDOW_TYPE_DOC_DIALOG:
      return ERR_DOC_DIALOG_BEING_DEFINED;
    case WINDOW_TYPE_PALETTE:
      return ERR_PALETTE_BEING_DEFINED;
    default:
      return ERR_DIALOG_BEING_DEFINED;
  }
}

// The port holds its own copy of kind and type. Changing them through here keeps both copies
// equal.
void set_type(WindowRecord *window, int kind, int type) {
  window->kind = static_cast<int16_t>(kind);
  window->window_type = static_cast<int16_t>(type);
  window->port.window_kind = window->kind;
  window->port.window_type = window->window_type;
}

// Links a window ahead of its list: its next pointer is the head while
// the list does not hold it.
void link_ahead(WindowRecord *window) {
  // With a list A, B and a new window D, D leads to A and B while the head is still A. A search
  // that starts at D therefore covers D and the whole list, as by_dialog_name and in_main_list do.
  window->prev = nullptr;
  window->next = win_list_head(window->window_type);
}

void define_dialog(WindowRecord *window, int kind, int type) {
  if (window == nullptr) return;
  set_type(window, kind, type);
  link_ahead(window);
  // Assigned whole, so marks of an earlier definition such as WIN2_DEFINITION_CHANGED are dropped.
  // The scroll flags below are added to those already set.
  window->flags2 = WIN2_AT_DEFINITION;
  window->flags |= WIN_NO_HSCROLL | WIN_NO_VSCROLL | WIN_FLAG_1000;
  defining_window = window;
}

int define_palette(WindowRecord *window) {
  // Either of the two bits in the mask is enough to allow a palette.
  if ((script_run_state_word() & 0x0280) == 0) {
    report_error(ERR_PALETTE_OUTSIDE_DEBUGGER);
    return 0;
  }
  // Ending a definition gives the palette slot back to the first registered palette.
  if (window == nullptr) {
    palette_window = registry_lists.palettes;
    return 1;
  }
  set_type(window, WINDOW_KIND_PALETTE, WINDOW_TYPE_PALETTE);
  link_ahead(window);
  palette_window = window;
  window->flags2 = WIN2_AT_DEFINITION;
  // Under definition like any defined dialog, so that control statements
  // and the marks reach it until it opens.
  defining_window = window;
  return 1;
}

}  // namespace

// Starts a definition, or ends the one in progress when `window` is null. Returns 0 after
// reporting an error, and in that case the current window has not been changed.
int win_begin_define(WindowRecord *window, int kind) {
  if (script_modal_state()) {
    report_error(ERR_WINDOWS_LOCKED);
    return 0;
  }
  if (drawing_into_context()) {
    report_error(ERR_DRAWING_INTO_CONTEXT);
    return 0;
  }
  // One definition at a time. Beginning again with the same window is allowed.
  if (window != nullptr && defining_window != nullptr && defining_window != window) {
    report_error_named(defining_window->dialog_name, already_defining_error(defining_window));
    return 0;
  }
  // The link made by link_ahead is cut, so the abandoned window no longer leads into a list it was
  // not part of.
  if (window == nullptr && defining_window != nullptr) {
    defining_window->next = nullptr;
    defining_window = nullptr;
  }
  switch (kind) {
    case WINDOW_KIND_MODAL_DIALOG:
      define_dialog(window, kind, WINDOW_TYPE_MODAL);
      break;
    case WINDOW_KIND_MODELESS_DIALOG:
      define_dialog(window, kind, WINDOW_TYPE_MODELESS);
      break;
    case WINDOW_KIND_DOC_DIALOG:
    case WINDOW_KIND_DOC_DIALOG_ALT:
      define_dialog(window, kind, WINDOW_TYPE_DOC_DIALOG);
      break;
    case WINDOW_KIND_PALETTE:
      if (!define_palette(window)) return 0;
      break;
    // Main windows get a type and a link but do not become defining_window, so they do not block a
    // later dialog definition.
    default:
      if (window != nullptr) {
        set_type(window, kind, WINDOW_TYPE_MAIN);
        link_ahead(window);
      }
      break;
  }
  // Runs after the switch because representative() consults defining_window.
  win_set_current(WIN_REACTIVATE);
  return 1;
}

namespace {

// The script event kind run when a window has opened.
constexpr int kWindowOpenedEvent = 11;

// Runs the window-opened event and slot 14 with the window current;
// false when the event cancelled.
bool announce_opened(WindowRecord *window) {
  // The window is in no list at this point. REG_OPENING lets win_find_by_name and by_file_part
  // find it through current_window while its script runs.
  registry_flags |= REG_OPENING;
  current_window = window;
  bool cancelled = false;
  if (window->document != nullptr && window->document->script != nullptr) {
    script_fire_event(window->document->script, kWindowOpenedEvent, nullptr, window);
    // A result other than zero cancels the opening, and the window's own opened handler is then
    // skipped.
    cancelled = script_event_result() != 0;
  }
  if (!cancelled && window->handlers.opened != nullptr) window->handlers.opened(window);
  // Reached on success and on cancellation alike, so the opening state does not outlast this
  // function.
  current_window = nullptr;
  registry_flags &= static_cast<uint16_t>(~REG_OPENING);
  return !cancelled;
}

void insert_registered(WindowRecord *window) {
  switch (window->window_type) {
    case WINDOW_TYPE_DOC_DIALOG:
      // A hidden dialog does not take the head of the list, which remains with the dialog placed
      // before.
      if ((window->flags & WIN_HIDDEN) != 0) {
        reg_link_second(window);
      } else {
        reg_link_head(window);
      }
      if (defining_window == window) defining_window = nullptr;
      if ((window->flags & WIN_HIDDEN) == 0) win_place_document_dialog(window);
      return;
    case WINDOW_TYPE_MODAL:
      reg_link_head(window);
      registry_flags &= static_cast<uint16_t>(~REG_USER_RAISED);
      if (defining_window == window) defining_window = nullptr;
      return;
    case WINDOW_TYPE_PALETTE:
      reg_link_head(window);
      palette_window = window;
      debugger_state &= static_cast<uint16_t>(~0x0200);
      if (defining_window == window) defining_window = nullptr;
      break;
    default:
      // A main or modeless window does not displace the head yet. If it is shown,
      // win_bring_to_front in win_register moves it there; a hidden one stays behind.
      reg_link_second(window);
      if (window->window_type == WINDOW_TYPE_MODELESS && defining_window == window)
        defining_window = nullptr;
      reg_relink_defined_modeless();
      win_set_current(window);
      break;
  }
  // Sets the raise argument that bring_main_or_palette will pass: non-zero without a modal window,
  // 0 while one is open.
  if (registry_lists.modal == nullptr) {
    registry_flags |= REG_USER_RAISED;
  } else {
    registry_flags &= static_cast<uint16_t>(~REG_USER_RAISED);
  }
}

}  // namespace

// Deactivates the current window, announces the new one, links it, maps it and brings it to front
// if it is shown. Returns 0 when windows are locked, when a script is drawing into a context or
// when the opened event cancels.
int win_register(WindowRecord *window) {
  if (script_modal_state()) {
    report_error(ERR_REGISTER_LOCKED);
    return 0;
  }
  if (drawing_into_context()) {
    report_error(ERR_DRAWING_INTO_CONTEXT);
    return 0;
  }
  win_modal_count_adjust(1);
  win_set_current(nullptr);
  // Old marks must go: bring_modal returns at once for a window that already counts as selected,
  // and win_set_active_mark skips an unchanged mark.
  window->flags &= static_cast<uint16_t>(~(WIN_SELECTED | WIN_FOCUS_MARK));
  // Set before the event, so that the script can already act on the window. Selecting ignores
  // unrealized windows.
  window->flags |= WIN_REALIZED;
  if (!announce_opened(window)) {
    // Cancelled before it was linked or counted, so clearing the flag is enough to take the
    // registration back.
    window->flags &= static_cast<uint16_t>(~WIN_REALIZED);
    win_modal_count_adjust(0);
    return 0;
  }
  // Goes down again in win_remove, so it follows the number of registered windows and is not a
  // number that stays unique.
  window_serial++;
  insert_registered(window);
  window_toolkit_hooks.map(window, (window->flags & WIN_HIDDEN) == 0);
  if ((window->flags & WIN_HIDDEN) == 0) {
    if (dev_ops != nullptr && dev_ops->open_port != nullptr) dev_ops->open_port(&window->port);
    win_bring_to_front(window);
  }
  win_modal_count_adjust(0);
  return 1;
}

namespace {

// Palettes stay in front only while a shown palette remains; they come
// in front when no shown main-list window remains.
void settle_palettes_in_front() {
  auto any_shown = [](WindowRecord *w) {
    for (; w != nullptr; w = w->next)
      if ((w->flags & WIN_REALIZED) != 0 && (w->flags & WIN_HIDDEN) == 0) return true;
    return false;
  };
  if ((registry_flags & REG_PALETTES_IN_FRONT) != 0 && !any_shown(registry_lists.palettes))
    registry_flags &= static_cast<uint16_t>(~REG_PALETTES_IN_FRONT);
  if (registry_lists.palettes != nullptr && !any_shown(registry_lists.main))
    registry_flags |= REG_PALETTES_IN_FRONT;
}

void forget_last_slots(WindowRecord *window) {
  // Each kind listed must have a slot, since the result is used without a test. Clearing through
  // reg_set_last also informs the worksheet code.
  for (int kind : {0, 7, 9, 10, 11, 13, 15, 16}) {
    if (*reg_last_slot(kind) == window) reg_set_last(kind, nullptr);
  }
  // Relies on reg_unlink having run already; otherwise the head could be the window being removed.
  if (palette_window == window) palette_window = registry_lists.palettes;
}

}  // namespace

// Takes the window out of the lists and out of the shared pointers to it, then passes the
// activation on. The record itself is not freed here.
void win_remove(WindowRecord *window) {
  // A window still under definition is in no list and was not counted, so ending the definition is
  // all there is to undo.
  if (window == defining_window) {
    win_begin_define(nullptr, window->kind);
    return;
  }
  set_cursor_kind(CURSOR_BUSY);
  bool modal = window->window_type == WINDOW_TYPE_MODAL;
  // Has to happen while the window is still realized, because win_move_to_front ignores it
  // afterwards.
  win_deselect(window, modal ? 0 : 1);
  reg_unlink(window);
  reg_relink_defined_modeless();
  if (event_window == window) event_window = nullptr;
  if (focus_marked_window == window) focus_marked_window = nullptr;
  forget_last_slots(window);
  zoom_free_mappings(&window->port);
  window->flags &= static_cast<uint16_t>(~WIN_REALIZED);
  window_serial--;
  // Makes the removed window the old one for the win_set_current call below, so the activation
  // passes to a window of the same kind where there is one.
  if (!debugger_stepping()) current_window = window;
  settle_palettes_in_front();
  win_set_current(WIN_REACTIVATE);
  // While the debugger steps, win_set_current leaves current_window alone, and it could still
  // point to the removed window.
  if (current_window == window) current_window = nullptr;
  // The next document dialog is put in its place, a visible one if possible. The front main window
  // is not affected.
  if (window->window_type == WINDOW_TYPE_DOC_DIALOG) {
    WindowRecord *shown = win_first_visible_modeless();
    if (shown == nullptr) shown = registry_lists.doc_dialogs;
    if (shown != nullptr) win_place_document_dialog(shown);
    return;
  }
  // Decides how the next window comes forward: after a modal window the raise argument is 0 and it
  // stays current, after others it is non-zero.
  if (modal) {
    registry_flags &= static_cast<uint16_t>(~REG_USER_RAISED);
  } else {
    registry_flags |= REG_USER_RAISED;
  }
  WindowRecord *front =
      registry_lists.modal != nullptr ? registry_lists.modal : win_first_realized();
  if (front != nullptr) win_bring_to_front(front);
}
