// Automatic saving: every document with automatic saving on is written at
// its interval into a backup file named by its backup pattern (the
// automatic-save file), never into its own file.
#ifndef VORLA_SHEETWIN_AUTOSAVE_H
#define VORLA_SHEETWIN_AUTOSAVE_H

#include "foundation/pstring.h"
#include "sheet/doc_autosave.h"  // doc_arm_autosave, which the saves read

struct WorksheetDocument;

// Writes the armed, modified documents whose time has come into their
// backups. With `only_if_pending` (the end of an operation) it acts only
// when a save was put off. While an operation is under way a due save
// waits, unless it is more than two intervals late: the operation is then
// ended and the save runs. Called by the worksheet window's idle slot
// with 0 and by the end of an operation with 1.
void autosave_due_documents(int only_if_pending);

// The backup path of the document into `out` (a 256-byte LenString
// buffer): the backup pattern's directory, base name and extension, each
// taken from the document's own path where the pattern has none or
// stands for it ("*" the base name; ".*" the extension, as does no
// extension after "*"). 0 when the document has no pattern or the
// path would be too long.
int autosave_backup_path(const WorksheetDocument *document, LenString *out);

// Whether `path` names the document's own file: the same canonical path,
// or, when both exist, the same device and inode.
bool autosave_is_document_file(const WorksheetDocument *document, const LenString *path);

#endif
