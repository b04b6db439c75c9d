// Rewriting the references inside formulas, names, stored ranges and
// object anchors when cells, rows, columns or sheets move or go away.
#ifndef VORLA_SHEET_REF_ADJUST_H
#define VORLA_SHEET_REF_ADJUST_H

#include <cstdint>

struct WorksheetDocument;

// Rewrites the references of `document` into the block moved from
// `source_rows` x `source_columns` on `source_sheet` to `dest_rows` x
// `dest_columns` of the current sheet (a paste after a cut). 1.
int block_move_references(WorksheetDocument *document, int source_sheet,
                          const int16_t source_rows[2], const int16_t source_columns[2],
                          const int16_t dest_rows[2], const int16_t dest_columns[2]);
// Cuts the references of `document` to the sheet id `sheet` of `other`.
void sheet_cut_references_in(WorksheetDocument *document, WorksheetDocument *other, int sheet);

// Cuts every reference to the deleted sheet id `sheet` from the document's
// names and formulas and from the documents that refer to it. 1.
int sheet_cut_references(WorksheetDocument *document, int sheet);
// Whether references to a deleted sheet may outlive sheet_cut_references:
// true while the document has any formula or name, or another document
// refers to it. A deleted sheet's id then stays taken (its entry keeps an
// empty name), so that such a reference finds no sheet rather than the
// cells of whichever sheet would take the id next.
bool sheet_references_may_remain(const WorksheetDocument *document);

#endif
