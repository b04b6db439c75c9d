/*
 * Sorts a press into interrupt, debugger pause or neither, and acts by setting shared flags and
 * debugger state.
 */
#include "shell/interrupt_keys.h"

#include <X11/keysym.h>

#include "script/debugger.h"
#include "shell/app_shell.h"
#include "shell/event_loop.h"
#include "shell/key_translate.h"

bool interrupt_key_press(KeySym keysym, uint16_t modifiers) {
  bool control = (modifiers & KEYMOD_CONTROL) != 0;
  if (keysym == XK_Cancel || (control && keysym == XK_period)) {
    // Without polling nothing would read the flag: the debugger breaks.
    if (!interrupt_polling)
      debugger_break_request = 1;
    else if (app_option_word & OPTION_INTERRUPT_KEYS)
      interrupt_flag = 1;
    // The key is used up even when the option bit is off and no flag was raised.
    return true;
  }
  if (control && keysym == XK_slash) {
    if (debugger_active()) debugger_state |= DEBUG_USER_BREAK | DEBUG_STEP;
    return true;
  }
  return false;
}
