// Rewriting the references inside formulas, names and anchors when cells,
// rows, columns or sheets go away.
#ifndef VORLA_SHEET_REF_ADJUST_H
#define VORLA_SHEET_REF_ADJUST_H

struct WorksheetDocument;

// Meant to cut every reference to the deleted sheet id `sheet` from the
// document's names and formulas and from the documents that refer to it.
// Formulas cannot be adjusted yet: it changes nothing, so a deleted
// sheet's formulas keep their code (its cells are released by the
// deletion). 1.
int sheet_cut_references(WorksheetDocument *document, int sheet);
// Whether references to a deleted sheet may outlive sheet_cut_references:
// true while the document has any formula or name, or another document
// refers to it. A deleted sheet's id then stays taken (its entry keeps an
// empty name), so that such a reference finds no sheet rather than the
// cells of whichever sheet would take the id next.
bool sheet_references_may_remain(const WorksheetDocument *document);

#endif
