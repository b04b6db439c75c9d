// Rewriting the references inside formulas, names and anchors when cells,
// rows, columns or sheets go away.
#ifndef VORLA_SHEET_REF_ADJUST_H
#define VORLA_SHEET_REF_ADJUST_H

struct WorksheetDocument;

// Cuts every reference to the deleted sheet id `sheet` from the document's
// names and formulas and from the documents that refer to it. 1.
int sheet_cut_references(WorksheetDocument *document, int sheet);

#endif
