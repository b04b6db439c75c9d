// When a document's next automatic save is due. The saves themselves
// write through the windows (sheetwin/autosave.h).
#ifndef VORLA_SHEET_DOC_AUTOSAVE_H
#define VORLA_SHEET_DOC_AUTOSAVE_H

struct WorksheetDocument;

// Arms the document's automatic save: with automatic saving on, a backup
// file named and a positive interval, the next save is due one interval
// from now; otherwise the document is not armed. Reading, saving and
// every change of those three settings arm it again.
void doc_arm_autosave(WorksheetDocument *document);

#endif
