// The switches of the repaint between a script's statements: after each
// statement the windows it uncovered are redrawn at once (through the
// model's hooks, sheet/user_hooks.h), unless the command that ran asked
// not to be refreshed.
#ifndef VORLA_FORMULA_STATEMENT_EXPOSURES_H
#define VORLA_FORMULA_STATEMENT_EXPOSURES_H

#include <cstdint>

// Non-zero: pending exposures are handled after each statement.
extern int16_t exposure_switch;
// Flags that commands set while they run.
extern uint16_t command_refresh_flags;
enum : uint16_t { COMMAND_NO_REFRESH = 0x0008 };

#endif
