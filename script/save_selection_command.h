// The save statement's selection forms, read from the statement's
// arguments; the saving itself is sheet/save_selection.h's.
#ifndef VORLA_SCRIPT_SAVE_SELECTION_COMMAND_H
#define VORLA_SCRIPT_SAVE_SELECTION_COMMAND_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

// The save statement's selection forms. The script form reads the format
// byte and the file name; the dialog form asks for both and runs the
// script form as script text (so a macro records it) until a save
// succeeds or the user cancels. 1 saved, 0 failed (error posted) or
// cancelled.
int save_selection_command(const uint8_t *arguments, int form);
// Room for the statement of save_selection_statement: the message, the
// statement words and the quoted path, each at most 255 characters.
constexpr size_t SAVE_SELECTION_STATEMENT_SIZE = 3 * (PSTR_MAX_LEN + 1);
// The script form's statement for the dialog's list row `row` (0 to 5, in
// the order of the full list) and `path`, written into `out` (`size`
// bytes) as script text with the path a quoted literal: a name holding
// quotes stays one name. 0 (`out` empty) when the path cannot be quoted
// (error 4306) or the statement would not fit whole.
int save_selection_statement(int row, const LenString *path, char *out, size_t size);
#endif
