// When a document's next automatic save is due. The saves themselves
// write through the windows (sheetwin/autosave.h), which install them
// at start-up (sheetwin/view_hooks_install.h); until then none is made.
#ifndef VORLA_SHEET_DOC_AUTOSAVE_H
#define VORLA_SHEET_DOC_AUTOSAVE_H

struct WorksheetDocument;

// Arms the document's automatic save: with automatic saving on, a backup
// file named and a positive interval, the next save is due one interval
// from now; otherwise the document is not armed. Reading, saving and
// every change of those three settings arm it again.
void doc_arm_autosave(WorksheetDocument *document);

struct DocAutosaveHooks {
  // Saves the documents whose automatic save is due (with
  // `only_if_pending`, only when a save is pending).
  void (*save_due)(int only_if_pending);
};
extern DocAutosaveHooks doc_autosave_hooks;

#endif
