// The scripts' window command group (arrange, iconify and restore, show
// and hide, activate by name or number, titles, panes), the lookups of
// windows by name and number that it and the window information share,
// and the scripts' file dialogs.
#ifndef VORLA_SHELL_WINDOW_COMMANDS_H
#define VORLA_SHELL_WINDOW_COMMANDS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ValueRecord;
struct WindowRecord;

// Runs the window command whose sub-command (0-18) is the first byte of
// `block`, on `window` (the command target, or null). 1 on success, 0
// with the error posted.
int apply_to_windows(WindowRecord *window, const uint8_t *block);

// The n-th window (1-based) in registry order; n = 0 the active window.
// Error 67 (no window) or 69 (out of range) is posted, or stored in
// `value` when one is given.
WindowRecord *win_by_index(int n, ValueRecord *value);
// The window with that name; error 67 when no window exists at all, 68
// when none has the name (posted with the name, or stored in `value`).
WindowRecord *win_by_name_checked(const LenString *name, ValueRecord *value);
// The same over the document dialogs (n = 0: the current document
// dialog; a dialog without a name matches the empty name).
WindowRecord *doc_dialog_by_index(int n, ValueRecord *value);
WindowRecord *doc_dialog_by_name(const LenString *name, ValueRecord *value);
// The 1-based position of a window in registry order (document dialogs:
// in their own list); 0 when absent.
int win_position_in_order(const WindowRecord *window);
// Restores (0, 1) or iconifies (2) a window through its state operation.
void win_set_state_by_handler(WindowRecord *window, int state);

// File dialogs of scripts (file_dialog_commands.cpp). Each command reads
// a title (empty: the default one), then its items up to a 0 byte; lists
// of file-type names and filters of different lengths give error 424.
// The dialog's answer is kept: the chosen path, or the empty path and
// type 0 after a cancel. 1 when the dialog ran, 0 with the error posted.
int file_open_dialog_command(const uint8_t *block);
int file_save_dialog_command(const uint8_t *block);
// The kept answer: the path (empty when none was chosen) and the chosen
// file type's index plus one (0: none); the before-save event sets the
// type to its file-type code.
const LenString *dialog_file_result();
int32_t dialog_file_type();
void dialog_file_set_type(int32_t code);
// The chosen-file (`which` FILE_RESULT_PATH) and file-type functions:
// the answer into `result`, which was released by the caller.
enum { FILE_RESULT_PATH = 34, FILE_RESULT_TYPE = 35 };
void file_dialog_result(int which, ValueRecord *result);
ValueRecord *file_dialog_result_function(ValueRecord *top, const uint8_t **cursor, int opcode);

#endif
