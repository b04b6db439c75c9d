// What the undo of a deletion shares with the undo command.
#ifndef VORLA_SHEET_UNDO_IMPL_H
#define VORLA_SHEET_UNDO_IMPL_H

struct InsertDeleteEdit;

// Puts back what the deletion `edit` destroyed, from the undo document of
// the operation record and the shadow documents of its referrer table:
// the deleted cells, the size lists, the stored ranges, the pre-edit
// formulas of the document and of the documents referring to it, their
// names, and the saved formulas.
void undo_restore_deletion(const InsertDeleteEdit *edit);

#endif
