// The file selection dialog of opening, saving and the other file
// commands: one Motif file selection box, made on first use and reused,
// with an option menu of file types and, for some open modes, one of
// actions. It checks the answer before it closes.
#ifndef VORLA_SHELL_FILE_DIALOG_H
#define VORLA_SHELL_FILE_DIALOG_H

#include "foundation/pstring.h"

// Opening. `path` (256 bytes) holds a name to propose (may be empty) and
// receives the chosen path; `descriptions` (may be null) and `patterns`
// (extensions such as ".txt") give `count` file types; `title` is the
// dialog's title and the OK button's label.
// *mode in: 1 adds an entry for all files, 2 and -2 also a menu of two or
// four actions; out, for 2 and -2: the chosen action (0 unless another
// was chosen). Mode 2 preselects the file type chosen in its last run.
// 1 when a path was accepted, else 0 (also when no dialog can be shown).
int file_dialog_open(LenString *path, const LenString *const *descriptions,
                     const LenString *const *patterns, int count, int *mode,
                     const LenString *title);
// Saving. `path` holds the proposed path and receives the chosen one;
// *type in is the file type to preselect, out the one chosen. An existing
// file is replaced only when the user agrees. 1 when accepted.
int file_dialog_run(LenString *path, const LenString *const *descriptions,
                    const LenString *const *patterns, int count, int *type, const LenString *title);

#endif
