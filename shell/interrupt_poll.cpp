#include <X11/keysym.h>

#include <cstdint>
#include <ctime>

#include "graphics/xdisplay.h"
#include "script/debugger.h"
#include "shell/app_shell.h"
#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "shell/interrupt_keys.h"
#include "shell/signals_fatal.h"
#include "shell/user_interrupt.h"

namespace {

// How often the poll reads the connection for new keys. Reading is a
// system call or two; a pass over an unchanged queue finds nothing new.
constexpr int64_t READ_INTERVAL_MS = 10;

struct PollPass {
  int64_t next_read_ms;  // when the connection is read again
  int queue_length;      // the queue's length after the last pass
};
PollPass last_pass;

int64_t coarse_ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// Takes the first interrupt key out of the queue: a pass over it when it
// changed since the last pass (another call read events into it, or a
// test put them back), and with a read of the connection at most every
// READ_INTERVAL_MS.
bool take_interrupt_key(Display *display) {
  int64_t now = coarse_ms();
  if (XQLength(display) == last_pass.queue_length && now < last_pass.next_read_ms) return false;
  XEvent event;
  bool taken = XCheckIfEvent(display, &event, interrupt_key_predicate, nullptr);
  last_pass = {now + READ_INTERVAL_MS, XQLength(display)};
  return taken;
}

}  // namespace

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
  if (fatal_signal_pending()) fatal_signal_act();
  if (!interrupt_polling && !debugger_active()) return 0;
  Display *display = xdisplay.display;
  // A key taken while it may not interrupt is swallowed all the same.
  if (display != nullptr && take_interrupt_key(display) && interrupt_polling &&
      (app_option_word & OPTION_INTERRUPT_KEYS))
    interrupt_flag = 1;
  if (current_cursor_kind == CURSOR_BUSY) set_cursor_kind(CURSOR_BUSY);
  return interrupt_flag;
}
