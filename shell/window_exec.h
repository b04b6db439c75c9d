// Command 29: define, mark, open, close, place, rename and recolour
// dialog-type windows, choose their default and cancel buttons, select
// and delete their controls, show and hide document dialogs and debugger
// windows, and switch the dialog options.
#ifndef VORLA_SHELL_WINDOW_EXEC_H
#define VORLA_SHELL_WINDOW_EXEC_H

#include <cstdint>

// Runs the command bytes (an optional class prefix 29 or 30, the opcode,
// its arguments). 1 on success, 0 on failure (error posted); opcode 10
// gives 2.
int exec_window_command(const uint8_t *block);

#endif
