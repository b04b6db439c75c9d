// Least form until the scroll bars' behaviour arrives: a plain Motif bar
// with the common look, no callbacks.
#include "shell/window_scrollbar_create.h"

#include <Xm/ScrollBar.h>
#include <Xm/Xm.h>

#include "shell/look_args.h"

Widget win_create_scrollbar(WindowRecord *, Widget parent, bool vertical) {
  enum { BAR_THICKNESS = 16 };
  Arg args[6 + LOOK_ARG_COUNT];
  int n = 0;
  XtSetArg(args[n], XmNorientation, vertical ? XmVERTICAL : XmHORIZONTAL), n++;
  XtSetArg(args[n], vertical ? XmNwidth : XmNheight, BAR_THICKNESS), n++;
  XtSetArg(args[n], XmNborderWidth, 2), n++;
  XtSetArg(args[n], XmNinitialResourcesPersistent, False), n++;
  n = add_look_args(args, n);
  return XtCreateManagedWidget(vertical ? "verticalScrollbar" : "horizontalScrollbar",
                               xmScrollBarWidgetClass, parent, args, static_cast<Cardinal>(n));
}
