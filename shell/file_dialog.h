// The file dialogs of the program.
#ifndef VORLA_SHELL_FILE_DIALOG_H
#define VORLA_SHELL_FILE_DIALOG_H

#include "foundation/pstring.h"

// The save variant of the file dialog: `path` (256 bytes) holds the
// initial path and receives the chosen one; `patterns` and `names` give
// `count` file-type rows, `*choice` the row shown first and then the row
// chosen; `title` the dialog's title. 1 when a file was chosen, 0 when
// cancelled.
int file_dialog_run(LenString *path, const LenString *const *patterns,
                    const LenString *const *names, int count, int *choice, const LenString *title);

#endif
