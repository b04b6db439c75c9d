// The help system as commands and menus reach it: the help statement and
// showing a help topic by keyword.
#ifndef VORLA_HELP_HELP_COMMAND_H
#define VORLA_HELP_HELP_COMMAND_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowRecord;

// Command 32: the help statement on the block after the command number.
// 1, or 0 with the error posted.
// Help files cannot be read yet: but for the about box (sub-command 10)
// and its picture (11) it posts error 35 and gives 0.
int help_command(const uint8_t *block);
// Shows the topic of the help window indexed under `text`; nothing when
// the index has no such keyword.
// No help window has a keyword index yet: it shows nothing.
void help_show_keyword(WindowRecord *window, const LenString *text);
// Opens the help file `path` in the help viewer; 1 when the viewer took
// it. Help files cannot be read yet: it posts error 35 and gives 0.
int help_open_file(const LenString *path);

#endif
