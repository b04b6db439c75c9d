#include <X11/keysym.h>

#include "graphics/xdisplay.h"
#include "script/debugger.h"
#include "shell/app_shell.h"
#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "shell/fatal_signal.h"
#include "shell/interrupt_keys.h"
#include "shell/user_interrupt.h"

Bool interrupt_key_predicate(Display *, XEvent *event, XPointer) {
  if (event->type != KeyPress) return False;
  char buffer[10];
  KeySym keysym = NoSymbol;
  XLookupString(&event->xkey, buffer, sizeof buffer, &keysym, nullptr);
  if (keysym == XK_Cancel) return True;
  if (!(event->xkey.state & ControlMask)) return False;
  if (keysym == XK_period || keysym == XK_KP_Decimal) return True;
  if ((keysym == XK_slash || keysym == XK_KP_Divide) && debugger_active())
    debugger_state |= DEBUG_USER_BREAK | DEBUG_STEP;
  return False;
}

int poll_user_interrupt() {
  if (fatal_signal_pending()) fatal_signal_shutdown();
  if (!interrupt_polling && !debugger_active()) return 0;
  Display *display = xdisplay.display;
  XEvent event;
  // A key taken while it may not interrupt is swallowed all the same.
  if (display != nullptr && XCheckIfEvent(display, &event, interrupt_key_predicate, nullptr) &&
      interrupt_polling && (app_option_word & OPTION_INTERRUPT_KEYS))
    interrupt_flag = 1;
  if (current_cursor_kind == CURSOR_BUSY) set_cursor_kind(CURSOR_BUSY);
  return interrupt_flag;
}
