// Rewriting the references inside formulas, names, stored ranges and
// object anchors when cells, rows, columns or sheets move or go away.
#ifndef VORLA_SHEET_REF_ADJUST_H
#define VORLA_SHEET_REF_ADJUST_H

#include <cstdint>

#include "sheet/range_walk.h"

struct ControlRecord;
struct ListenerEvent;
struct DrawObject;
struct SheetBounds;
struct WorksheetDocument;

// Walks

// Runs `step` (one of the adjustment steps, with the change set up) over
// the document's formula cells, its names, the drawing objects and
// control formulas of its sheets and its twelve stored ranges. 1, or 0
// when a step failed (error 21): what came before it is rewritten.
int doc_adjust_references(WorksheetDocument *document, RangeWalkFn step);
// Runs `step` over every open document of the referrer table (the undo
// document's, whose shadows receive the pre-edit forms, while a deletion
// is done or undone, else the edited document's): their formula cells,
// names and drawing objects. Each is marked for a full recalculation,
// repainted and marked modified. 1, or 0 when a step failed.
int referrers_adjust_references(RangeWalkFn step);
// Runs the walk's step on one stored range or anchor and keeps it in
// order (its last row and column not before its first).
void stored_range_adjust(SheetBounds *rect);
// Moves a stored range as an insertion or deletion told to a range
// listener (kinds 9 to 12 with the band's two corners) moves it, by the
// rule of stored_range_adjust. False when the event is of another kind or
// the range stays as it was.
bool stored_range_follow(SheetBounds *rect, const ListenerEvent *event);
// The anchors (outside groups, on the current sheet) and control formulas
// of a list of drawing objects. 1, or 0 when a step failed.
int objects_adjust(DrawObject *list, int inside_group);
// The formulas embedded in a multi-line text box: each item takes the
// record of its rewritten formula. 1, or 0 when a step failed.
int control_formulas_adjust(ControlRecord *control);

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
