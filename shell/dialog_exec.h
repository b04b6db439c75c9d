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

// Shared with the window commands.

// A rectangle argument in twips {top, left, bottom, right}; false when it
// cannot be read.
bool dialog_read_rect(const uint8_t **cursor, int32_t rect[4]);
// Selects the controls the values name (numbers by item number, texts by
// name) after deselecting all; stops at the first one not found (error
// 75 or 74). 1, or 0.
int dialog_select_controls(WindowRecord *window, const uint8_t **cursor);
// Deletes the selected controls; a dialog forgets its default and cancel
// buttons when they went with them.
void dialog_delete_selected(WindowRecord *window);

// The parts of exec_dialog_command (cursor after the opcode).
int dialog_create_control(WindowRecord *window, int opcode, const uint8_t **cursor);
int dialog_selection_command(WindowRecord *window, const uint8_t **cursor);
int dialog_tab_links(WindowRecord *window, const uint8_t **cursor);
int dialog_control_attributes(WindowRecord *window, const uint8_t *command);

#endif
