// What the undo of a deletion shares with the undo command.
#ifndef VORLA_SHEET_UNDO_IMPL_H
#define VORLA_SHEET_UNDO_IMPL_H

#include "objects/text_undo.h"

struct InsertDeleteEdit;
struct WindowRecord;
struct WorksheetDocument;

// The text undo slot of a text-edit record: its worksheet window's own,
// else the controls' of the active dialog-kind window (then in
// *port_window; an empty slot without one).
TextUndoSlot undo_text_slot(WindowRecord **port_window);

// Puts back what the deletion `edit` destroyed, from the undo document of
// the operation record and the shadow documents of its referrer table:
// the deleted cells, the size lists, the stored ranges, the pre-edit
// formulas of the document and of the documents referring to it, their
// names, and the saved formulas.
void undo_restore_deletion(const InsertDeleteEdit *edit);

#endif
