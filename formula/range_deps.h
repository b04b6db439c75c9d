// Dependency tracking of whole ranges: registering a referenced range
// counts its cells (or, past 1000 cells, enters it in its document's range
// list), and the document range list itself.
#ifndef VORLA_FORMULA_RANGE_DEPS_H
#define VORLA_FORMULA_RANGE_DEPS_H

struct RangeRef;
struct SheetBounds;
struct WorksheetDocument;

// Registering ranges

// Counts the range's cells as referred to by a formula of `document`
// (cells of another document only get DEPS_REFERENCED_ELSEWHERE); with
// `dirty` they are also marked for recalculation. 0 when a cell's slot
// cannot be made (the range's document is then DEPS_NO_MEMORY).
int deps_add_range(WorksheetDocument *document, const RangeRef *range, int dirty);
// Undoes deps_add_range: counts that reach 0 make formula cells roots.
void deps_remove_range(WorksheetDocument *document, const RangeRef *range);
// Removes what a defined name stands for from the document's tracking
// before the name changes.
void deps_unregister_range(WorksheetDocument *document, const RangeRef *range);
// Registers it again after, marking its cells for recalculation.
void deps_register_range(WorksheetDocument *document, const RangeRef *range);

// Ranges of 8 to 1000 cells holding no formula cell are counted as a
// whole: their cells' dep_link leave them out until these count them in.

// Counts into their cells the ranges counted as a whole that hold the
// cell, before a formula registered there reads its own count.
void deps_count_ranges_at(WorksheetDocument *document, int sheet, int row, int column);
// Counts every range counted as a whole into its cells (before the cells'
// counts are written out).
void deps_count_all_ranges(WorksheetDocument *document);
// Drops the ranges counted as a whole (a rebuild counts everything anew).
void deps_forget_counted_ranges(WorksheetDocument *document);
// Whether a range counted as a whole holds the cell: some formula of the
// document refers to it beyond what its dep_link says.
bool deps_counted_by_range(const WorksheetDocument *document, int sheet, int row, int column);

// The range list: an entry per sheet and distinct bounds, with the number
// of formulas using it (a list read from a file may hold an entry per use).

// One more use of the bounds for `sheet`: counted on its entry, or a new
// one, reusing a free entry. 0 when memory is short or the list is full
// (DEPS_NO_MEMORY).
int doc_range_list_add(WorksheetDocument *document, int sheet, const SheetBounds *bounds);
// One use less of the first entry of `sheet` with exactly these bounds,
// freed with its last.
void doc_range_list_remove(WorksheetDocument *document, int sheet, const SheetBounds *bounds);
// The formulas using the list's entry `entry`; 0 when it is free.
int doc_range_list_uses(const WorksheetDocument *document, int entry);

#endif
