// The toolkit side of document and modeless windows: shell, main window,
// drawing area and scroll bars.
#include <X11/Shell.h>
#include <Xm/DrawingA.h>
#include <Xm/MainW.h>
#include <Xm/MwmUtil.h>
#include <Xm/Xm.h>

#include "foundation/precondition.h"
#include "graphics/xdisplay.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/look_args.h"
#include "shell/splash.h"
#include "shell/window_create.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_scrollbars_motif.h"
#include "shell/window_toolkit_impl.h"

namespace {

// Builds a document or modeless window from the outside in: shell, main window, drawing area, then
// scroll bars. The widgets' resources pass through one shared argument list, filled and used up
// before the next widget resets it. Only after the shell is realized do X windows exist, so
// gravity and the port's drawable are set after that. The record is then filled in and registered,
// and a document window's creation flags are applied last.
enum { SHELL_ARG_ROOM = 24 + LOOK_ARG_COUNT };

const EventMask kShellMask = StructureNotifyMask | FocusChangeMask;
const EventMask kAreaMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | Button1MotionMask | ExposureMask;
const int kModelessDecorations = MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU;

Arg shared_args[SHELL_ARG_ROOM];
Cardinal shared_count;

// Requested positions carry the decorations unless the manager was seen
// to place frames, or to report positions with them.
bool positions_plain() {
  // With plain positions make_shell adds the decorations itself: at x 100 and a decoration width
  // of 5 it asks for 105, otherwise for 100.
  return wm_position_kind != WM_POSITION_WITH_DECORATION && !wm_second_placement;
}

// The argument list is not reset here, so arguments queued by the caller go into the shell as
// well; the caller must start from a list it knows.
Widget make_shell(WindowRecord *window, int x, int y, const char *title, bool document) {
  win_args_add(XmNx, x + (positions_plain() ? decoration_width : 0));
  win_args_add(XmNy, y + (positions_plain() ? decoration_height : 0));
  // Motif then leaves the shell alone when the manager asks to close it, and the request is left
  // to win_watch_delete.
  win_args_add(XmNdeleteResponse, XmDO_NOTHING);
  // Realizing the shell does not show it; the window stays unmapped until it is mapped explicitly.
  win_args_add(XmNmappedWhenManaged, False);
  if (document) {
    win_args_add(XmNallowShellResize, True);
    if ((window->flags & WIN_ICONIFIED) != 0) win_args_add(XmNiconic, True);
  } else {
    win_args_add(XmNallowShellResize, False);
    win_args_add(XmNmwmDecorations, kModelessDecorations);
  }
  win_args_add(XmNinitialResourcesPersistent, False);
  win_args_add_look();
  Widget shell =
      XtAppCreateShell(const_cast<char *>(title), document ? "documentWindow" : "modelessWindow",
                       topLevelShellWidgetClass, xdisplay.display, win_args(), win_arg_count());
  // True also selects the events that have no mask bit, such as client messages.
  XtAddEventHandler(shell, kShellMask, True, window_event_handler, window);
  win_watch_delete(shell, window);
  return shell;
}

Widget make_child(const char *name, WidgetClass widget_class, Widget parent, int width, int height,
                  const char *document_resource, int document_value, bool document) {
  win_args_reset();
  win_args_add(XmNwidth, width);
  win_args_add(XmNheight, height);
  // The extra resource, spacing or border width, is given to document windows only.
  if (document) win_args_add(document_resource, document_value);
  win_args_add(XmNinitialResourcesPersistent, False);
  win_args_add_look();
  return XtCreateManagedWidget(name, widget_class, parent, win_args(), win_arg_count());
}

// Kinds 3 and 5 have no bars, the help viewer only the vertical one.
void make_scroll_bars(WindowRecord *window, Widget main) {
  // Null slots are what the other functions test for a missing bar, so both are cleared before the
  // kinds without bars return.
  window->shell.scroll_bars[0] = window->shell.scroll_bars[1] = nullptr;
  window->shell.geometry_guard = 0;
  window->wm.scroll_flags = 0;
  if (window->kind == 3 || window->kind == WINDOW_KIND_MODELESS_DIALOG) {
    window->flags |= WIN_NO_HSCROLL | WIN_NO_VSCROLL;
    return;
  }
  window->shell.scroll_bars[1] = win_create_scrollbar(window, main, true);
  window->wm.scroll_flags |= SCROLL_V_STALE;
  if (window->kind == WINDOW_KIND_HELP) {
    window->flags |= WIN_NO_HSCROLL;
    return;
  }
  window->shell.scroll_bars[0] = win_create_scrollbar(window, main, false);
  window->wm.scroll_flags |= SCROLL_H_STALE;
}

// Keeps the contents at the top left corner when the shell is resized. Needs a realized shell.
void gravity_north_west(Widget shell) {
  XSetWindowAttributes attributes;
  attributes.bit_gravity = NorthWestGravity;
  attributes.win_gravity = NorthWestGravity;
  XChangeWindowAttributes(XtDisplay(shell), XtWindow(shell), CWBitGravity | CWWinGravity,
                          &attributes);
}

// The creation flags of a document window, once it is registered.
void apply_creation_flags(WindowRecord *window) {
  if ((window->flags & WIN_FIXED_SIZE) != 0) {
    // Cleared first, so that win_set_fixed_size starts from a window not yet marked as fixed.
    window->flags &= static_cast<uint16_t>(~WIN_FIXED_SIZE);
    win_set_fixed_size(window, 0);
  }
  // The flag alone hides nothing; this call unmanages the bar and lays the window out again. For a
  // kind without that bar the slot is null and the call returns at once.
  if ((window->flags & WIN_NO_HSCROLL) != 0) win_set_scrollbar_visible(window, 0, 0);
  if ((window->flags & WIN_NO_VSCROLL) != 0) win_set_scrollbar_visible(window, 1, 0);
}

}  // namespace

Display *xdisplay_ready() { return app_context != nullptr ? xdisplay.display : nullptr; }

void win_args_reset() { shared_count = 0; }
// Only the value is stored. When it is a pointer, what it points to must last until the widget is
// created.
void win_args_add(const char *name, XtArgVal value) {
  PRECONDITION(shared_count < SHELL_ARG_ROOM);
  shared_args[shared_count].name = const_cast<String>(name);
  shared_args[shared_count].value = value;
  shared_count++;
}
void win_args_add_look() {
  // Checks room for the whole block of look arguments beforehand, as add_look_args writes straight
  // into the array.
  PRECONDITION(shared_count + LOOK_ARG_COUNT <= SHELL_ARG_ROOM);
  shared_count = static_cast<Cardinal>(add_look_args(shared_args, static_cast<int>(shared_count)));
}
Arg *win_args() { return shared_args; }
Cardinal win_arg_count() { return shared_count; }

// Returns 1 once the window is registered, and 0 when there is no display or registration fails.
// Negative positions are moved to 0.
int create_document_window(WindowRecord *window, int x, int y, int width, int height,
                           const char *title, int document) {
  if (xdisplay_ready() == nullptr) return 0;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  Widget shell = make_shell(window, x, y, title, document != 0);
  Widget main = make_child("mainWindow", xmMainWindowWidgetClass, shell, width, height, XmNspacing,
                           4, document != 0);
  XtAddEventHandler(main, KeyPressMask, False, window_event_handler, window);
  Widget area = make_child("drawingWindow", xmDrawingAreaWidgetClass, main, width, height,
                           XmNborderWidth, 2, document != 0);
  XtAddEventHandler(area, kAreaMask, False, window_event_handler, window);
  make_scroll_bars(window, main);
  // The main window takes null for a bar that the kind does not have.
  XmMainWindowSetAreas(main, nullptr, nullptr, static_cast<Widget>(window->shell.scroll_bars[0]),
                       static_cast<Widget>(window->shell.scroll_bars[1]), area);
  XtRealizeWidget(shell);
  if (document != 0) {
    gravity_north_west(shell);
    window->wm.restore_x = window->wm.restore_y = 0;
    // A width of 0 tells restore and maximise that no earlier geometry is saved.
    window->wm.restore_width = window->wm.restore_height = 0;
  }
  window->port.drawable = XtWindow(area);
  window->port.width = static_cast<int16_t>(width);
  window->port.height = static_cast<int16_t>(height);
  win_make_input_context(window);
  win_make_regions(window);
  window->shell.widget = shell;
  window->shell.main_widget = main;
  // The record's position includes the decorations in every case, even where make_shell asked for
  // the bare one: x 100 with a decoration width of 5 is kept as 105.
  window->shell.x = x + decoration_width;
  window->shell.y = y + decoration_height;
  window->shell.width = width;
  window->shell.height = height;
  if (!win_open_and_register(window)) return 0;
  // Comes last because hiding a bar reads the size and shell stored above.
  if (document != 0) apply_creation_flags(window);
  return 1;
}
