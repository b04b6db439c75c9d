// Activation, selection and showing: which window is current, which is in
// front, and the marks and menus that follow them.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/product_record.h"
#include "foundation/script_quote.h"
#include "graphics/port.h"
#include "script/menu_bar.h"
#include "script/recorder.h"
#include "script/script_call.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_manager.h"
#include "shell/window_options.h"
#include "shell/window_registry_impl.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// The last window of each single-instance kind.
WindowRecord *last_of_kind[8];
// Parallel to last_of_kind: kind 9 stands at index 2, so its window is last_of_kind[2].
// forget_last_slots lists the same eight kinds and uses each slot without a null test, so a kind
// taken out here has to go there too.
constexpr int kSlotKinds[8] = {0, 7, 9, 10, 11, 13, 15, 16};

void clear_flag(WindowRecord *window, uint16_t bits) {
  window->flags = static_cast<uint16_t>(window->flags & ~bits);
}

bool is_dialog_kind(int kind) {
  return kind == WINDOW_KIND_MODAL_DIALOG || kind == WINDOW_KIND_DOC_DIALOG ||
         kind == WINDOW_KIND_MODELESS_DIALOG || kind == WINDOW_KIND_DOC_DIALOG_ALT;
}

// A window without an activate handler borrows the other window's, and that handler still receives
// `window` as its argument. A null window is skipped, so callers pass what they found without
// testing it.
void call_activate(WindowRecord *window, WindowRecord *other, int on) {
  if (window == nullptr) return;
  auto *fn = window->handlers.activate;
  if (fn == nullptr && other != nullptr) fn = other->handlers.activate;
  if (fn != nullptr) fn(window, on);
}

// The window that represents `old`'s kind after a change (step 4).
WindowRecord *representative(WindowRecord *old) {
  // With no old window the first registered one sets the kind. If there is none either, the kind
  // is -1, which has no slot, so reg_set_last does nothing.
  WindowRecord *n = old != nullptr ? first_window_of_kind(old->kind) : next_window(nullptr);
  int kind = old != nullptr ? old->kind : (n != nullptr ? n->kind : -1);
  if (kind == WINDOW_KIND_PALETTE) {
    // A palette under definition is not in the palette list yet, so it has to be preferred here by
    // name.
    palette_window = defining_window != nullptr && defining_window->kind == WINDOW_KIND_PALETTE
                         ? defining_window
                         : n;
  } else {
    reg_set_last(kind, n);
  }
  if (is_dialog_kind(kind)) {
    // For dialogs the kind does not decide. The order is the window under definition, the first
    // modal, the first modeless dialog, then the first palette.
    n = defining_window != nullptr ? defining_window : registry_lists.modal;
    if (n == nullptr) n = first_window_of_kind(WINDOW_KIND_MODELESS_DIALOG);
    if (n == nullptr) n = first_window_of_kind(WINDOW_KIND_PALETTE);
  }
  return n;
}

// Palettes are remembered in palette_window instead of a slot. For other kinds without a slot the
// call has no effect.
void remember_as_last(WindowRecord *window) {
  if (window->kind == WINDOW_KIND_PALETTE) {
    palette_window = window;
  } else {
    reg_set_last(window->kind, window);
  }
}

}  // namespace

// The command of message 1254 with the name as a script string literal,
// so a quote in the name cannot end the text or start another statement.
int win_format_activation(const WindowRecord *window, char *out, size_t size) {
  static const LenString kEmpty[1] = {0};
  LenString literal[PSTR_MAX_LEN + 2];
  // A name that cannot be quoted gives 0 with `out` untouched, and record_activation then appends
  // nothing.
  if (!script_quote_pstr(window->name != nullptr ? window->name : kEmpty, literal)) return 0;
  char text[PSTR_MAX_LEN + 2];
  format_text(out, size, "%s %s\r", msg_cstr(MSG_ACTIVATE_COMMAND), pstr_to_c_buf(literal, text));
  return 1;
}

// Null means that the kind has no slot, which differs from a slot that is empty. find_window and
// win_set_current both depend on that difference.
WindowRecord **reg_last_slot(int kind) {
  for (int i = 0; i < 8; i++)
    if (kSlotKinds[i] == kind) return &last_of_kind[i];
  return nullptr;
}

// A null window empties the slot. For the worksheet kind the null is passed on as well, so the
// sheet code does not keep a window that has gone.
void reg_set_last(int kind, WindowRecord *window) {
  WindowRecord **slot = reg_last_slot(kind);
  if (slot == nullptr) return;
  *slot = window;
  if (kind == WINDOW_KIND_WORKSHEET) sheetwin_make_front(window);
}

WindowRecord *win_last_of_kind(int kind) {
  if (kind == WINDOW_KIND_PALETTE) return palette_window;
  WindowRecord **slot = reg_last_slot(kind);
  return slot != nullptr ? *slot : nullptr;
}

// Works in two halves: the old window is switched off and the representative of its kind on, then
// the new window takes over from the last one of its own kind. Null and WIN_REACTIVATE stop after
// the first half. They differ when nothing is current: null returns at once, while WIN_REACTIVATE
// still activates a representative.
void win_set_current(WindowRecord *window) {
  // WIN_REACTIVATE is a marker and not a record, so each read of a field of `window` below has to
  // stay behind this test.
  bool reactivate = window == nullptr || window == WIN_REACTIVATE;
  // A selection a script set aside comes back before any window is current.
  if (reactivate) restore_all_saved_selections();
  bool stepping = debugger_stepping();
  // While the debugger steps, a null request ends here and changes no window.
  if (stepping && (reactivate || window->kind == WINDOW_KIND_PALETTE)) {
    if (window == nullptr) return;
  }
  // During stepping palette_window plays the part of the current window. current_window itself is
  // left as it was, here and in the two assignments below.
  WindowRecord *old = stepping ? palette_window : current_window;
  if (window == old) return;
  if (!reactivate && old != nullptr && old->window_type == WINDOW_TYPE_DOC_DIALOG &&
      window->window_type != WINDOW_TYPE_DOC_DIALOG)
    old = nullptr;  // a document dialog stays active
  if (old != nullptr || window == WIN_REACTIVATE) {
    // WIN_REACTIVATE with no window registered: there is nobody to activate, so both pointers are
    // cleared.
    if (old == nullptr && next_window(nullptr) == nullptr) {
      current_window = nullptr;
      palette_window = nullptr;
      return;
    }
    // Runs before the handlers because it also updates the slot or palette_window, which a handler
    // may ask for through win_last_of_kind.
    WindowRecord *n = representative(old);
    call_activate(old, n, 0);
    call_activate(n, old, 1);
    if (defining_window != nullptr && defining_window != n && !stepping)
      defining_window->flags2 |= WIN2_DEFINITION_CHANGED;
  }
  if (!stepping) current_window = nullptr;
  if (reactivate) return;
  // The window of its kind that was last active: its slot, or for kinds
  // without one the first of the kind.
  WindowRecord *previous = win_last_of_kind(window->kind);
  // The slot must be read before remember_as_last overwrites it. If it holds A and B becomes
  // current, A is picked up as previous, the slot changes to B, then A is called with 0 and B with
  // 1. A kind with an empty slot gets no previous window.
  if (previous == nullptr && reg_last_slot(window->kind) == nullptr &&
      window->kind != WINDOW_KIND_PALETTE)
    previous = first_window_of_kind(window->kind);
  if (!is_dialog_kind(window->kind)) remember_as_last(window);
  if (!stepping) current_window = window;
  if (previous != window) call_activate(previous, window, 0);
  call_activate(window, previous, 1);
}

// The standard way to select or deselect. With select 0 the list order stays and the mark is
// removed. Hidden or unrealized windows are ignored, so callers must deselect a window before they
// hide it or clear WIN_REALIZED.
void win_move_to_front(WindowRecord *window, int select, int raise) {
  if ((window->flags & WIN_HIDDEN) != 0 || (window->flags & WIN_REALIZED) == 0) return;
  // Paired with the call with 0 at the end. An early return added between the two would leave the
  // count raised.
  win_modal_count_adjust(1);
  bool doc_dialog = window->window_type == WINDOW_TYPE_DOC_DIALOG;
  bool palette = window->window_type == WINDOW_TYPE_PALETTE;
  // A window under definition is not in its list, so it is not relinked.
  if (select != 0 && reg_in_list(window, window->window_type)) {
    reg_unlink(window);
    reg_link_head(window);
    reg_relink_defined_modeless();
  }
  bool locked = script_modal_state() && !palette;
  // Document dialogs do not carry WIN_SELECTED, so win_deselect returns at once for them.
  if (doc_dialog) {
    clear_flag(window, WIN_SELECTED);
  } else if (!locked) {
    // Selecting a palette puts palettes in front and deselecting it withdraws them. Selecting a
    // main or modeless window also withdraws them, while a modal window leaves the flag alone.
    if (palette) {
      if (select != 0) {
        registry_flags |= REG_PALETTES_IN_FRONT;
      } else {
        registry_flags &= static_cast<uint16_t>(~REG_PALETTES_IN_FRONT);
      }
    } else if (select != 0 && window->window_type != WINDOW_TYPE_MODAL) {
      registry_flags &= static_cast<uint16_t>(~REG_PALETTES_IN_FRONT);
    }
    if (select != 0) {
      window->flags |= WIN_SELECTED;
    } else {
      clear_flag(window, WIN_SELECTED);
    }
    // Has to follow the flag changes above, since the order in which it scans the lists depends on
    // REG_PALETTES_IN_FRONT.
    win_update_menus(0);
  }
  if (raise != 0) win_raise(window);
  device_set_port(window);
  if (!locked && (!doc_dialog || (script_modal_state() && palette))) {
    win_set_current(window);
    // After a select with raise, the activation handlers have run but no window stays current.
    // With raise 0 the window remains current.
    if (select != 0 && raise != 0 && !script_modal_state()) current_window = nullptr;
  }
  win_modal_count_adjust(0);
}

namespace {

// A window's own select handler replaces win_move_to_front, except in the script modal state, when
// the standard routine is used.
void select_through_slot(WindowRecord *window, int select, int raise) {
  if (window->handlers.select != nullptr && !script_modal_state()) {
    window->handlers.select(window, select, raise);
  } else {
    win_move_to_front(window, select, raise);
  }
}

// Appends the activation to the recording.
void record_activation(const WindowRecord *window) {
  if (window->window_type == WINDOW_TYPE_DOC_DIALOG || !win_records_actions(window)) return;
  char line[600];
  if (win_format_activation(window, line, sizeof line)) recorder_append(line, 0);
}

void bring_modal(WindowRecord *window) {
  if ((window->flags & WIN_SELECTED) != 0) return;
  // The window that loses the selection is the next modal in the list, or the front window when
  // this is the last one.
  WindowRecord *below = window->next != nullptr ? window->next : reg_front_head();
  // Deselecting comes first because win_deselect ends with win_set_current(nullptr), which would
  // drop the new window if it ran afterwards.
  if (below != nullptr) win_deselect(below, 0);
  select_through_slot(window, 1, 0);
  win_raise(window);
  registry_flags &= static_cast<uint16_t>(~REG_USER_RAISED);
  win_set_active_mark(window, 1);
}

void bring_main_or_palette(WindowRecord *window) {
  // Behind an open modal window the request only moves the window to the head of its list, without
  // selecting or raising it.
  if (registry_lists.modal != nullptr) {
    reg_unlink(window);
    reg_link_head(window);
    reg_relink_defined_modeless();
    win_update_menus(0);
    return;
  }
  WindowRecord *front = reg_front_head();
  if (front != window || (window->flags & WIN_SELECTED) == 0) {
    if (front != nullptr && front != window) win_deselect(front, 0);
    // The flag doubles as the raise argument. After a modal window was removed it is 0, so
    // win_move_to_front leaves the window current; in ordinary use it is set, and current_window
    // ends up null.
    select_through_slot(window, 1, registry_flags & REG_USER_RAISED);
    win_raise(window);
  }
  registry_flags |= REG_USER_RAISED;
  win_set_active_mark(window, 1);
}

void mark_first_worksheet_type() {
  for (WindowRecord *w = registry_lists.main; w != nullptr; w = w->next) {
    // The main list also holds modeless dialogs, so the type is tested. If no window qualifies,
    // the focus mark stays where it was.
    if (w->window_type == WINDOW_TYPE_MAIN && (w->flags & WIN_REALIZED) != 0 &&
        (w->flags & WIN_HIDDEN) == 0) {
      win_mark_focus(w);
      return;
    }
  }
}

}  // namespace

// Dispatches by window type and then refreshes the focus mark and the recording. For a window the
// result is whether it now carries WIN_SELECTED, so a main window requested behind a modal one
// gives false unless it was already selected.
bool win_bring_to_front(WindowRecord *window) {
  if (script_modal_state()) {
    // In the script modal state palettes can still be raised, and null lets win_raise_palettes
    // choose. Other windows are refused with an error.
    if (window == nullptr || window->window_type == WINDOW_TYPE_PALETTE) {
      win_raise_palettes(window, 1);
      return true;
    }
    report_error(ERR_FRONT_LOCKED);
    return false;
  }
  win_modal_count_adjust(1);
  bool shown =
      window != nullptr && (window->flags & WIN_HIDDEN) == 0 && (window->flags & WIN_REALIZED) != 0;
  if (shown) {
    switch (window->window_type) {
      case WINDOW_TYPE_MODAL:
        bring_modal(window);
        break;
      case WINDOW_TYPE_DOC_DIALOG:
        if (registry_lists.modal == nullptr) {
          win_move_to_front(window, 1, 0);
          win_raise(window);
          win_set_active_mark(window, 0);
        }
        break;
      default:
        bring_main_or_palette(window);
        break;
    }
  } else if (window == nullptr && registry_lists.modal == nullptr &&
             win_first_realized() == nullptr) {
    // With nothing realized, flag 1 updates the document dialogs and leaves the menu bar
    // untouched.
    win_update_menus(1);
  }
  mark_first_worksheet_type();
  // Recorded after the selection because win_records_actions accepts only the window that is then
  // in front.
  if (window != nullptr && is_window_of_type(window, -1)) record_activation(window);
  win_modal_count_adjust(0);
  return window == nullptr || (window->flags & WIN_SELECTED) != 0;
}

void win_raise_palettes(WindowRecord *window, int flag) {
  // Null asks for a choice: the first palette if `flag` is set and there is one, else the default
  // window. REG_PALETTES_IN_FRONT follows that choice.
  if (window == nullptr) {
    if (flag != 0 && registry_lists.palettes != nullptr) {
      registry_flags |= REG_PALETTES_IN_FRONT;
      window = registry_lists.palettes;
    } else {
      registry_flags &= static_cast<uint16_t>(~REG_PALETTES_IN_FRONT);
      window = reg_default_window();
    }
    palette_window = registry_lists.palettes;
  }
  if (window == nullptr || (window->flags & WIN_HIDDEN) != 0 || (window->flags & WIN_REALIZED) == 0)
    return;
  WindowRecord *front =
      (script_run_state_word() & 0x2000) != 0 ? registry_lists.palettes : reg_default_window();
  if (front == window && (window->flags & WIN_SELECTED) != 0) return;
  if (front != nullptr && front != window) {
    // A palette loses its selection through win_deselect, which honours its own select handler.
    // Other windows go straight to the standard routine.
    if (front->window_type == WINDOW_TYPE_PALETTE) {
      win_deselect(front, 0);
      win_set_active_mark(front, 0);
    } else {
      win_move_to_front(front, 0, 0);
    }
  }
  if (window->kind == WINDOW_KIND_PALETTE && window->handlers.select != nullptr) {
    window->handlers.select(window, 1, 1);
  } else {
    win_move_to_front(window, 1, 0);
  }
  win_raise(window);
  win_set_active_mark(window, 1);
}

void win_show(WindowRecord *window, int show) {
  if (show != 0) {
    clear_flag(window, WIN_HIDDEN);
    // An unrealized window just loses its hidden flag. win_register maps it later.
    if ((window->flags & WIN_REALIZED) == 0) return;
    // REG_ARRANGING makes win_records_actions answer false, so activations caused by the mapping
    // are not recorded as the user's.
    registry_flags |= REG_ARRANGING;
    window_toolkit_hooks.map(window, 1);
    registry_flags &= static_cast<uint16_t>(~REG_ARRANGING);
    WindowRecord *front =
        window->window_type == WINDOW_TYPE_DOC_DIALOG
            ? win_first_visible_modeless()
            : (registry_lists.modal != nullptr ? registry_lists.modal : win_first_realized());
    // A window shown behind another one does not take the selection.
    if (front == nullptr || front == window) win_bring_to_front(window);
    return;
  }
  // Must come before WIN_HIDDEN is set: win_move_to_front ignores hidden windows, so the selection
  // could no longer be taken away.
  win_activate_next_visible(window);
  if (focus_marked_window == window) focus_marked_window = nullptr;
  window->flags |= WIN_HIDDEN;
  if ((window->flags & WIN_REALIZED) != 0) window_toolkit_hooks.map(window, 0);
  win_update_menus(0);
}

// Returns the former state of the in-force bit as 1 or 0. In the script modal state nothing
// changes. A null window empties event_window and sets the bit whatever `flag` says.
int win_set_event_window(WindowRecord *window, int flag) {
  int previous = (registry_flags & REG_EVENT_WINDOW_IN_FORCE) != 0 ? 1 : 0;
  if (script_modal_state()) return previous;
  event_window = window != nullptr && is_window_of_type(window, -1) ? window : nullptr;
  if (window == nullptr) flag = 1;
  if (flag != 0) {
    registry_flags |= REG_EVENT_WINDOW_IN_FORCE;
  } else {
    registry_flags &= static_cast<uint16_t>(~REG_EVENT_WINDOW_IN_FORCE);
  }
  return previous;
}

namespace {

void activate_next(WindowRecord *window, bool prefer_documents) {
  // Only the head of a list hands on its activation. Closing or hiding a window further back
  // leaves the front alone.
  if (win_list_head(window->window_type) != window) return;
  WindowRecord *shown = nullptr;
  WindowRecord *not_hidden = nullptr;
  for (WindowRecord *w = next_window(window); w != nullptr && w != window; w = next_window(w)) {
    if ((w->flags & WIN_HIDDEN) != 0) continue;
    if (prefer_documents && w->window_type != WINDOW_TYPE_MAIN) continue;
    // An iconified window is kept as second choice. If a hidden, an iconified and an open window
    // follow, the open one wins; without it the iconified one is taken.
    if (not_hidden == nullptr) not_hidden = w;
    if ((w->flags & WIN_ICONIFIED) == 0) {
      shown = w;
      break;
    }
  }
  WindowRecord *next = shown != nullptr ? shown : not_hidden;
  if (next != nullptr) {
    win_bring_to_front(next);
  } else {
    // Nobody can take over, so the window is merely deselected.
    win_deselect(window, 1);
  }
}

}  // namespace

void win_activate_next_visible(WindowRecord *window) { activate_next(window, false); }
void win_activate_next_document(WindowRecord *window) { activate_next(window, true); }

void win_deselect(WindowRecord *window, int flag) {
  if ((window->flags & WIN_SELECTED) == 0) return;
  // Made current first, so that win_set_current inside win_move_to_front finds nothing to change
  // and the null call below has this window to deactivate.
  current_window = window;
  select_through_slot(window, 0, flag);
  win_set_current(nullptr);
}

void win_update_menus(int flag) {
  if (script_modal_state()) return;
  WindowRecord *front = nullptr;
  WindowRecord *iconified = nullptr;
  auto scan = [&](WindowRecord *w, bool main_only) {
    // The loop also ends once a front window is known, so a later scan cannot replace one found
    // earlier. Of the iconified windows the first met is kept over both scans.
    for (; w != nullptr && front == nullptr; w = w->next) {
      if (main_only && w->window_type != WINDOW_TYPE_MAIN) continue;
      if ((w->flags & WIN_HIDDEN) != 0) continue;
      if ((w->flags & WIN_ICONIFIED) != 0) {
        if (iconified == nullptr) iconified = w;
        continue;
      }
      front = w;
    }
  };
  bool palettes_front = (registry_flags & REG_PALETTES_IN_FRONT) != 0;
  if (palettes_front) scan(registry_lists.palettes, false);
  scan(registry_lists.main, true);
  if (!palettes_front) scan(registry_lists.palettes, false);
  // An iconified window counts as the front one for document dialogs, but not for the choice of
  // menu bar below.
  docdlg_update_visibility(front != nullptr ? front : iconified, flag);
  if (flag != 0) return;
  // The bar of the front window's type, else the default bar, when bars
  // follow the front window.
  if (front != nullptr)
    menu_bar_for_window(front);
  else
    menu_bar_show_default();
  menu_update_states();
}

void win_mark_focus(WindowRecord *window) {
  auto mark = [](WindowRecord *w, int on) {
    if (on != 0) {
      w->flags |= WIN_FOCUS_MARK;
    } else {
      clear_flag(w, WIN_FOCUS_MARK);
    }
    if (w->handlers.focus_mark != nullptr) w->handlers.focus_mark(w, on);
  };
  // In the script modal state the mark is added without touching focus_marked_window, so the
  // tracked window keeps its own mark.
  if (script_modal_state()) {
    mark(window, 1);
    return;
  }
  if (focus_marked_window == window) return;
  // The old mark goes before the new one is set, so that outside the script modal state one window
  // is tracked at a time.
  if (focus_marked_window != nullptr) mark(focus_marked_window, 0);
  focus_marked_window = window;
  mark(window, 1);
}

void win_set_active_mark(WindowRecord *window, int on) {
  bool locked = script_modal_state();
  // Palettes may change at any time, modal and modeless dialogs outside the script modal state.
  // Document dialogs and contexts can only be unmarked. Main windows are left to win_mark_focus.
  switch (window->window_type) {
    case WINDOW_TYPE_PALETTE:
      break;
    case WINDOW_TYPE_MODAL:
    case WINDOW_TYPE_MODELESS:
      if (locked) return;
      break;
    case WINDOW_TYPE_DOC_DIALOG:
    case WINDOW_TYPE_CONTEXT:
      if (on != 0 || locked) return;
      break;
    default:
      return;
  }
  bool marked = (window->flags & WIN_FOCUS_MARK) != 0;
  // The handler runs on a real change only, so repeated calls cost nothing.
  if (marked == (on != 0)) return;
  if (on != 0) {
    window->flags |= WIN_FOCUS_MARK;
  } else {
    clear_flag(window, WIN_FOCUS_MARK);
  }
  device_set_port(window);
  if (window->handlers.focus_mark != nullptr) window->handlers.focus_mark(window, on);
}

bool win_records_actions(const WindowRecord *window) {
  // Without a recording there is nothing to write, and actions performed by a running script are
  // not recorded either.
  if (recorder_target == nullptr || script_call_frames != nullptr) return false;
  if ((registry_flags & REG_ARRANGING) != 0 || script_modal_state()) return false;
  const WindowRecord *front =
      registry_lists.modal != nullptr ? registry_lists.modal : win_first_realized();
  if (window != front || window->window_type == WINDOW_TYPE_PALETTE) return false;
  // The upper byte of mode_word must be zero: 0x0005 shifts to 0 and passes, 0x0100 shifts to 1
  // and stops the recording.
  return product_mode() != 0 && (product_record.mode_word >> 8) == 0;
}
