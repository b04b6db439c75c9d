// Dependency tracking as the worksheet model calls it: registering and
// unregistering the references of formula cells, and dropping a
// document's recalculation state.
#ifndef VORLA_FORMULA_DEPENDENCIES_H
#define VORLA_FORMULA_DEPENDENCIES_H

struct CellImage;
struct CellSlot;
struct WorksheetDocument;

// Registration of cells

// For a formula cell: registers its references, sets link flag 0x04 and
// schedules the formula. Nothing while the document's recalculation phase
// is 1 or 4.
void deps_register_cell(WorksheetDocument *document, CellSlot *slot, int sheet, int row,
                        int column);
// The same for a cell given by its image.
void deps_register_cell_at(WorksheetDocument *document, const CellImage *image, int sheet, int row,
                           int column);
// Removes a formula cell's references, clears link flag 0x04 and
// schedules the dependents. Same guards.
void deps_unregister_cell(WorksheetDocument *document, CellSlot *slot, int sheet, int row,
                          int column);
// Removes the references of the formula an image names.
void deps_unregister_cell_at(WorksheetDocument *document, const CellImage *image, int sheet,
                             int row, int column);

// Documents

// Empties the document's recalculation work record and, with `free_it`,
// frees it and the dependency data.
void recalc_free_document_state(WorksheetDocument *document, int free_it);

#endif
