// Showing and hiding a window's toolkit side, with the manager's answer
// awaited for a bounded time, and the dialog decoration offsets measured
// the first time a dialog is shown.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

#include "graphics/xdisplay.h"
#include "shell/update_region.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

constexpr int kMeasureTries = 9;
constexpr int kLeastOffset = 1, kMostOffset = 50;
bool dialog_offsets_measured;

bool in_offset_range(int value) { return value >= kLeastOffset && value <= kMostOffset; }

// One try: the content origin on the root less the corner of the frame
// the manager put around it.
bool measure_try(Display *display, Window window) {
  XMapWindow(display, window);
  XSync(display, False);
  Window root = 0, parent = 0, *children = nullptr, frame = window;
  unsigned count = 0;
  // The frame is the root's child that holds the window.
  for (Window w = window; XQueryTree(display, w, &root, &parent, &children, &count) != 0;
       w = parent) {
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) {
      frame = w;
      break;
    }
  }
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, frame, &attributes)) return false;
  dialog_offset_x = static_cast<int16_t>(x - attributes.x);
  dialog_offset_y = static_cast<int16_t>(y - attributes.y);
  return in_offset_range(dialog_offset_x) && in_offset_range(dialog_offset_y);
}

void measure_dialog_offsets(Widget shell) {
  dialog_offsets_measured = true;
  for (int i = 0; i < kMeasureTries; i++)
    if (measure_try(XtDisplay(shell), XtWindow(shell))) return;
}

// A document dialog not yet placed takes its stored position, less the
// decorations the manager will add.
void place_document_dialog(WindowRecord *window, Widget widget) {
  if (window->shell.configured != 0) return;
  int x = window->shell.x, y = window->shell.y;
  if (!wm_positions_add_decorations()) {
    x -= dialog_offsets_measured ? dialog_offset_x : decoration_width;
    y -= dialog_offsets_measured ? dialog_offset_y : decoration_height;
  }
  XtVaSetValues(widget, XtNx, static_cast<Position>(x), XtNy, static_cast<Position>(y), nullptr);
  window->shell.configured = 1;
}

// A document dialog whose main widget sits inside another window is
// managed; one in a shell of its own is mapped like any other.
bool managed_child(const WindowRecord *window) {
  auto *main = static_cast<Widget>(window->shell.widget);
  return window->window_type == WINDOW_TYPE_DOC_DIALOG && main != nullptr && !XtIsShell(main);
}

bool on_screen(const WindowRecord *window) {
  const WindowShellPart &s = window->shell;
  return s.y < xdisplay.screen_height && s.y + s.height > 0 && s.x < xdisplay.screen_width &&
         s.x + s.width > 0;
}

void show(WindowRecord *window, Widget shell) {
  const bool iconified = (window->flags & WIN_ICONIFIED) != 0;
  auto *main = static_cast<Widget>(window->shell.widget);
  if (managed_child(window)) {
    XtManageChild(main);
    place_document_dialog(window, main);
  } else {
    XMapWindow(XtDisplay(shell), XtWindow(shell));
    if (!iconified) wait_structure_event(shell, MapNotify);
  }
  const int state = (window->flags & WIN_MAXIMISED) ? 1 : iconified ? 2 : 0;
  if (window->handlers.state != nullptr) {
    window->handlers.state(window, state);
  } else {
    win_set_state(window, state);
  }
  if (on_screen(window) && !iconified) wait_for_expose(window, window->port.drawable);
  const int type = window->window_type;
  if (!dialog_offsets_measured &&
      (type == WINDOW_TYPE_DOC_DIALOG || type == WINDOW_TYPE_MODAL || type == WINDOW_TYPE_MODELESS))
    measure_dialog_offsets(shell);
}

void hide(WindowRecord *window, Widget shell) {
  if (managed_child(window)) {
    XtUnmanageChild(static_cast<Widget>(window->shell.widget));
  } else {
    XUnmapWindow(XtDisplay(shell), XtWindow(shell));
    if ((window->flags & WIN_HIDDEN) == 0) wait_structure_event(shell, UnmapNotify);
  }
  XSync(XtDisplay(shell), False);
}

}  // namespace

void win_map(WindowRecord *window, int show_it) {
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  if (shell == nullptr || !XtIsRealized(shell)) return;
  if (show_it != 0) {
    show(window, shell);
  } else {
    hide(window, shell);
  }
}
