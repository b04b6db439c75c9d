/*
 * Runs one window command from a byte block. apply_to_windows reads the sub-command, allowed
 * checks the lock and the target, and run passes the same cursor to the helper that decodes the
 * remaining arguments, so these must be read in stream order. Sub-commands 0 to 5 build a set of
 * windows and arrange it or change its states; the others act on a single window or on shared
 * registry state.
 */
#include "shell/window_commands.h"

#include <algorithm>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/value.h"
#include "graphics/output_context.h"
#include "script/args.h"
#include "script/recorder.h"
#include "sheetwin/text_window.h"
#include "shell/expose_events.h"
#include "shell/window_arrange.h"
#include "shell/window_manager.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

namespace {

bool fail(int error) {
  report_error(error);
  return false;
}

bool is_palette(const WindowRecord *w) { return w != nullptr && w->kind == WINDOW_KIND_PALETTE; }

// The window set of sub-commands 0 to 5; the count, or 0 with the error
// posted.
int build_set(int sub, WindowRecord *window, const uint8_t **cursor, ArrangeEntry *set) {
  // Cascading (0), restoring with state 0 (3) and iconifying (5) ask for modeless windows too.
  // From 3 up iconified windows are included, as otherwise there would be nothing to restore.
  int with_modeless = sub == 0 || sub == 3 || sub == 5;
  int with_iconified = sub >= 3;
  int count = -1;
  // The mode byte selects the windows named in the stream (0), all that pass the filter (1) or the
  // command target alone (2).
  switch (arg_raw_byte(cursor)) {
    case 0:
      count = collect_windows_from_args(window, cursor, set, with_modeless, with_iconified);
      break;
    case 1:
      count = collect_document_windows(set, with_modeless, with_iconified);
      break;
    case 2:
      count = 0;
      if (window != nullptr && arrange_takes(window, with_modeless, with_iconified))
        set[count++] = ArrangeEntry{window, 0, 0, 0, 0};
      break;
  }
  // Only an empty set is reported here: when collect_windows_from_args returns -1 it has already
  // posted its error.
  if (count == 0) report_error(ERR_NO_WINDOW);
  if (count <= 0) return 0;
  // In a modal state a single window that is not a palette rejects the whole set, so nothing is
  // changed in part.
  if (script_modal_state() &&
      !std::all_of(set, set + count, [](const ArrangeEntry &e) { return is_palette(e.window); })) {
    report_error(ERR_WINDOWS_LOCKED);
    return 0;
  }
  return count;
}

// A modeless window takes state 0 only, so one that was collected for iconifying is passed over
// here.
bool takes_state(const WindowRecord *w, int state) {
  return w->window_type == WINDOW_TYPE_MAIN || w->window_type == WINDOW_TYPE_PALETTE ||
         (state == 0 && w->window_type == WINDOW_TYPE_MODELESS);
}

// Restores or iconifies the set: the front window first when restoring,
// last when iconifying, so the front window ends up in front.
void change_states(ArrangeEntry *set, int count, int state) {
  // The front window is looked up once, before any state changes, because the changes themselves
  // can put another window first. The recorder has no target meanwhile, so these changes are not
  // recorded against it.
  WindowRecord *front = win_first_realized();
  WindowRecord *saved_target = recorder_target;
  recorder_target = nullptr;
  auto one = [state](WindowRecord *w) {
    if (is_window_of_type(w, -1) && takes_state(w, state)) win_set_state_by_handler(w, state);
  };
  bool has_front =
      std::any_of(set, set + count, [front](const ArrangeEntry &e) { return e.window == front; });
  if (has_front && state != 2) one(front);
  for (int i = 0; i < count; i++)
    if (set[i].window != front) one(set[i].window);
  if (has_front && state == 2) one(front);
  recorder_target = saved_target;
  process_expose_events();
}

bool window_set_command(int sub, WindowRecord *window, const uint8_t **cursor) {
  int arrangement = sub == 2 ? static_cast<int>(ARRANGE_TILE) : static_cast<int>(ARRANGE_CASCADE);
  // The arrangement byte comes before the window set in the stream and must be read first. Cascade
  // (0) is refused here because it has its own sub-command.
  if (sub == 1) arrangement = arg_raw_byte(cursor);
  if (sub == 1 && (arrangement < 1 || arrangement > 3)) return fail(ERR_WRONG_ARGUMENT_KIND);
  ArrangeEntry set[ARRANGE_MAX];
  int count = build_set(sub, window, cursor, set);
  if (count == 0) return false;
  if (sub <= 2) {
    arrange_windows(set, count, arrangement);
  } else {
    // Sub-commands 3, 4 and 5 become states 0, 1 and 2.
    change_states(set, count, sub - 3);
  }
  return true;
}

WindowRecord *first_shown_document_or_palette() {
  for (WindowRecord *w = next_window(nullptr); w != nullptr; w = next_window(w))
    if ((w->flags & WIN_HIDDEN) == 0 &&
        (w->window_type == WINDOW_TYPE_MAIN || w->window_type == WINDOW_TYPE_PALETTE))
      return w;
  return nullptr;
}

// A document dialog is not shown or hidden directly: the command changes its flag, and the
// visibility of the dialogs is updated only if the flag really changed. Hiding needs the window
// option, showing does not.
bool show_or_hide(WindowRecord *window, int show) {
  if (window->window_type != WINDOW_TYPE_DOC_DIALOG) {
    win_show(window, show);
    return true;
  }
  uint16_t before = window->flags2;
  if (show != 0) {
    window->flags2 &= static_cast<uint16_t>(~WIN2_HIDDEN_BY_COMMAND);
  } else {
    if ((window_options & WINOPT_DOC_DIALOGS_MAY_HIDE) == 0)
      return fail(ERR_DOC_DIALOGS_NOT_HIDDEN);
    window->flags2 |= WIN2_HIDDEN_BY_COMMAND;
  }
  if (window->flags2 != before) docdlg_update_visibility(first_shown_document_or_palette(), 1);
  return true;
}

// Inside a window-open event or a drawing context the named window must
// already be the one addressed; elsewhere (or while the debugger steps)
// it becomes current.
bool activate(const uint8_t **cursor) {
  int doc_dialogs = arg_raw_byte(cursor);
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_value(cursor, &value, text)) return false;
  // The kind and the number are taken out before val_clear releases the value; the name stays
  // usable in text.
  bool by_name = value.tag == VAL_HEAP_TEXT || value.tag == VAL_OWNED_TEXT;
  // Fractions are cut off, so 2.9 means window 2. A value that is neither text nor number gives 0,
  // which the lookups take as the active window or the current document dialog.
  int n = value.tag == VAL_NUMBER ? static_cast<int>(value.number) : 0;
  val_clear(&value);
  WindowRecord *found = nullptr;
  if (by_name) {
    found =
        doc_dialogs != 0 ? doc_dialog_by_name(text, nullptr) : win_by_name_checked(text, nullptr);
  } else {
    found = doc_dialogs != 0 ? doc_dialog_by_index(n, nullptr) : win_by_index(n, nullptr);
  }
  if (found == nullptr) return false;
  bool inside =
      ((registry_flags & REG_OPENING) != 0 || drawing_into_context()) && !debugger_stepping();
  if (!inside) {
    win_set_current(found);
    return true;
  }
  // Both the current window and the owner of the current port count as already addressed, and
  // naming either succeeds without switching.
  WindowRecord *port = current_port != nullptr ? current_port->owner : nullptr;
  if (found == current_window || found == port) return true;
  return fail(ERR_ACTIVATE_IN_EVENT);
}

void clear_definition_marks(WindowRecord *w) {
  if (w == nullptr) return;
  w->marked = 0;
  w->flags2 |= WIN2_DEFINITION_CHANGED;
}

// Does nothing inside an opening event or a drawing context unless the debugger is stepping. While
// stepping it resets the palettes only and leaves event_window as it is.
void reset_current() {
  if (((registry_flags & REG_OPENING) != 0 || drawing_into_context()) && !debugger_stepping())
    return;
  if (debugger_stepping()) {
    for (WindowRecord *w = win_list_head(WINDOW_TYPE_PALETTE); w != nullptr; w = w->next)
      w->marked = 0;
    palette_window = first_window_of_kind(WINDOW_KIND_PALETTE);
    if (palette_window != nullptr) palette_window->flags2 |= WIN2_DEFINITION_CHANGED;
    return;
  }
  WindowRecord *w = current_window;
  // The current window is kept for events only if it is still registered, is not the front window
  // anyway and is not a document dialog.
  bool keep = w != nullptr && is_window_of_type(w, -1) && w != win_first_realized() &&
              w->window_type != WINDOW_TYPE_DOC_DIALOG;
  event_window = keep ? w : nullptr;
  // The first candidate found wins: the window being defined, then the first modal one, then the
  // first palette if palettes are in front, and last a modeless window heading the main list. A
  // main window at that head leaves no target, and no marks are cleared.
  WindowRecord *target = defining_window;
  if (target == nullptr) target = win_first_modal();
  if (target == nullptr && (registry_flags & REG_PALETTES_IN_FRONT) != 0)
    target = win_list_head(WINDOW_TYPE_PALETTE);
  if (target == nullptr) {
    WindowRecord *head = win_list_head(WINDOW_TYPE_MAIN);
    if (head != nullptr && head->window_type == WINDOW_TYPE_MODELESS) target = head;
  }
  clear_definition_marks(target);
}

bool set_title(WindowRecord *window, const uint8_t **cursor) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return false;
  if (window->handlers.set_title != nullptr) {
    window->handlers.set_title(window, text, nullptr);
  } else {
    win_set_title(window, text, nullptr);
  }
  return true;
}

void titles_show_paths(int on) {
  if (on != 0) {
    registry_flags |= REG_TITLES_SHOW_PATHS;
  } else {
    registry_flags &= static_cast<uint16_t>(~REG_TITLES_SHOW_PATHS);
  }
  // Windows already open are retitled at once, but only those with both a name and a path, since
  // the switch makes no difference to the others.
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_MAIN); w != nullptr; w = w->next)
    if (w->name != nullptr && w->path != nullptr) win_set_title(w, nullptr, nullptr);
}

bool split_pane(WindowRecord *window, const uint8_t **cursor) {
  if ((window->flags2 & WIN2_SPLIT_ALLOWED) == 0) {
    // The error names the window the way its title does, by path or by name.
    const LenString *name =
        win_titles_show_paths() && window->path != nullptr ? window->path : window->name;
    report_error_named(name, ERR_NO_PANE_SPLIT);
    return false;
  }
  // The old direction is cleared first so that it cannot combine with the new one. With a 0 byte
  // next, the split is simply removed.
  window->flags2 &= static_cast<uint16_t>(~WIN2_SPLIT_DIRECTION);
  if (arg_raw_byte(cursor) == 0) {
    window->split_position = 0;
  } else {
    int16_t twips = 0;
    if (!arg_as_int16(cursor, &twips)) return false;
    twips = std::clamp<int16_t>(twips, 0, 0x7fff);
    // The direction follows the position in the stream and decides which resolution scales it:
    // 1440 twips at 96 dpi become 96 pixels.
    int horizontal = arg_raw_byte(cursor) != 0;
    window->flags2 |= horizontal != 0 ? 0x0020 : 0x0010;
    int dpi = horizontal != 0 ? screen_dpi_horizontal : screen_dpi_vertical;
    window->split_position = static_cast<int16_t>(scale_by_dpi(twips, dpi));
  }
  // A palette's panes start at its split.
  if (window->kind == WINDOW_KIND_PALETTE) win_fit_text_controls(window, 1);
  return true;
}

// Moves (17) or sizes (18) the window by its own operation, to a point in
// twips (left and top, or width and height); a replay is not recorded
// again.
bool move_or_size(WindowRecord *window, int sub, const uint8_t **cursor) {
  // The handlers take the vertical value first, the reverse of the point's order in the stream.
  // There is no default operation: a window without the handler stays as it is and the command
  // still succeeds.
  ArgPoint point{};
  if (!arg_as_point(cursor, &point)) return false;
  const int h = scale_by_dpi(point.horizontal, screen_dpi_horizontal);
  const int v = scale_by_dpi(point.vertical, screen_dpi_vertical);
  WindowRecord *saved_target = recorder_target;
  recorder_target = nullptr;
  if (sub == 17) {
    if (window->handlers.move != nullptr) window->handlers.move(window, v, h);
  } else if (window->handlers.resize != nullptr) {
    window->handlers.resize(window, v, h);
  }
  recorder_target = saved_target;
  return true;
}

void set_or_clear(uint16_t *word, uint16_t bits, bool on) {
  *word = on ? static_cast<uint16_t>(*word | bits) : static_cast<uint16_t>(*word & ~bits);
}

// The checks before a sub-command; false with the error posted.
bool allowed(int sub, const WindowRecord *window) {
  // Sub-commands 6 to 9 and 15 are locked in a modal state unless the target is a palette. 0 to 5
  // are left to build_set, which knows the whole set. A null target is no palette, so it gets the
  // lock error first.
  if (sub > 5 && script_modal_state() && (sub < 10 || sub == 15) && !is_palette(window))
    return fail(ERR_WINDOWS_LOCKED);
  // Sub-command 15 changes the window's own flag: it needs one too.
  if (window == nullptr && (sub < 10 || sub == 12 || sub == 14 || sub == 15 || sub >= 17))
    return fail(ERR_NO_WINDOW);
  return true;
}

bool run(int sub, WindowRecord *window, const uint8_t **cursor) {
  if (sub <= 5) return window_set_command(sub, window, cursor);
  switch (sub) {
    case 6:
      return show_or_hide(window, arg_raw_byte(cursor));
    case 7:
      win_set_fixed_size(window, arg_raw_byte(cursor));
      return true;
    case 8:
      win_set_flag_100(window, arg_raw_byte(cursor));
      return true;
    case 9: {
      // Read in a statement of its own, because C++ does not fix the order in which the arguments
      // of one call are evaluated.
      int which = arg_raw_byte(cursor);
      win_set_scrollbar_visible(window, which, arg_raw_byte(cursor));
      return true;
    }
    case 10:
      return activate(cursor);
    case 11:
      reset_current();
      return true;
    case 12:
      return set_title(window, cursor);
    case 13:
      titles_show_paths(arg_raw_byte(cursor));
      return true;
    case 14:
      return split_pane(window, cursor);
    case 15:
      // The sense is inverted: a 0 byte sets the flag and any other clears it, unlike sub-command
      // 16.
      set_or_clear(&window->flags, WIN_FLAG_1000, arg_raw_byte(cursor) == 0);
      return true;
    case 16:
      set_or_clear(&registry_flags, REG_EVENT_WINDOW_IN_FORCE, arg_raw_byte(cursor) != 0);
      return true;
    case 17:
    case 18:
      return move_or_size(window, sub, cursor);
    default:
      return fail(ERR_WRONG_ARGUMENT_KIND);
  }
}

}  // namespace

int apply_to_windows(WindowRecord *window, const uint8_t *block) {
  const uint8_t *cursor = block;
  int sub = arg_raw_byte(&cursor);
  if (!allowed(sub, window)) return 0;
  return run(sub, window, &cursor) ? 1 : 0;
}
