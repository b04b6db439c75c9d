// What the files of the recalculation driver share among themselves.
#ifndef VORLA_FORMULA_RECALC_IMPL_H
#define VORLA_FORMULA_RECALC_IMPL_H

struct WorksheetDocument;

// Range walker step of the recalculations that go cell by cell: evaluates
// the formula cell the walker stands on and tells the range listeners. The
// walker's state is kept aside meanwhile, for the formula's own walks.
// Always 1 (formula/recalc_command.cpp).
int recalc_evaluate_walked_cell();

// Calculation orders by columns and by rows (formula/recalc_order.cpp)

// Computes the document's last-column bound from its current sheet's used
// range.
void recalc_bound_columns(WorksheetDocument *document);
// Prepares the walk of one pass over the formula cells of the document's
// current sheet in its calculation order. 0 when memory ran out.
int recalc_order_prepare(WorksheetDocument *document);
// Goes on with the prepared walk: the document's phase becomes 26 once it
// is complete; it stays 25 when pending input stopped it. 0 when the walk
// failed otherwise.
int recalc_order_evaluate(WorksheetDocument *document);

// Links (formula/link_release.cpp)

// Releases every named link of the document that none of its formulas and
// names names (unless the operation undo may restore is on the linked
// document): its copy is freed, the linked document forgets its back
// links to this one, and the table is cut after the last link kept. Does
// nothing when some formula's code cannot be read.
void recalc_release_unused_links(WorksheetDocument *document);

// The document script (formula/recalc_events.cpp)

// Fires event `kind` of the document's script when it has a handler, with
// the first worksheet window showing the document made current (its
// document, sheet and cell pointer as the current ones) for the duration;
// the current window and cell come back afterwards when that window is
// still open. With `needs_window`, nothing fires unless a window shows the
// document.
void recalc_fire_document_event(WorksheetDocument *document, int kind, bool needs_window);

// The cells shown in the four panes of every worksheet window on the
// document get the visible mark (not in trace mode).
void recalc_mark_shown_cells(WorksheetDocument *document);
// Clears the marks of those cells and repaints the ones whose value
// changed (not in trace mode).
void recalc_repaint_changed(WorksheetDocument *document);

#endif
