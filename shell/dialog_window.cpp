// Groups and classes of dialog-type windows, the marks through which the
// window commands address them, repainting them whole, and their default
// and cancel buttons.
#include "shell/dialog_window.h"

#include <initializer_list>

#include "data/messages.h"
#include "foundation/errors.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "script/debugger.h"
#include "sheetwin/entry_window.h"
#include "shell/dialog_controls.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

// The two group codes stand in for kinds in the list walks below. A debugger window is its own
// group, which is why those walks name WINDOW_KIND_PALETTE beside the codes.
int win_dialog_group(const WindowRecord *window) {
  switch (window->kind) {
    case WINDOW_KIND_MODAL_DIALOG:
    case WINDOW_KIND_MODELESS_DIALOG:
      return WIN_SELECT_DIALOG;
    case WINDOW_KIND_DOC_DIALOG:
    case WINDOW_KIND_DOC_DIALOG_ALT:
      return WIN_SELECT_DOC_DIALOG;
    default:
      return window->kind;
  }
}

// Works from the group, so modal and modeless dialogs both give -2 whatever their window type.
int win_command_class(const WindowRecord *window) {
  switch (win_dialog_group(window)) {
    case WIN_SELECT_DIALOG:
      return -2;
    case WIN_SELECT_DOC_DIALOG:
      return WINDOW_TYPE_DOC_DIALOG;
    default:
      return window->window_type;
  }
}

// A group that differs from the kind means one of the four dialog kinds was folded. The debugger's
// kind maps to itself and needs its own test; a worksheet's does too and gives false.
bool is_dialog_type_window(const WindowRecord *window) {
  return win_dialog_group(window) != window->kind || window->kind == WINDOW_KIND_PALETTE;
}

int dialog_modal_depth() { return window_options & WINOPT_MODAL_DEPTH; }

bool dialog_screen_updating() { return screen_updating[0] != 0 && screen_updating[1] != 0; }

// A null window or one of another kind makes the scope inactive, and the switches stay as they
// are. Scopes may nest, since each restores what it found.
DebuggerDrawingScope::DebuggerDrawingScope(const WindowRecord *window)
    : active(window != nullptr && window->kind == WINDOW_KIND_PALETTE) {
  if (!active) return;
  saved_updating[0] = screen_updating[0];
  saved_updating[1] = screen_updating[1];
  saved_marks = show_focus_marks;
  screen_updating[0] = screen_updating[1] = 1;
  show_focus_marks = 1;
}

// Relies on the stored flag and keeps no window pointer, so the switches are restored even if the
// window was closed and freed meanwhile.
DebuggerDrawingScope::~DebuggerDrawingScope() {
  if (!active) return;
  screen_updating[0] = saved_updating[0];
  screen_updating[1] = saved_updating[1];
  show_focus_marks = saved_marks;
}

bool dialog_debugger_stopped() { return (script_run_state_word() & DEBUG_STOPPED) != 0; }

namespace {

// The debugger's break stop keeps the dialogs' marks as they are.
bool in_debugger_break() { return (debugger_state & 0x1002) == 0x1002; }

// The first in list order, not the one marked first.
WindowRecord *first_marked_of(int group) {
  for (WindowRecord *w = first_window_of_kind(group); w != nullptr; w = next_window_of_kind(w))
    if ((w->flags2 & WIN2_MARKED) != 0) return w;
  return nullptr;
}

// Takes a kind or a group code: WINDOW_KIND_MODAL_DIALOG matches modal dialogs alone,
// WIN_SELECT_DIALOG modal and modeless ones.
bool in_group(const WindowRecord *w, int kind) {
  return w->kind == kind || win_dialog_group(w) == kind;
}

}  // namespace

// Dialogs come before document dialogs and these before the debugger window; during a break only
// the debugger window is looked at.
WindowRecord *win_first_marked() {
  WindowRecord *w = nullptr;
  if (!in_debugger_break()) {
    w = first_marked_of(WIN_SELECT_DIALOG);
    if (w == nullptr) w = first_marked_of(WIN_SELECT_DOC_DIALOG);
  }
  return w != nullptr ? w : first_marked_of(WINDOW_KIND_PALETTE);
}

int win_mark_by_name(const LenString *name, int kind) {
  for (WindowRecord *w = first_window_of_kind(kind); w != nullptr; w = next_window_of_kind(w)) {
    // Windows without a name are passed over before the comparison, which ignores case.
    if (in_group(w, kind) && w->dialog_name != nullptr &&
        pstr_compare_nocase(w->dialog_name, name) == 0) {
      // Marks add up: earlier ones stay until win_clear_marks. With duplicate names only the first
      // window found is marked.
      w->flags2 |= WIN2_MARKED;
      return 1;
    }
  }
  report_error_named(name, ERR_BAD_DOCUMENT_NAME);
  return 0;
}

void win_mark_all_of_kind(int kind) {
  for (WindowRecord *w = first_window_of_kind(kind); w != nullptr; w = next_window_of_kind(w))
    if (in_group(w, kind)) w->flags2 |= WIN2_MARKED;
}

void win_clear_marks() {
  int groups[] = {WIN_SELECT_DIALOG, WIN_SELECT_DOC_DIALOG, WINDOW_KIND_PALETTE};
  for (int group : groups) {
    // Mirrors win_first_marked: dialogs' marks are neither used nor cleared during a break, so
    // they are still there after it.
    if (group != WINDOW_KIND_PALETTE && in_debugger_break()) continue;
    for (WindowRecord *w = first_window_of_kind(group); w != nullptr; w = next_window_of_kind(w))
      w->flags2 &= static_cast<uint16_t>(~WIN2_MARKED);
  }
}

void win_invalidate_all(WindowRecord *window) {
  if ((window->flags & WIN_REALIZED) == 0 || (window->flags & WIN_HIDDEN) != 0) return;
  // Set before the device is tested, so the request is kept even when nothing can be invalidated
  // yet.
  window->flags2 |= WIN2_REPAINT_CONTROLS;
  if (dev_ops == nullptr || update_ops == nullptr) return;
  device_set_port(window);
  const int32_t *r = window->pixel_rect;
  // Subtracting moves the rectangle to the window's own origin: {100, 50, 300, 450} invalidates 0,
  // 0, 200, 400.
  update_ops->invalidate(0, 0, r[2] - r[0], r[3] - r[1]);
}

void dialogs_invalidate_all() {
  // With either switch off nothing is touched, not even the repaint flags.
  if (!dialog_screen_updating()) return;
  for (int group : {static_cast<int>(WIN_SELECT_DIALOG), static_cast<int>(WINDOW_KIND_PALETTE)})
    for (WindowRecord *w = first_window_of_kind(group); w != nullptr; w = next_window_of_kind(w))
      win_invalidate_all(w);
}

void close_all_dialogs() {
  for (int group : {static_cast<int>(WIN_SELECT_DIALOG), static_cast<int>(WINDOW_KIND_PALETTE),
                    static_cast<int>(WIN_SELECT_DOC_DIALOG)}) {
    // A window that refuses to go would be found again for ever.
    WindowRecord *last = nullptr;
    // Closing frees the record, so its next link cannot be followed; the search starts again from
    // the head each time. Meeting the same window twice ends the group, and those behind it stay
    // open.
    for (WindowRecord *w = first_window_of_kind(group); w != nullptr && w != last;
         w = first_window_of_kind(group)) {
      last = w;
      close_window(w, 0);
    }
  }
}

ControlRecord *dialog_default_button(WindowRecord *window) {
  // The group test guards the cast: document dialogs and the debugger window have tails of other
  // types. For the debugger this gives null, where dlg_default_button gives the text pane.
  if (window->tail == nullptr || win_dialog_group(window) != WIN_SELECT_DIALOG) return nullptr;
  return static_cast<DialogTail *>(window->tail)->default_button;
}
