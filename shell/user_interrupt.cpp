#include "shell/user_interrupt.h"

#include "shell/event_loop.h"

// Without a display no key can be pressed: only a flag already raised
// counts.
int poll_user_interrupt() { return interrupt_flag != 0; }
