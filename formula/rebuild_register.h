// The registration of every formula cell by a rebuild, in the order the
// cells are stored. Most formulas read only cells of their own sheet and
// most cells share their formula record with their neighbours: the record
// is looked at once, and such a formula is counted into its cells straight
// through their rows, without the general path of a single registration;
// a run of them along a row, reading cells in relative columns, is counted
// entry by entry for the whole run.
#ifndef VORLA_FORMULA_REBUILD_REGISTER_H
#define VORLA_FORMULA_REBUILD_REGISTER_H

struct WorksheetDocument;

// Registers every formula cell of the document as deps_register_cell
// does during a rebuild's registration, and marks each for recalculation.
void rebuild_register_formulas(WorksheetDocument *document);

#endif
