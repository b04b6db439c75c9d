// The opening variant of the file dialog.
#ifndef VORLA_SHELL_FILE_OPEN_DIALOG_H
#define VORLA_SHELL_FILE_OPEN_DIALOG_H

#include "foundation/pstring.h"

// Runs the file dialog for opening with `count` filters (display names
// and patterns) and `title`; `path` (256 bytes) holds the initial and the
// chosen path, *choice the initial and the chosen filter row. 1 when a
// file was chosen. Without a display no file is ever chosen.
int file_open_dialog_run(LenString *path, const LenString *const *patterns,
                         const LenString *const *names, int count, int *choice,
                         const LenString *title);

#endif
