// The box that is up, and closing it: apart from building the box, so that
// code that only closes it (opening a dialog) does not bring in the rest.
#include <X11/Intrinsic.h>

#include "foundation/memory.h"
#include "shell/event_loop.h"
#include "shell/native_busy.h"
#include "shell/splash.h"
#include "shell/splash_impl.h"

namespace {

SplashBox *box;

}  // namespace

SplashBox *splash_current() { return box; }

void splash_set_current(SplashBox *made) { box = made; }

void *splash_shell_widget() { return box != nullptr ? box->shell : nullptr; }

void splash_close() {
  if (box == nullptr) return;
  Display *display = XtDisplay(box->shell);
  XtDestroyWidget(box->shell);
  XFreeGC(display, box->gc);
  if (box->own_font != nullptr) XFreeFont(display, box->own_font);
  mem_free_and_null(&box);
  native_dialog_busy &= static_cast<uint16_t>(~NATIVE_BUSY_SPLASH);
  if (menu_bar_widget != nullptr) XtSetSensitive(menu_bar_widget, True);
}
