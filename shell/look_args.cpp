// Least form until the window-manager operations arrive: the colours of
// the colour set-up without the two-colour stipple.
#include "shell/look_args.h"

#include <Xm/Xm.h>

#include "graphics/colormap_plan.h"
#include "graphics/xdisplay.h"

int add_look_args(Arg *args, int n) {
  XtSetArg(args[n], XmNcolormap, xdisplay.colormap), n++;
  XtSetArg(args[n], XmNforeground, ui_colors.foreground.pixel), n++;
  XtSetArg(args[n], XmNbackground, ui_colors.background.pixel), n++;
  XtSetArg(args[n], XmNhighlightThickness, 0), n++;
  XtSetArg(args[n], XmNtopShadowColor, ui_colors.top_shadow.pixel), n++;
  XtSetArg(args[n], XmNbottomShadowColor, ui_colors.bottom_shadow.pixel), n++;
  XtSetArg(args[n], XmNtroughColor, ui_colors.trough.pixel), n++;
  return n;
}
