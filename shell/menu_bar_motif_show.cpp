// Showing the application shell, which holds only the menu bar: the first
// time it is shown its size is pinned to the bar's height and the window
// manager is given time to place it before the desktop is measured from it.
#include <X11/Shell.h>
#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include "shell/event_loop.h"
#include "shell/menu_bar_motif_impl.h"
#include "shell/update_region.h"
#include "shell/window_manager.h"

namespace {

enum { PLACEMENT_READS = 10, SCREEN_MARGIN = 25, ICONIC_STATE = 3 };

void set_size_hints(Widget shell, Position x, Position y, Dimension height) {
  XSizeHints hints{};
  hints.flags = USPosition | PMinSize | PMaxSize;
  hints.x = x;
  hints.y = y;
  hints.min_width = 0;
  hints.min_height = height;
  hints.max_height = height;
  hints.max_width = WidthOfScreen(XtScreen(shell)) - SCREEN_MARGIN;
  XSetWMNormalHints(XtDisplay(shell), XtWindow(shell), &hints);
}

// Reads the shell's root position a few times with the connection
// synchronous, so that the window manager has placed it; the last reading.
void read_placement(Widget shell, int *root_x, int *root_y) {
  Display *display = XtDisplay(shell);
  XSynchronize(display, True);
  for (int i = 0; i < PLACEMENT_READS; i++) {
    Window child = 0;
    XTranslateCoordinates(display, XtWindow(shell), RootWindowOfScreen(XtScreen(shell)), 0, 0,
                          root_x, root_y, &child);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, XtWindow(shell), &attributes);
  }
  // Everything after start-up runs with the connection buffered again.
  XSynchronize(display, False);
}

void show_first_time(Widget shell) {
  XtVaSetValues(shell, XtNmappedWhenManaged, True, nullptr);
  XtRealizeWidget(shell);
  XtMapWidget(shell);
  Dimension height = 0, width = 0;
  Position x = 0, y = 0;
  int initial_state = 0;
  XtVaGetValues(menu_bar_widget, XmNheight, &height, XmNwidth, &width, XmNx, &x, XmNy, &y, nullptr);
  XtVaGetValues(shell, XtNinitialState, &initial_state, nullptr);
  set_size_hints(shell, x, y, height);
  int root_x = 0, root_y = 0;
  read_placement(shell, &root_x, &root_y);
  const int32_t bar[4] = {root_y, root_x, root_y + height + 1, root_x + width + 1};
  Screen *screen = XtScreen(shell);
  const bool on_screen =
      bar[0] < HeightOfScreen(screen) && bar[2] > 0 && bar[1] < WidthOfScreen(screen) && bar[3] > 0;
  if (on_screen && initial_state != ICONIC_STATE)
    wait_for_expose(nullptr, XtWindow(menu_bar_widget));
  desktop_rect_init(bar);
}

}  // namespace

void menu_bar_show_shell() {
  Widget shell = XtParent(menu_bar_widget);
  // Start-up realises the shell unmapped: it is first shown here, not
  // when it is first realised.
  Boolean shown_before = False;
  XtVaGetValues(shell, XtNmappedWhenManaged, &shown_before, nullptr);
  if (XtIsRealized(menu_bar_widget) && shown_before) {
    XtVaSetValues(shell, XtNmappedWhenManaged, True, nullptr);
    XMapWindow(XtDisplay(shell), XtWindow(shell));
    return;
  }
  show_first_time(shell);
}
