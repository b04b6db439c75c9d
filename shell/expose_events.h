// Exposure events between the steps of a script: after each statement the
// windows the statement uncovered are redrawn at once, unless the command
// that ran asked not to be refreshed.
#ifndef VORLA_SHELL_EXPOSE_EVENTS_H
#define VORLA_SHELL_EXPOSE_EVENTS_H

#include <cstdint>

// Non-zero: pending exposures are handled after each statement.
extern int16_t exposure_switch;
// Flags that commands set while they run.
extern uint16_t command_refresh_flags;
enum : uint16_t { COMMAND_NO_REFRESH = 0x0008 };

// Handles the pending exposure events without waiting for more.
void process_expose_events();

#endif
