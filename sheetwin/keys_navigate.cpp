// The worksheet window's navigation slot (12): arrows, page keys, Home,
// End and the Select key move the cell pointer, extend the range or add
// ranges, point references into a formula, or go to the focused control.
#include "objects/object_mouse.h"
#include "script/namedset.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/keyptr_impl.h"
#include "sheetwin/keys.h"
#include "sheetwin/keys_impl.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// The flag words of the moves below.
enum : int {
  FLAGS_KEEP_DROP = 0xc400,     // keep the entry, leave its display, drop pointing
  FLAGS_NEW_POINTING = 0xc800,  // a new pointing range
  FLAGS_ANCHORED_POINTING = 0xca00,
  FLAGS_KEEP = 0xc000,
  FLAGS_SET_VIEW = 0x0400,
  FLAGS_CLEAR_OBJECTS = 0x4000,
};
// Code bits of the moves below.
enum : int {
  // These bits are joined with a movement code in the low bits: code 5 with CODE_EXTEND gives
  // 0x1085. A movement code must therefore stay below 0x80.
  CODE_NEW_RANGE_MOVE = 0xe100,  // clear both sides, move, new range
  CODE_POINTING_MOVE = 0xf100,
  CODE_EXTEND = 0x1080,  // extend from the anchor
  CODE_EXTEND_NEW = 0x1100,
  CODE_ADD = 0x3100,  // move the pointer, new range, without clearing
  CODE_ADD_MORE = 0x3000,
};

// One value serves all worksheet windows, like key_select_mode, so a tool change noticed in one
// window ends the mode for all.
int16_t last_tool;

void move(WindowRecord *window, int code, int flags) {
  sheetwin_move_cell_pointer(window, code, flags, 0, 0, 0, 0);
}

// The focused control takes the code; false when it refused it.
bool to_focused_control(WindowRecord *window, int code, int modifiers, bool edit_line) {
  uint8_t saved[4];
  keyptr_text_push(window, saved, edit_line);
  if (object_scroll_command(window, code, modifiers) != 0) {
    // The control that took the code may have closed the window, so the settings go back only if
    // it is still a worksheet window.
    if (keyptr_still_sheet(window)) keyptr_text_pop(window, saved);
    return true;
  }
  keyptr_text_pop(window, saved);
  return false;
}

// Without Shift the key turns extending on or off; with Shift it does so for adding. Masking with
// 3 ignores the progress bits, so an add mode of 2 or 6 is treated alike.
void select_key(WindowRecord *window, int modifiers, bool pointing) {
  int16_t &mode = key_select_mode;
  if ((modifiers & KP_SHIFT) == 0) {
    if ((mode & 3) == KEY_MODE_EXTEND) {
      mode = 0;
      if (pointing) move(window, 0, FLAGS_KEEP_DROP);
    } else if (!pointing && (mode & 3) == KEY_MODE_ADD) {
      mode = KEY_MODE_EXTEND;
    } else if (pointing) {
      // Reached with an add or Shift-started mode, which ends here, or with mode 0, which starts a
      // pointing range.
      if (mode != 0) {
        mode = 0;
        move(window, 0, FLAGS_KEEP_DROP);
      } else {
        mode = KEY_MODE_EXTEND;
        move(window, MOVE_NEW_RANGE, FLAGS_NEW_POINTING);
      }
    } else if (mode != 0) {
      mode = 0;
    } else {
      mode = KEY_MODE_EXTEND;
      move(window, MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS | MOVE_NEW_RANGE, FLAGS_KEEP_DROP);
    }
  } else if (pointing) {
    if ((mode & 3) == KEY_MODE_ADD || mode == KEY_MODE_SHIFT_STARTED) {
      mode = 0;
      move(window, 0, FLAGS_KEEP_DROP);
    } else if (mode == 0) {
      mode = KEY_MODE_ADD_STARTED;
      move(window, MOVE_NEW_RANGE, FLAGS_ANCHORED_POINTING);
    } else {
      mode = KEY_MODE_EXTEND;
      move(window, MOVE_EXTEND, FLAGS_KEEP);
    }
  } else {
    // No move is made here: the next plain movement key starts the added range.
    mode = (mode & 3) == KEY_MODE_ADD ? 0 : KEY_MODE_ADD;
  }
}

// Ends the selection mode even when neither modifier is down and nothing is moved.
void whole_rows_or_columns(WindowRecord *window, int code, int modifiers) {
  key_select_mode = 0;
  const int flags = modifiers & (KP_SHIFT | KP_CONTROL);
  // Shift alone 1, Control alone 2, both 3.
  const int word = ((flags & KP_SHIFT) != 0 ? 1 : 0) | ((flags & KP_CONTROL) != 0 ? 2 : 0);
  if (word != 0) move(window, code, word);
}

void plain_move(WindowRecord *window, int code, bool pointing) {
  int16_t &mode = key_select_mode;
  if (mode == KEY_MODE_ADD_STARTED) {
    move(window, code | CODE_ADD_MORE, FLAGS_CLEAR_OBJECTS);
  } else if (mode == KEY_MODE_ADD) {
    move(window, code | CODE_ADD, FLAGS_CLEAR_OBJECTS);
    // 2 becomes 6, so the next key takes the branch above, whose code lacks the 0x0100 bit, and
    // carries on with the range instead of starting another.
    mode |= 4;
  } else if (pointing && mode != 0) {
    move(window, code | CODE_POINTING_MOVE, FLAGS_SET_VIEW);
    mode = 0;
  } else {
    move(window, code | CODE_NEW_RANGE_MOVE, FLAGS_SET_VIEW);
    mode = 0;
  }
}

// Reached with Shift down or in extend mode. While pointing, the first key starts a range and sets
// mode 8; later keys extend it.
void extending_move(WindowRecord *window, int code, int modifiers, bool pointing) {
  int16_t &mode = key_select_mode;
  if (pointing) {
    if (mode == 0) {
      mode = KEY_MODE_SHIFT_STARTED;
      move(window, code | CODE_EXTEND_NEW, FLAGS_NEW_POINTING);
    } else {
      move(window, code | CODE_EXTEND, FLAGS_KEEP);
    }
    return;
  }
  if ((modifiers & KP_SHIFT) != 0) {
    if ((mode & 3) == KEY_MODE_ADD) {
      mode = KEY_MODE_SHIFT_STARTED;
    } else {
      // From mode 0 a range is first started with movement code 0, so the extension below has an
      // anchor. A second Shift key finds mode 8 and only extends.
      if (mode == 0) move(window, CODE_NEW_RANGE_MOVE, 0);
      mode |= KEY_MODE_SHIFT_STARTED;
    }
  }
  move(window, code | CODE_EXTEND, FLAGS_KEEP);
}

}  // namespace

// The code is offered in turn to in-cell editing, a focused control, the sheet's objects and,
// last, the cell pointer; whichever takes it ends the call. The selection modes count only on the
// last path, with no plain entry and tool 0.
void sheetwin_scroll_command(WindowRecord *window, int code, int modifiers) {
  keyptr_make_current(window);
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  if (code == NAV_EDIT_CELL) {
    entry_edit_at_end(window);
    return;
  }
  ControlRecord *focus = window->controls.focus;
  const bool edit_line_focused = focus != nullptr && focus == tail->entry.edit_line;
  if ((focus != nullptr && !edit_line_focused) ||
      (edit_line_focused && edit_line_keeps_navigation != 0)) {
    if (!to_focused_control(window, code, modifiers, edit_line_focused))
      move(window, code | CODE_NEW_RANGE_MOVE, 0);
    return;
  }
  if (object_scroll_command(window, code, modifiers) != 0) return;
  // These two codes matter only to controls and objects; once the objects have refused them they
  // must not reach the cell pointer.
  if (code == NAV_SHIFT_UP || code == NAV_SHIFT_DOWN) return;
  if (entry_plain(window)) {
    move(window, code | CODE_NEW_RANGE_MOVE, 0);
    return;
  }
  const int tool = namedset_current_id();
  // Checked before the mode is used, so a mode begun under one tool does not carry over to
  // another.
  if (tool != last_tool) {
    key_select_mode = 0;
    last_tool = static_cast<int16_t>(tool);
  }
  if (tool != 0) {
    move(window, code | CODE_NEW_RANGE_MOVE, 0);
    return;
  }
  const bool pointing = entry_pointing(window);
  if (code == NAV_SELECT_KEY) {
    select_key(window, modifiers, pointing);
  } else if (code == MOVE_WHOLE) {
    if (edit_line_focused) return;
    whole_rows_or_columns(window, code, modifiers);
  } else if ((modifiers & KP_SHIFT) == 0 && (key_select_mode & 3) != KEY_MODE_EXTEND) {
    // Extend mode makes an unshifted key act as if Shift were held, so only the other modes come
    // here.
    plain_move(window, code, pointing);
  } else {
    extending_move(window, code, modifiers, pointing);
  }
  // The move may have closed the window, so its kind is checked before the selection is recorded.
  if (keyptr_still_sheet(window)) keyptr_record_unless_pointing(window);
}
