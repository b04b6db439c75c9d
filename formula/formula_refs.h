// The references of a stored formula as recalculation keeps them: one
// dependency block per record of a document's formula table, in the
// table's parallel dependency table.
#ifndef VORLA_FORMULA_FORMULA_REFS_H
#define VORLA_FORMULA_FORMULA_REFS_H

struct WorksheetDocument;

// Builds the dependency block of formula `index` of the document from the
// references of its code. 1, or 0 when the code cannot be read or memory
// is short (error 21 posted); the record is the caller's either way.
int formula_collect_refs(WorksheetDocument *document, unsigned index);
// Frees the dependency block of formula `index`, if it has one, and
// clears its slot of the dependency table.
void formula_free_refs(WorksheetDocument *document, unsigned index);

#endif
