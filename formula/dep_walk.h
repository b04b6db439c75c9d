// The engine of recalculation: a depth-first walk, without recursion,
// from one cell through everything its formula refers to, doing one of six
// jobs on the way (evaluate, reset, trace, reset marks, class, cycle), and
// the evaluation and storing of one formula cell's result.
//
// The walk keeps its path on one program-wide work stack: walks never
// nest. Cells are visited through their slots: the state byte carries the
// on-path and pass-mark bits below, the marks byte the dirty, visible and
// changed marks, the link flags the recalculation class and queued bits,
// and the dependency link the dependents count (or a root's queue entry).
#ifndef VORLA_FORMULA_DEP_WALK_H
#define VORLA_FORMULA_DEP_WALK_H

#include <cstdint>

struct CellSlot;
struct ValueRecord;
struct WorksheetDocument;

// Walk modes.
enum WalkMode {
  WALK_EVALUATE = 0,
  WALK_RESET = 1,  // after an evaluation pass: clears dirty bits and pass marks
  WALK_TRACE = 2,
  WALK_RESET_MARKS = 3,  // clears pass marks only
  WALK_CLASS = 4,        // computes recalculation classes
  WALK_CYCLE = 5,        // finds a cycle through the starting cell
};

// A cell of the walk: its sheet (id), row and column.
struct WalkCell {
  int16_t sheet;
  int16_t row;
  int16_t column;
};

// One entry of the work stack: 4 bytes, since a walk through many ranges
// puts many items on the stack. The item's cell is kept as its
// distance from the cell of the item below it, which stays put while the
// item is on the stack (a range item moves on only once the items above it
// are gone); the walk keeps the top item's cell whole. What most items do
// not need (a cell far from the one below or on another sheet, the extent
// of a range, a parent far below, a document other than the starting one)
// lives on the stack's table of extensions, pushed and popped with the
// items that have one.
struct WalkItem {
  uint32_t flag : 1;      // a precedent changed or did not decode, or a cycle below
  uint32_t entered : 1;   // 1 once the current cell's first visit is done
  uint32_t extended : 1;  // 1 when the item has an entry in the extensions
  // 0 for the starting cell, one more a level down, up to WALK_DEPTH_MAX:
  // only the first levels are told apart.
  uint32_t depth : 2;
  // Without an extension: how far below the item its parent is (the
  // starting item's parent, -1, is one below it at index 0), and its cell
  // less the cell of the item below it.
  uint32_t parent_distance : 11;
  int32_t row_step : 10;
  int32_t column_step : 6;
};

constexpr int WALK_DEPTH_MAX = 3;
constexpr int WALK_PARENT_DISTANCE_MAX = 2047;
constexpr int WALK_ROW_STEP_MAX = 511;
constexpr int WALK_COLUMN_STEP_MAX = 31;

static_assert(sizeof(WalkItem) == 4);

// The rest of an item that has an extension.
struct WalkExtension {
  int32_t parent;    // index of the parent item, -1 for the starting one
  int16_t document;  // its index in the walk's table of documents
  // The range the item stands for, from the row and column it started at
  // (the current row never goes back, so its first row is not kept); the
  // item's own cell when it stands for one cell.
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
  WalkCell below;  // the cell of the item below it
};

// A stack that grows by doubling: the walk stack's extensions and runs.
template <typename T>
struct WalkArray {
  T *entries;  // owned; allocated at the first push
  int32_t capacity;
  int32_t top;  // -1 when empty
};

// The items, in blocks added as the stack grows: a deep walk neither
// copies its items nor holds much room it does not use.
struct WalkBlocks {
  WalkItem **blocks;  // owned, each block too
  int32_t block_count;
  int32_t block_capacity;
  int32_t top;  // -1 when empty
  // Items folded into runs, not stored: the item at index i above them
  // is stored at i - folded.
  int32_t folded;
  // Items below this index have been looked at for folding; the walk
  // looks again only when the stack comes back down to them.
  int32_t settled;
};

// Items folded away: `count` alike items from index `first` up. A chain of
// formulas of one precedent each stacks items that differ in nothing (each
// entered, one cell step from the one below, its parent and its one
// child its neighbours), so a long chain costs a run rather than an item a
// formula. Items are folded only when the stack needs another block, so a
// short walk never folds. The top one comes back as an item when the item
// above it goes, with the flag handed up to it while it was folded.
struct WalkRun {
  int32_t first;
  int32_t count;
  WalkItem item;
  uint8_t top_flag;
};

constexpr int WALK_BLOCK_SHIFT = 11;  // 2048 items a block

struct WalkStack {
  WalkBlocks items;
  WalkCell top_cell;  // the cell of the top item
  // One entry for each item whose `extended` bit is set, in stack order:
  // the topmost extended item's extension is the top one.
  WalkArray<WalkExtension> extensions;
  // The runs, in stack order.
  WalkArray<WalkRun> runs;
  // The documents the items stand in; one but for links.
  WorksheetDocument **documents;  // owned
  int16_t document_count;
  int16_t document_capacity;
  // The slot of the top item's cell as its push (or the reading of its
  // precedents) found it: it holds while the item is still on top at
  // `known_item` and no row vector changed (row_vector_stamp), which
  // spares finding it again when the walk comes to the item.
  CellSlot *known_slot;
  int32_t known_item;  // -1 when nothing is known
  uint32_t known_stamp;
  // Set by a pass whose changes' dependents all carry the reached mark
  // (and nothing is evaluated on every pass): a formula without it has
  // nothing dirty below it, so the walk finishes it without reading its
  // precedents.
  bool reached_only;
};

// One precedent of a formula as the walk reads it: a range on the sheets
// first_sheet..last_sheet (ids, visited in tab order) of `document`. A
// null document stands for a reference that yields nothing.
struct WalkRef {
  WorksheetDocument *document;
  int16_t first_sheet;
  int16_t last_sheet;
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
};

// Receives one precedent; 0 stops the reading.
using WalkRefVisitor = int (*)(void *context, const WalkRef *ref);
// Reads the precedents of formula `index` of `document` decoded at the
// cell (sheet, row, column), passing each to `visit`; with `mark_links` the
// links used lose their not-yet-used mark. 0 when `visit` stopped it.
using WalkRefSource = int (*)(WorksheetDocument *document, unsigned index, int sheet, int row,
                              int column, int mark_links, WalkRefVisitor visit, void *context);

// Globals

extern WalkStack walk_stack;
// The class accumulator of the class walk.
extern int16_t walk_class_accumulator;
// The interrupted flag of range walks stopped by pending input.
extern int16_t recalc_interrupted;
// Where the walk reads precedents from; walk_refs_from_list by default.
extern WalkRefSource walk_ref_source;

// The walk

// Walks from the cell in `mode` (WalkMode). 1 normally; in WALK_CYCLE the
// starting item's flag (1 when a cycle runs through the cell); 0 when the
// work stack cannot grow (the document's dependency state is then 4) or
// for an unknown mode. Saves and restores the current document, sheet, row
// and column and the interpreter's code position.
int deps_walk(WorksheetDocument *document, int sheet, int row, int column, int mode);
// Pushes an item for the range on `sheet` of `document`. 1, or 0 when the
// stack cannot grow (error 21 posted, the document's dependency state 4).
int deps_push_work(int parent, int depth, WorksheetDocument *document, int sheet, int first_row,
                   int last_row, int first_column, int last_column);
// Frees the work stack and the summaries of finished ranges (at exit and
// in tests).
void walk_stack_free();
// The pass-mark value that means "finished" in `mode`.
uint8_t walk_pass_mark(int mode);

// Passes over the queues (formula/recalc_pass.cpp)

// Walks every root of the document's four queues in `mode` (WALK_EVALUATE,
// WALK_RESET, WALK_TRACE, WALK_RESET_MARKS or WALK_CLASS), class by class,
// from the resume point. An evaluation pass is broken off when the poll
// countdown runs out, the poll interval is set, the foreground setting is
// off and input is pending; the next pass resumes at the same root. The
// class pass moves every root to the queue of its class.
void recalc_queue_pass(WorksheetDocument *document, int mode);
// Undoes what an interrupted evaluation pass left (dirty bits and pass
// marks of the roots walked) and clears the resume point.
void recalc_abandon_pass(WorksheetDocument *document);
// Empties the four queues (arrays kept, every entry free) and the user
// table of the document's dependency table.
void recalc_queues_reset(WorksheetDocument *document);
// 1 while an evaluation pass of the document is broken off.
int recalc_pass_interrupted(WorksheetDocument *document);
// Set by the class pass: queue 2 of the document holds roots.
extern int16_t recalc_circular;
// Roots walked by evaluation and trace passes since start-up, and items
// the walk handled in any mode (for tests and the benchmarks).
extern uint64_t recalc_roots_walked;
extern uint64_t walk_items_visited;

// Precedents

// The default precedent reader: the formula's reference list, or its code
// when it has none.
int walk_refs_from_list(WorksheetDocument *document, unsigned index, int sheet, int row, int column,
                        int mark_links, WalkRefVisitor visit, void *context);
// The precedent reader of the code: decodes the formula's code with the token
// scanner; a name of the document is resolved to its range, a name of
// another document yields nothing.
int walk_refs_from_code(WorksheetDocument *document, unsigned index, int sheet, int row, int column,
                        int mark_links, WalkRefVisitor visit, void *context);

// Evaluating one cell

// Evaluates the formula cell at the current document, sheet, row and
// column and stores its result. An array result fills the cells below and
// to the right of it, as far as the sheet reaches; the rest is dropped.
// Counts cells evaluated in recalc_cells_evaluated.
void evaluate_cell();
// The same for a caller that holds the current cell's slot (or null).
void evaluate_cell_slot(CellSlot *slot);
// Stores `value` into the formula cell `slot` of the current document:
// a number, text or error as itself, a byte-string datum as a datum cell
// (other datums as error 21), anything else as error 4 or the error its
// coercion leaves.
// On a visible cell an unchanged value changes nothing and a changed one
// sets the changed mark. The value stays the caller's.
void store_formula_result(CellSlot *slot, const ValueRecord *value);

// Stores an array result: its first element into the formula cell `slot`
// (the current cell), the others into the cells below and to the right
// (and the sheets after it for three dimensions) as far as the sheet and
// the document reach; the rest is dropped. The array stays the caller's.
void store_array_result(CellSlot *slot, const ValueRecord *array);

// Formula cells evaluated since start-up (for the benchmarks).
extern uint64_t recalc_cells_evaluated;

#endif
