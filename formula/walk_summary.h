// Summaries of ranges the dependency walk found finished. Within one pass
// a cell the walk has finished keeps its marks, so a range whose every
// cell was finished when a formula read it hands the same things up to
// every later formula reading it in that pass: whether a cell is dirty,
// the largest class among its formula cells, and its last formula cell.
// The walk then answers for the range from its summary instead of
// visiting its cells again, whatever their number.
//
// A summary holds for one generation. The generation moves on when a pass
// starts, when a walk starts outside a pass, and whenever cells change
// other than by the walk's own evaluation of cells not yet finished:
// dirty marks set, formulas registered or unregistered, array results
// spread over other cells, names or the structure of the documents
// changed. Summaries are kept in a table of the walk that grows up to a
// limit; when memory is short, a range simply has no summary.
#ifndef VORLA_FORMULA_WALK_SUMMARY_H
#define VORLA_FORMULA_WALK_SUMMARY_H

#include <cstdint>

struct RangeRef;
struct WorksheetDocument;

// What a finished range hands up.
struct RangeSummary {
  bool dirty;        // a cell carries the dirty mark
  int8_t max_class;  // the largest class of its formula cells, -1 without any
  int16_t last_row;  // its last formula cell in walking order, -1 without any
  int16_t last_column;
};

// Ranges of fewer cells than this are read cell by cell every time: they
// are never kept and never found.
constexpr long WALK_SUMMARY_CELLS_MIN = 8;

// The summary of the range on `sheet` of `document` made in the current
// generation, or null.
const RangeSummary *walk_summary_find(const WorksheetDocument *document, int sheet, int first_row,
                                      int last_row, int first_column, int last_column);
// Keeps, with the summary just kept of the range, that the walk found its
// cells finished with neither a formula nor a dirty mark among them, for
// walk_summary_clean_through (the latest few such ranges of a pass).
void walk_summary_keep_clean(const WorksheetDocument *document, int sheet, int first_row,
                             int last_row, int first_column, int last_column);
// The last row through which the cells of columns first_column..last_column
// on `sheet`, from first_row down, are known finished in the current
// generation with no formula and no dirty mark among them (a range kept
// clean covers them); first_row - 1 when none is known. A
// range that only grows or shrinks from one that was read is then read
// for its new rows alone.
int walk_summary_clean_through(const WorksheetDocument *document, int sheet, int first_row,
                               int first_column, int last_column);
// Whether the cells of `range`, on one sheet, are known finished in the
// pass under way: their values stay as they are while the generation does.
bool walk_summary_holds(const RangeRef *range);
// Keeps the summary for the current generation (nothing when the table
// cannot grow).
void walk_summary_keep(const WorksheetDocument *document, int sheet, int first_row, int last_row,
                       int first_column, int last_column, const RangeSummary &summary);
// Every summary made so far stops holding.
void walk_summary_invalidate();
// Starts a pass over the queues: summaries made from now on hold until the
// pass ends (walk_summary_pass_end) unless cells change; walks started
// outside a pass each start afresh.
void walk_summary_pass_begin();
void walk_summary_pass_end();
// Whether a pass is under way.
bool walk_summary_in_pass();
// The current generation: what is known of finished ranges under one
// number holds while it stays.
uint32_t walk_summary_generation();
// Frees the table (with the walk's stack).
void walk_summary_free();

#endif
