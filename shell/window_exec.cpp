// Command 29: the scripts' interface to dialog-type windows.
#include "shell/window_exec.h"

#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control_list.h"
#include "script/args.h"
#include "script/debugger.h"
#include "script/doctype.h"
#include "script/namedset_list.h"
#include "sheet/user_hooks.h"
#include "shell/dialog_exec.h"
#include "shell/dialog_window.h"
#include "shell/window_manager.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

namespace {

// These values can stand only before an opcode: exec_window_command takes a first byte of 29 or 30
// as the prefix and reads the opcode from the next byte.
constexpr int kPrefixDocDialogs = 29;
constexpr int kPrefixDebugger = 30;

// The false turns into 0 in the functions that return int, so one return statement both posts the
// error and gives the command's failure result.
bool fail(int error) {
  report_error(error);
  return false;
}

// Takes several bits at once, and the options outside the mask keep their values.
void set_option(uint16_t bits, bool on) {
  window_options = on ? static_cast<uint16_t>(window_options | bits)
                      : static_cast<uint16_t>(window_options & ~bits);
}

// Changes the record only. Nothing appears or disappears on the screen until win_show or a later
// update acts on it.
void set_hidden_by_command(WindowRecord *w, bool hidden) {
  w->flags2 = hidden ? static_cast<uint16_t>(w->flags2 | WIN2_HIDDEN_BY_COMMAND)
                     : static_cast<uint16_t>(w->flags2 & ~WIN2_HIDDEN_BY_COMMAND);
}

// The link to the next window is read after fn returns, so fn must not remove or free the window
// it is given.
template <typename Fn>
void each_doc_dialog(Fn fn) {
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_DOC_DIALOG); w != nullptr; w = w->next) fn(w);
}

// Valid only for windows of the document dialog type; the tail of other dialogs is read as a
// DialogTail. The result can be null.
DocDialogTail *doc_tail(WindowRecord *w) { return static_cast<DocDialogTail *>(w->tail); }

// Opcode 0: the sub-kind byte chooses the kind.
int define(const uint8_t **cursor) {
  // Indexed by the sub-kind byte, 0 to 5. Sub-kind 0 makes a modal dialog like 2, but carries no
  // name in its arguments.
  static const int kKinds[] = {WINDOW_KIND_MODAL_DIALOG, WINDOW_KIND_MODELESS_DIALOG,
                               WINDOW_KIND_MODAL_DIALOG, WINDOW_KIND_DOC_DIALOG_ALT,
                               WINDOW_KIND_DOC_DIALOG,   WINDOW_KIND_PALETTE};
  int sub = arg_raw_byte(cursor);
  LenString name[PSTR_MAX_LEN + 2] = {0};
  if (sub != 0 && !arg_as_string(cursor, name)) return 0;
  int32_t rect[4];
  if (!dialog_read_rect(cursor, rect)) return 0;
  win_set_current(nullptr);
  win_clear_marks();
  // Guards the index into the table of kinds. By this point the current window and the marks are
  // already cleared, so they are lost even when the definition is refused.
  if (sub > 5) return 0;
  if (sub == 5 && (debugger_state & 0x8000) == 0) return fail(ERR_DEBUGGER_WINDOW);
  return dialog_define(name, rect, kKinds[sub]);
}

int mark(const uint8_t **cursor) {
  static const int kGroups[] = {WIN_SELECT_DIALOG, WIN_SELECT_DOC_DIALOG,
                                WINDOW_KIND_MODELESS_DIALOG, WINDOW_KIND_PALETTE};
  // Selectors run in pairs: half the number picks the group, an even one marks the whole group and
  // an odd one marks by name. Selector 3 gives group 1, document dialogs, with the names read from
  // the arguments.
  int selector = arg_raw_byte(cursor);
  win_set_current(nullptr);
  win_clear_marks();
  if (selector > 7) return 0;
  int group = kGroups[selector / 2];
  if (selector % 2 == 0) {
    win_mark_all_of_kind(group);
    return 1;
  }
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int result = 1;
  LenString name[PSTR_MAX_LEN + 2];
  // Stops at the first name that cannot be marked, and the windows marked before it stay marked.
  // An item that yields no text is passed over. The iterator is closed either way.
  while (result == 1 && arg_iter_next(&it)) {
    if (arg_iter_text(&it, name) && !win_mark_by_name(name, group)) result = 0;
  }
  arg_iter_end(&it);
  return result;
}

int colour_dialog(const uint8_t **cursor) {
  ColorSpec colour{};
  if (!arg_as_rgb(cursor, &colour)) return 0;
  LenString title[PSTR_MAX_LEN + 2] = {0};
  if (arg_raw_byte(cursor) != 0 && !arg_as_string(cursor, title)) return 0;
  // Remembered so that the window current before the colour choice is current again afterwards,
  // whatever the result.
  WindowRecord *current = find_window(WIN_SELECT_CURRENT);
  uint8_t rgb[3] = {colour.red, colour.green, colour.blue};
  int result = user_hooks.choose_colour(rgb, title[0] != 0 ? title : nullptr);
  win_set_current(current);
  return result;
}

bool doc_dialogs_locked() { return (debugger_state & 0x2000) != 0; }

int doc_dialogs_may_hide(int on) {
  if (doc_dialogs_locked()) return fail(ERR_DOC_DIALOGS_LOCKED);
  if (on != 0) {
    set_option(WINOPT_DOC_DIALOGS_MAY_HIDE, true);
    return 1;
  }
  // Withdrawing the permission also drops the hidden option and the flag of each document dialog,
  // so none stays hidden by command while hiding is not allowed.
  set_option(WINOPT_DOC_DIALOGS_MAY_HIDE | WINOPT_DOC_DIALOGS_HIDDEN, false);
  each_doc_dialog([](WindowRecord *w) { set_hidden_by_command(w, false); });
  return 1;
}

int doc_dialogs_shown(int on) {
  if (doc_dialogs_locked()) return fail(ERR_DOC_DIALOGS_LOCKED);
  if (on != 0) {
    set_option(WINOPT_DOC_DIALOGS_HIDDEN, false);
    each_doc_dialog([](WindowRecord *w) { set_hidden_by_command(w, false); });
    return 1;
  }
  // Hiding needs the permission given by opcode 22; showing, handled above, does not.
  if ((window_options & WINOPT_DOC_DIALOGS_MAY_HIDE) == 0) return fail(ERR_DOC_DIALOGS_NOT_HIDDEN);
  set_option(WINOPT_DOC_DIALOGS_HIDDEN, true);
  each_doc_dialog([](WindowRecord *w) { set_hidden_by_command(w, true); });
  return 1;
}

int debugger_windows_shown(int on) {
  if ((debugger_state & 0x8000) == 0) return fail(ERR_DEBUGGER_WINDOW);
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_PALETTE); w != nullptr;) {
    // Read before win_show is called, so the walk does not depend on the window's link afterwards.
    WindowRecord *next = w->next;
    set_hidden_by_command(w, on == 0);
    // A window not yet realized only gets its flag changed.
    if ((w->flags & WIN_REALIZED) != 0) win_show(w, on);
    w = next;
  }
  set_option(WINOPT_DEBUGGER_HIDDEN, on == 0);
  return 1;
}

// Opcode 27: dialogs that belong to set 0 keep their state.
int doc_dialogs_by_set(int on) {
  if (doc_dialogs_locked()) return fail(ERR_DOC_DIALOGS_LOCKED);
  each_doc_dialog([on](WindowRecord *w) {
    DocDialogTail *tail = doc_tail(w);
    bool in_set_0 = false;
    // One 0 anywhere in the list is enough: a dialog in sets 3 and 0 keeps its state, one in 3 and
    // 7 is changed. A dialog without a tail counts as outside set 0.
    for (int i = 0; tail != nullptr && i < tail->set_count; i++) in_set_0 |= tail->set_ids[i] == 0;
    if (!in_set_0) set_hidden_by_command(w, on == 0);
  });
  return 1;
}

// Opcodes that work without marked windows; -1 for the others.
int run_global(int opcode, const uint8_t **cursor) {
  switch (opcode) {
    case 0:
      return define(cursor);
    case 1:
      return mark(cursor);
    case 14:
      return 1;
    case 15:
    case 16:
      // The paired opcodes share one branch, the lower number switching the option on: 15 sets it
      // and 16 clears it. The two pairs below work alike.
      set_option(WINOPT_REPAINT, opcode == 15);
      dialogs_invalidate_all();
      return 1;
    case 17:
    case 18:
      set_option(WINOPT_MNEMONICS, opcode == 17);
      return 1;
    case 19:
    case 20:
      set_option(WINOPT_DIALOGS_MAY_CLOSE, opcode == 19);
      return 1;
    case 21:
      return colour_dialog(cursor);
    case 22:
      return doc_dialogs_may_hide(arg_raw_byte(cursor));
    case 24:
      return doc_dialogs_shown(arg_raw_byte(cursor));
    case 26:
      return debugger_windows_shown(arg_raw_byte(cursor));
    case 27:
      return doc_dialogs_by_set(arg_raw_byte(cursor));
    default:
      return -1;
  }
}

bool per_window_opcode(int opcode) {
  // Has to stay the complement of the cases in run_global. Whatever neither claims ends as a
  // success without effect.
  return (opcode >= 2 && opcode <= 13) || opcode == 23 || opcode == 25 || opcode >= 28;
}

// The class check of the prefix: the class a window must have, and the
// error for another.
bool class_accepted(const WindowRecord *w, int prefix, int opcode) {
  // Without a prefix, opcodes up to 10 need a window whose command class is -2, and higher ones
  // accept any class. With a prefix the class is checked for each opcode: 29 with opcode 12 still
  // demands a document dialog.
  int wanted = -2;
  int error = ERR_NOT_DIALOG;
  if (prefix == kPrefixDocDialogs) {
    wanted = WINDOW_TYPE_DOC_DIALOG;
    error = ERR_NOT_DOC_DIALOG;
  } else if (prefix == kPrefixDebugger) {
    wanted = WINDOW_TYPE_PALETTE;
    error = ERR_NOT_DEBUGGER_WINDOW;
  } else if (opcode > 10) {
    return true;
  }
  return win_command_class(w) == wanted || fail(error);
}

// The first addressed push button becomes the default button (with the
// default button's frame) or the cancel button.
bool set_button(WindowRecord *w, bool cancel) {
  ControlRecord *button = ctl_first_addressed_push_button(w);
  if (button == nullptr) return fail(ERR_NO_PUSH_BUTTON);
  // This cast relies on run_on_window having turned document dialogs away before the call.
  auto *tail = static_cast<DialogTail *>(w->tail);
  if (cancel) {
    tail->cancel_button = button;
  } else {
    tail->default_button = button;
    ctl_set_default_look(w, button, 1);
  }
  int32_t rect[4];
  // A redraw is asked for only when the window is realized, not hidden, and the button has a
  // rectangle. The port is set first, so that the invalidation falls on this window.
  bool shown = (w->flags & WIN_REALIZED) != 0 && (w->flags & WIN_HIDDEN) == 0;
  if (shown && dialog_screen_updating() && ctl_node_rect(w, button, rect) &&
      update_ops != nullptr) {
    device_set_port(w);
    update_ops->invalidate(rect[0], rect[1], rect[2], rect[3]);
  }
  return true;
}

// Opcode 6: a colour clause changes the fill colour (0), the pattern's
// background colour (1) or the pattern (2) of the window's background.
bool set_background(WindowRecord *w, const uint8_t **cursor) {
  // Looked at before arg_as_color moves the cursor past the clause.
  int part = **cursor;
  ColorClause colours{};
  if (!arg_as_color(cursor, &colours)) return false;
  ColorSpec *fill = &w->background[0];
  // The pattern lives in the flag of the fill colour, so the old flag is carried over and a new
  // colour does not reset the pattern.
  if (part == 0)
    *fill = ColorSpec{colours.first.red, colours.first.green, colours.first.blue, fill->flag};
  if (part == 1) w->background[1] = colours.second;
  if (part == 2) fill->flag = colours.palette_index;
  return true;
}

bool show_by_command(WindowRecord *w, int prefix, const uint8_t **cursor) {
  if (w->window_type == WINDOW_TYPE_MODAL || w->window_type == WINDOW_TYPE_MODELESS)
    return fail(prefix == kPrefixDocDialogs ? ERR_NOT_DOC_DIALOG : ERR_NOT_DEBUGGER_WINDOW);
  int show = arg_raw_byte(cursor);
  bool doc = w->window_type == WINDOW_TYPE_DOC_DIALOG;
  if (show == 0 && doc && (window_options & WINOPT_DOC_DIALOGS_MAY_HIDE) == 0)
    return fail(ERR_DOC_DIALOGS_NOT_HIDDEN);
  set_hidden_by_command(w, show == 0);
  if ((w->flags & WIN_REALIZED) != 0) win_show(w, show);
  // Showing a single window also ends the hidden option of its whole class; hiding a single one
  // does not set it.
  if (show != 0) set_option(doc ? WINOPT_DOC_DIALOGS_HIDDEN : WINOPT_DEBUGGER_HIDDEN, false);
  return true;
}

bool add_sets(WindowRecord *w, const uint8_t **cursor) {
  if (w->window_type != WINDOW_TYPE_DOC_DIALOG || w->tail == nullptr)
    return fail(ERR_NOT_DOC_DIALOG);
  DocDialogTail *tail = doc_tail(w);
  if (!doctype_read_list(&tail->set_ids, &tail->set_count, cursor)) return false;
  // A dialog hidden by command stays hidden whatever its new sets are. Otherwise a realized one is
  // shown or hidden by whether the sets include the current one.
  if ((w->flags2 & WIN2_HIDDEN_BY_COMMAND) == 0 && (w->flags & WIN_REALIZED) != 0)
    win_show(w, namedset_contains_current(tail->set_ids, tail->set_count));
  return true;
}

// One marked window; the result of the opcode (0: failed, stop).
int run_on_window(WindowRecord *w, int prefix, int opcode, const uint8_t **cursor) {
  if (!class_accepted(w, prefix, opcode)) return 0;
  // A document dialog's tail holds its named-set list, not button slots:
  // the default and cancel buttons are refused there.
  if ((opcode == 8 || opcode == 9) && w->window_type == WINDOW_TYPE_DOC_DIALOG) {
    report_error(ERR_NOT_DOC_DIALOG);
    return 0;
  }
  int32_t rect[4];
  switch (opcode) {
    case 2:
      if (!dialog_read_rect(cursor, rect)) return 0;
      dialog_set_rect(w, rect);
      return 1;
    case 3:
      return open_window(w);
    case 4:
      close_window(w, 0);
      return 1;
    case 5:
      if (!arg_as_heap_string(cursor, &w->dialog_name)) return 0;
      // An unrealized window has no title to change yet; the new name waits in the record.
      if ((w->flags & WIN_REALIZED) != 0) win_set_title(w, w->dialog_name, nullptr);
      return 1;
    case 6:
      if (!set_background(w, cursor)) return 0;
      win_invalidate_all(w);
      return 1;
    case 7:
      win_invalidate_all(w);
      return 1;
    case 8:
    case 9:
      return set_button(w, opcode == 9) ? 1 : 0;
    case 10:
      ctl_select_all(w);
      // Not 0, so the loop in exec_window_command goes on to the remaining marked windows.
      return 2;
    case 11:
      return dialog_select_controls(w, cursor);
    case 12:
      dialog_delete_selected(w);
      return 1;
    case 13:
      ctl_invalidate_selected(w);
      return 1;
    case 23:
      return show_by_command(w, prefix, cursor) ? 1 : 0;
    case 25:
      return add_sets(w, cursor) ? 1 : 0;
    case 28:
      if (w->window_type != WINDOW_TYPE_PALETTE) {
        report_error(ERR_NOT_DEBUGGER_WINDOW);
        return 0;
      }
      // The byte is read and dropped; the opcode has no further effect.
      arg_raw_byte(cursor);
      return 1;
    default:
      return 1;
  }
}

}  // namespace

int exec_window_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  int prefix = 0;
  int opcode = arg_raw_byte(&cursor);
  if (opcode == kPrefixDocDialogs || opcode == kPrefixDebugger) {
    prefix = opcode;
    opcode = arg_raw_byte(&cursor);
  }
  // A second cursor looks ahead, because doc_dialogs_may_hide must still read the same byte
  // through the real one.
  const uint8_t *peek = cursor;
  bool zero_byte = opcode == 22 && arg_raw_byte(&peek) == 0;
  int result = run_global(opcode, &cursor);
  if (result < 0) {
    // Stands as the result when no window is marked.
    result = 1;
    if (per_window_opcode(opcode)) {
      // Collected first: opening and closing inside the loop change the lists.
      std::vector<WindowRecord *> marked;
      for (WindowRecord *w = win_first_marked(); w != nullptr; w = next_window_of_kind(w))
        if ((w->flags2 & WIN2_MARKED) != 0) marked.push_back(w);
      const uint8_t *arguments = cursor;
      for (WindowRecord *w : marked) {
        // An earlier turn of the loop may have closed this window, so the record is checked before
        // it is used.
        if (!is_window_of_type(w, -1)) continue;
        // Each window reads the same arguments again from their start.
        cursor = arguments;
        result = run_on_window(w, prefix, opcode, &cursor);
        // A failure ends the command, but the windows handled before it keep their changes.
        if (result == 0) break;
      }
    }
  }
  // Opcode 23 updates the menus even after a failure, since windows before the failing one may
  // have changed. Opcode 22 does so only for a 0 byte, the case that clears the hidden flags.
  if (opcode == 23 || (zero_byte && result != 0) || ((opcode == 24 || opcode == 27) && result != 0))
    win_update_menus(1);
  return result;
}
