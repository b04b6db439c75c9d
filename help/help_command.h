// The help system as commands and menus reach it: the help statement and
// showing a help topic by keyword.
#ifndef VORLA_HELP_HELP_COMMAND_H
#define VORLA_HELP_HELP_COMMAND_H

#include <cstdint>

#include "foundation/pstring.h"

struct WindowRecord;

// Command 32: the help statement on the block after the command number,
// whose first byte is the sub-command: 0 open a file, 1 open it at a
// topic number, 2 and 3 show a topic by name, 4 to 6 find, 10 and 11 the
// about box, 12 compile, 13 to 17 the program's own help
// (help/help_program.h). 1, or 0 with the error posted (some failures
// post none, as the sub-commands say).
int help_command(const uint8_t *block);
// Shows the first reference of the keyword `text` of the window's index
// (found by halving in the index's collation order); nothing when the
// index has no such keyword.
void help_show_keyword(WindowRecord *window, const LenString *text);
// Opens the help file `path` in a new help window showing its first
// topic; 1, or 0 with message 300 or 301 posted.
int help_open_document(const LenString *path);

// The about box the statement's sub-commands 10 and 11 show and give a
// picture, as the interactive program provides it; without one (the batch
// tool) both are not available.
struct HelpAboutBox {
  int (*show)();                                // 1 when shown
  void (*load_picture)(const LenString *path);  // a picture that cannot be read is left out
};
void help_install_about_box(const HelpAboutBox *box);

#endif
