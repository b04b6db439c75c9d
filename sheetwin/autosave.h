// Automatic saving: when a document is next saved into its backup file.
#ifndef VORLA_SHEETWIN_AUTOSAVE_H
#define VORLA_SHEETWIN_AUTOSAVE_H

struct WorksheetDocument;

// Arms the document's automatic save: with automatic saving on, a backup
// file named and a positive interval, the next save is due one interval
// from now; otherwise the document is not armed. Reading, saving and
// every change of those three settings arm it again.
void doc_arm_autosave(WorksheetDocument *document);

#endif
