// The dialog statements (command 30 in dialog-type windows): creating
// controls, selecting the controls later commands address, tab links and
// control attributes; text insertion into text boxes and the attribute
// command of dialogs.
#ifndef VORLA_SHELL_DIALOG_EXEC_H
#define VORLA_SHELL_DIALOG_EXEC_H

#include <cstdint>

struct WindowRecord;

// 1 on success, 0 on failure (a message is posted where one is due).
int exec_dialog_command(WindowRecord *window, const uint8_t *command);
int dialog_insert_text(WindowRecord *window, const uint8_t *command);
int dialog_attr_command(const uint8_t *command, WindowRecord *window);

#endif
