#include "formula/dep_walk.h"

#include <algorithm>
#include <cstring>

#include "formula/bytecode.h"
#include "formula/dep_index.h"
#include "formula/dependencies.h"
#include "formula/formula_refs.h"
#include "formula/recalc.h"
#include "formula/recalc_command.h"
#include "formula/recalc_poll.h"
#include "formula/value_stack.h"
#include "formula/walk_summary.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/names.h"
#include "sheet/row_table.h"
#include "sheet/row_vector_stamp.h"
#include "sheet/sheets.h"
#include "sheet/token_scan.h"

WalkStack walk_stack = {{nullptr, 0, 0, -1, 0, 0},
                        {0, 0, 0},
                        {nullptr, 0, -1},
                        {nullptr, 0, -1},
                        nullptr,
                        0,
                        0,
                        nullptr,
                        -1,
                        0,
                        false};
int16_t walk_class_accumulator;
int16_t recalc_interrupted;
WalkRefSource walk_ref_source = walk_refs_from_list;
uint64_t recalc_cells_evaluated;
uint64_t walk_items_visited;

namespace {

// The pass-mark bit that means "finished" in each mode: modes 0, 2, 4 and
// 5 leave it set behind them, modes 1 and 3 clear it again.
constexpr uint8_t kPassMarks[6] = {CELL_PASS_MARK, 0, CELL_PASS_MARK, 0, CELL_PASS_MARK,
                                   CELL_PASS_MARK};
constexpr int32_t kFirstStackSize = 256;

constexpr int32_t kBlockItems = int32_t{1} << WALK_BLOCK_SHIFT;
constexpr int32_t kKeptBlocks = 4;

// The item stored at `position`.
WalkItem &stored_item(int32_t position) {
  return walk_stack.items.blocks[position >> WALK_BLOCK_SHIFT][position & (kBlockItems - 1)];
}

// The item at `index`, one above the folded items.
WalkItem &item_at(int32_t index) { return stored_item(index - walk_stack.items.folded); }

// Notes `slot` as the cell of the item at `index`, the top one.
void keep_slot(int32_t index, CellSlot *slot) {
  walk_stack.known_slot = slot;
  walk_stack.known_item = index;
  walk_stack.known_stamp = row_vector_stamp;
}

// The slot of the top item's cell in `document`, or null.
CellSlot *top_slot(WorksheetDocument *document) {
  const WalkStack &s = walk_stack;
  if (s.known_item == s.items.top && s.known_stamp == row_vector_stamp) return s.known_slot;
  return cell_slot_find(document, s.top_cell.sheet, s.top_cell.row, s.top_cell.column);
}

// Makes room for one more entry on `array`: false when it cannot grow.
template <typename T>
bool walk_array_room(WalkArray<T> *array) {
  if (array->top + 1 < array->capacity) return true;
  const int32_t capacity = array->capacity == 0 ? kFirstStackSize : array->capacity * 2;
  // Entries are written whole when pushed: the new room is not cleared,
  // and the system may move a large stack without copying it.
  auto *entries = static_cast<T *>(mem_realloc(array->entries, sizeof(T) * capacity));
  if (entries == nullptr) return false;
  array->entries = entries;
  array->capacity = capacity;
  return true;
}

template <typename T>
void walk_array_free(WalkArray<T> *array) {
  mem_free_and_null(&array->entries);
  array->capacity = 0;
  array->top = -1;
}

// Whether the stored item `item`, with `above` on top of it, is a link of a
// chain: entered, its parent the item below it, and its one child the item
// above it, entered too (an entered item's children all lie above it, so
// the item has no other left).
bool is_link(const WalkItem &item, const WalkItem &above) {
  return item.entered && !item.extended && item.parent_distance == 1 && above.entered &&
         !above.extended && above.parent_distance == 1;
}

// Adds the link at `index` to the top run when it goes on from it alike, to
// a new run otherwise: false when the runs cannot grow.
bool fold_link(int32_t index, const WalkItem &item) {
  WalkArray<WalkRun> &runs = walk_stack.runs;
  WalkRun *last = runs.top >= 0 ? &runs.entries[runs.top] : nullptr;
  if (last != nullptr && last->first + last->count == index && last->top_flag == 0 &&
      std::memcmp(&last->item, &item, sizeof(WalkItem)) == 0) {
    last->count++;
    return true;
  }
  if (!walk_array_room(&runs)) return false;
  runs.entries[++runs.top] = {index, 1, item, 0};
  return true;
}

// Folds the links among the items above the last run not yet looked at
// into runs, closing up the items left in one pass. The top item is never
// folded. When the runs cannot grow the rest stay as they are.
void fold_links() {
  WalkStack &s = walk_stack;
  WalkBlocks &b = s.items;
  const int32_t folded = b.folded;
  const WalkRun *last = s.runs.top >= 0 ? &s.runs.entries[s.runs.top] : nullptr;
  const int32_t first = std::max(b.settled, last != nullptr ? last->first + last->count : 0);
  int32_t kept = first - folded;  // where the next item left is stored
  bool can_fold = true;
  for (int32_t index = first; index <= b.top; index++) {
    const WalkItem item = stored_item(index - folded);
    if (index < b.top && can_fold && is_link(item, stored_item(index + 1 - folded))) {
      can_fold = fold_link(index, item);
      if (can_fold) continue;
    }
    stored_item(kept++) = item;
  }
  b.folded = b.top + 1 - kept;
  b.settled = b.top;
}

// Makes room for one more item, folding chain links first and adding a
// block when that leaves too little: false when the stack cannot grow.
bool item_room() {
  WalkBlocks &b = walk_stack.items;
  if (b.top - b.folded + 1 < b.block_count * kBlockItems) return true;
  fold_links();
  if (b.top - b.folded + 1 < b.block_count * kBlockItems - kBlockItems / 4) return true;
  if (b.block_count == INT32_MAX >> WALK_BLOCK_SHIFT) return false;
  if (b.block_count == b.block_capacity) {
    const int32_t capacity = b.block_capacity == 0 ? 16 : b.block_capacity * 2;
    auto *blocks = static_cast<WalkItem **>(
        mem_realloc(b.blocks, sizeof(WalkItem *) * static_cast<size_t>(capacity)));
    if (blocks == nullptr) return false;
    b.blocks = blocks;
    b.block_capacity = capacity;
  }
  // Items are written whole when pushed: the block is not cleared.
  auto *block = static_cast<WalkItem *>(mem_alloc_raw(sizeof(WalkItem) * kBlockItems));
  if (block == nullptr) return false;
  b.blocks[b.block_count++] = block;
  return true;
}

// Frees the item blocks after the first `kept`.
void give_back_blocks(int32_t kept) {
  WalkBlocks &b = walk_stack.items;
  while (b.block_count > kept) mem_free_and_null(&b.blocks[--b.block_count]);
}

// The document and the parent index of the top item of the work stack,
// which owns the top extension when it has one.
WorksheetDocument *top_document(const WalkItem &item) {
  const int16_t at =
      item.extended ? walk_stack.extensions.entries[walk_stack.extensions.top].document : 0;
  return walk_stack.documents[at];
}
int32_t top_parent(const WalkItem &item) {
  if (item.extended) return walk_stack.extensions.entries[walk_stack.extensions.top].parent;
  return walk_stack.items.top - item.parent_distance;
}

// Sets the flag of the item at `index`, the parent of the top item: when
// that is folded, it is the top one of the top run.
void set_flag(int32_t index) {
  WalkArray<WalkRun> &runs = walk_stack.runs;
  if (runs.top >= 0 && index < runs.entries[runs.top].first + runs.entries[runs.top].count) {
    runs.entries[runs.top].top_flag = 1;
  } else {
    item_at(index).flag = 1;
  }
}

bool is_formula(const CellSlot *slot) {
  return (slot->state & (CELL_FORMULA | CELL_ERASED)) == CELL_FORMULA;
}
bool finished(const CellSlot *slot, int mode) {
  return (slot->state & CELL_PASS_MARK) == kPassMarks[mode];
}
unsigned formula_of(const CellSlot *slot) { return slot->formula; }
int cell_class(const CellSlot *slot) { return slot->link_flags & CELL_LINK_DEP_CLASS; }
// Whether the walk reads the precedents of the formula `slot` of
// `document`. Marks cleared during the pass (an evaluation may change
// names) no longer show what the changes reach.
bool descends(const WorksheetDocument *document, const CellSlot *slot) {
  if (!walk_stack.reached_only || (slot->link_flags & DEPS_REACHED)) return true;
  return document->deps_table == nullptr || !dep_index_reached_whole(document->deps_table);
}
bool walkable_state(const WorksheetDocument *document) {
  return document->recalc_phase == DEPS_CONSISTENT || document->recalc_phase == DEPS_CLASSES;
}

// Passes each precedent of the formula's reference `list`, decoded at the
// cell (sheet, row, column), to `visit`; 0 when `visit` stopped it. A
// template so that the walk's own visitor is called directly.
template <typename Visit>
int read_ref_list(const RefList *list, WorksheetDocument *document, int sheet, int row, int column,
                  int mark_links, Visit visit) {
  RefListCursor cursor = reflist_begin(list);
  while (cursor.at < cursor.end) {
    RangeRef range;
    WalkRef ref = {nullptr, 0, 0, 0, 0, 0, 0};
    if (reflist_next(&cursor, document, sheet, row, column, mark_links, &range)) {
      RangeRef named;
      if (range.first_sheet == REFLIST_NAME_SHEET) {
        if (!scan_formula_refs(&named, range.document, range.last_sheet, mark_links)) {
          range.document = nullptr;
        } else {
          range = named;
        }
      }
      ref = {range.document, range.first_sheet,  range.last_sheet, range.first_row,
             range.last_row, range.first_column, range.last_column};
    }
    if (!visit(&ref)) return 0;
  }
  return 1;
}

// What reading a formula's precedents pushes, for the visitor below.
struct PushContext {
  WorksheetDocument *walking;  // the document of the formula read
  int32_t parent;
  int32_t depth;
  int mode;
  int8_t flag;       // a precedent was dirty or did not decode
  bool push_failed;  // the stack could not grow
  bool slot_failed;  // a cell could not be made
};

// Adds a finished cell to the summary of its range.
void summarise_cell(const CellSlot *slot, int row, int column, RangeSummary *summary) {
  if (slot->marks & CELL_MARK_RECALC) summary->dirty = true;
  if (!is_formula(slot)) return;
  summary->max_class = std::max<int8_t>(summary->max_class, static_cast<int8_t>(cell_class(slot)));
  summary->last_row = static_cast<int16_t>(row);
  summary->last_column = static_cast<int16_t>(column);
}

// A cell that is not a formula has no precedents: an item of its own would
// be finished as soon as it was entered, changing only its own marks and
// its parent's flag. It is finished in place instead (the trace decides
// for each cell as an item).
void finish_value_cell(PushContext *ctx, CellSlot *slot) {
  if (ctx->mode == WALK_EVALUATE && (slot->marks & CELL_MARK_RECALC)) ctx->flag = 1;
  if (ctx->mode == WALK_RESET) slot->marks &= static_cast<uint8_t>(~CELL_MARK_RECALC);
  slot->state = static_cast<uint8_t>((slot->state & ~CELL_PASS_MARK) | kPassMarks[ctx->mode]);
}

// Pushes the cell (row, column) of `sheet` whose slot is `slot` (null when
// it could not be made), or finishes it in place.
int push_cell(PushContext *ctx, CellSlot *slot, WorksheetDocument *document, int sheet, int row,
              int column, RangeSummary *summary) {
  if (slot == nullptr) {
    ctx->slot_failed = true;
    return 0;
  }
  if (ctx->mode != WALK_TRACE && finished(slot, ctx->mode)) {
    if (ctx->mode == WALK_EVALUATE && (slot->marks & CELL_MARK_RECALC)) ctx->flag = 1;
    if (ctx->mode == WALK_CLASS && is_formula(slot)) {
      walk_class_accumulator =
          std::max<int16_t>(walk_class_accumulator, static_cast<int16_t>(cell_class(slot)));
    }
    summarise_cell(slot, row, column, summary);
    return 1;
  }
  if (ctx->mode != WALK_TRACE && !is_formula(slot)) {
    finish_value_cell(ctx, slot);
    summarise_cell(slot, row, column, summary);
    return 1;
  }
  if (!deps_push_work(ctx->parent, ctx->depth, document, sheet, row, row, column, column)) {
    ctx->push_failed = true;
    return 0;
  }
  keep_slot(walk_stack.items.top, slot);
  return 1;
}

// Pushes or finishes each cell of `ref` on `sheet` in turn, adding those
// finished to `summary`. The sheet is looked up once, each cell through its
// row vector, taken again for each cell: making a cell may move it.
int push_cells(PushContext *ctx, WorksheetDocument *document, int sheet, const WalkRef *ref,
               RangeSummary *summary) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  for (int row = ref->first_row; row <= ref->last_row; row++) {
    for (int column = ref->first_column; column <= ref->last_column; column++) {
      const RowVector *vector =
          record != nullptr && row <= record->last_row ? record->rows[row] : nullptr;
      CellSlot *slot = vector != nullptr && column >= vector->first && column <= vector->last
                           ? row_slot(const_cast<RowVector *>(vector), column)
                           : nullptr;
      if (slot == nullptr) {
        slot = cell_slot_make(document, sheet, row, column);
        record = sheet_record_of(document, sheet);
      }
      if (!push_cell(ctx, slot, document, sheet, row, column, summary)) return 0;
    }
  }
  return 1;
}

// Finishes in place the value cells of `ref` on `sheet` that its item
// would step through (those its row vectors hold), adding every cell met to
// `summary`, up to the first formula cell not yet finished: true when
// there is none, else false with *stop the row of that cell, where the
// range's item is to start. A value cell's item would only be finished.
bool finish_range_values(PushContext *ctx, WorksheetDocument *document, int sheet,
                         const WalkRef *ref, RangeSummary *summary, int *stop) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  if (record == nullptr) return true;
  const int last_row = std::min<int>(ref->last_row, record->last_row);
  for (int row = ref->first_row; row <= last_row; row++) {
    RowVector *vector = record->rows[row];
    if (vector == nullptr) continue;
    const int last_column = std::min<int>(ref->last_column, vector->last);
    for (int column = std::max<int>(ref->first_column, vector->first); column <= last_column;
         column++) {
      CellSlot *slot = row_slot(vector, column);
      if (!finished(slot, ctx->mode)) {
        if (is_formula(slot)) {
          *stop = row;
          return false;
        }
        finish_value_cell(ctx, slot);
      }
      summarise_cell(slot, row, column, summary);
    }
  }
  return true;
}

// finish_range_values for the rows of `ref` below those a summary tells
// hold nothing (formula/walk_summary.h), which would add nothing.
bool finish_new_rows(PushContext *ctx, WorksheetDocument *document, int sheet, const WalkRef *ref,
                     RangeSummary *summary, int *stop) {
  WalkRef rest = *ref;
  rest.first_row =
      static_cast<int16_t>(walk_summary_clean_through(document, sheet, ref->first_row,
                                                      ref->first_column, ref->last_column) +
                           1);
  return rest.first_row > rest.last_row ||
         finish_range_values(ctx, document, sheet, &rest, summary, stop);
}

// Hands up what a finished range's cells would: in evaluation a dirty
// cell; in the class walk, cell by cell, the larger class (the cells of a
// small range, as they are met), or the class of the last formula cell
// (the cells of a large range's item, whose last one has the last word,
// so that cell is pushed to speak in its place).
int use_summary(PushContext *ctx, const RangeSummary &summary, bool whole,
                WorksheetDocument *document, int sheet) {
  if (ctx->mode == WALK_EVALUATE && summary.dirty) ctx->flag = 1;
  if (ctx->mode != WALK_CLASS || summary.max_class < 0) return 1;
  if (!whole) {
    walk_class_accumulator = std::max<int16_t>(walk_class_accumulator, summary.max_class);
    return 1;
  }
  if (!deps_push_work(ctx->parent, ctx->depth, document, sheet, summary.last_row, summary.last_row,
                      summary.last_column, summary.last_column)) {
    ctx->push_failed = true;
    return 0;
  }
  return 1;
}

// A range that reaches outside the sheet (a damaged name gives one) names
// no cells: it counts as a reference that did not decode.
bool within_sheet(const WalkRef *ref) {
  return ref->first_row >= 0 && ref->last_row >= 0 && ref->first_column >= 0 &&
         ref->last_column >= 0;
}

int push_ref(void *context, const WalkRef *ref) {
  PushContext *ctx = static_cast<PushContext *>(context);
  if (ref->document == nullptr || !within_sheet(ref)) {
    if (ctx->mode == WALK_EVALUATE) ctx->flag = 1;
    return 1;
  }
  WorksheetDocument *document = ref->document;
  // Another document recalculated by columns or rows is evaluated in that
  // order of its own, never from here.
  if (document != ctx->walking && doc_calc_order(document) != 0) return 1;
  int first = sheet_position(document, ref->first_sheet);
  int last =
      ref->last_sheet == ref->first_sheet ? first : sheet_position(document, ref->last_sheet);
  if (first < 0 || last < 0) {
    if (ctx->mode == WALK_EVALUATE) ctx->flag = 1;
    return 1;
  }
  if (first > last) std::swap(first, last);
  const int32_t cells = (ref->last_row - ref->first_row + 1) *
                        static_cast<int32_t>(ref->last_column - ref->first_column + 1);
  // The trace answers cell by cell.
  const bool summarised = ctx->mode != WALK_TRACE && cells >= WALK_SUMMARY_CELLS_MIN;
  const bool whole = cells > DEPS_RANGE_CELLS_MAX;
  for (int position = first; position <= last; position++) {
    const int sheet = sheet_at_position(document, position);
    if (sheet < 0) continue;
    const RangeSummary *known =
        summarised ? walk_summary_find(document, sheet, ref->first_row, ref->last_row,
                                       ref->first_column, ref->last_column)
                   : nullptr;
    if (known != nullptr) {
      if (!use_summary(ctx, *known, whole, document, sheet)) return 0;
      continue;
    }
    RangeSummary summary = {false, -1, -1, -1};
    if (whole) {
      int stop = ref->first_row;
      if (summarised && finish_new_rows(ctx, document, sheet, ref, &summary, &stop)) {
        walk_summary_keep(document, sheet, ref->first_row, ref->last_row, ref->first_column,
                          ref->last_column, summary);
        if (!summary.dirty && summary.max_class < 0)
          walk_summary_keep_clean(document, sheet, ref->first_row, ref->last_row, ref->first_column,
                                  ref->last_column);
        if (!use_summary(ctx, summary, whole, document, sheet)) return 0;
        continue;
      }
      // The rows above `stop` are finished: the item steps through the rest.
      if (ctx->mode == WALK_EVALUATE && summary.dirty) ctx->flag = 1;
      if (!deps_push_work(ctx->parent, ctx->depth, document, sheet, stop, ref->last_row,
                          ref->first_column, ref->last_column)) {
        ctx->push_failed = true;
        return 0;
      }
      continue;
    }
    const int32_t top = walk_stack.items.top;
    if (!push_cells(ctx, document, sheet, ref, &summary)) return 0;
    // Every cell was finished: later readers in this pass are answered at once.
    if (summarised && walk_stack.items.top == top) {
      walk_summary_keep(document, sheet, ref->first_row, ref->last_row, ref->first_column,
                        ref->last_column, summary);
    }
  }
  return 1;
}

// push_ref for the most common reference, a cell or a few on one sheet of
// the walking document, which no summary covers: small enough to be read
// inline with the reference list.
int push_small_ref(PushContext *ctx, const WalkRef *ref) {
  WorksheetDocument *document = ref->document;
  const int32_t cells = (ref->last_row - ref->first_row + 1) *
                        static_cast<int32_t>(ref->last_column - ref->first_column + 1);
  const int position = document == ctx->walking && ref->first_sheet == ref->last_sheet &&
                               within_sheet(ref) && cells < WALK_SUMMARY_CELLS_MIN
                           ? sheet_position(document, ref->first_sheet)
                           : -1;
  if (position < 0) return push_ref(ctx, ref);
  const int sheet = sheet_at_position(document, position);
  if (sheet < 0) return 1;
  RangeSummary summary = {false, -1, -1, -1};
  return push_cells(ctx, document, sheet, ref, &summary);
}

// Pushes the precedents of formula `index` of `document` standing at `cell`.
void read_precedents(WorksheetDocument *document, unsigned index, const WalkCell &cell,
                     int mark_links, PushContext *ctx) {
  const RefList *list =
      walk_ref_source == walk_refs_from_list ? formula_refs(document, index) : nullptr;
  if (list == nullptr) {
    walk_ref_source(document, index, cell.sheet, cell.row, cell.column, mark_links, push_ref, ctx);
    return;
  }
  read_ref_list(list, document, cell.sheet, cell.row, cell.column, mark_links,
                [ctx](const WalkRef *ref) { return push_small_ref(ctx, ref); });
}

// The mode's first-visit action. True when a cycle was seen (do not descend).
bool first_visit(CellSlot *slot, int mode, WalkItem *item) {
  switch (mode) {
    case WALK_EVALUATE:
      if (slot->state & CELL_WALK_PATH) {
        slot->marks |= CELL_MARK_RECALC;
        return true;
      }
      slot->state |= CELL_WALK_PATH;
      return false;
    case WALK_RESET:
      slot->marks &= static_cast<uint8_t>(~CELL_MARK_RECALC);
      slot->state &= static_cast<uint8_t>(~CELL_PASS_MARK);
      return false;
    case WALK_RESET_MARKS:
      slot->state &= static_cast<uint8_t>(~CELL_PASS_MARK);
      return false;
    case WALK_CLASS:
      if (slot->state & CELL_WALK_PATH) {
        walk_class_accumulator = RECALC_CLASS_CYCLE;
        return true;
      }
      slot->state |= CELL_WALK_PATH;
      return false;
    default:  // trace and cycle
      if (slot->state & CELL_WALK_PATH) {
        if (mode == WALK_CYCLE) item->flag = 1;
        return true;
      }
      slot->state |= CELL_WALK_PATH;
      return false;
  }
}

// A recording pass keeps the formula cell it finishes in its order.
void record_order(WorksheetDocument *document) {
  const DependencyTable *table = document->deps_table;
  const WalkCell &cell = walk_stack.top_cell;
  if (table != nullptr && table->order.recording) {
    sweep_order_add(document, cell.sheet, cell.row, cell.column);
  }
}

// The mode's finishing action on the item's cell, not yet finished; the
// slot may move (an evaluation stores cells), so the pass mark is set on it
// where it is found again. The slot at the end, or null when it is gone.
CellSlot *finish_cell(WalkItem *item, CellSlot *slot, int mode) {
  WorksheetDocument *document = top_document(*item);
  const WalkCell cell = walk_stack.top_cell;
  switch (mode) {
    case WALK_EVALUATE: {
      const bool evaluate =
          is_formula(slot) && (item->flag || (slot->marks & CELL_MARK_RECALC) ||
                               (doc_formula_flags(document, formula_of(slot)) &
                                (FORMULA_FLAG_VOLATILE | FORMULA_FLAG_LATE_VOLATILE)));
      if (evaluate) {
        current_document = document;
        current_sheet = cell.sheet;
        current_row = cell.row;
        current_column = cell.column;
        evaluate_cell();
        record_order(document);
        slot = cell_slot_find(document, cell.sheet, cell.row, cell.column);
        if (slot == nullptr) return nullptr;
        slot->marks |= CELL_MARK_RECALC;
        recalc_poll_countdown--;
      }
      break;
    }
    case WALK_TRACE:
      if (item->flag) slot->marks |= CELL_MARK_RECALC;
      break;
    case WALK_CLASS:
      if (is_formula(slot)) {
        const uint16_t flags = doc_formula_flags(document, formula_of(slot));
        if (walk_class_accumulator <= RECALC_CLASS_CYCLE && (flags & FORMULA_FLAG_LATE_VOLATILE)) {
          walk_class_accumulator = RECALC_CLASS_LATE;
        } else if (walk_class_accumulator == 0 && (flags & FORMULA_FLAG_VOLATILE)) {
          walk_class_accumulator = RECALC_CLASS_VOLATILE;
        }
        slot->link_flags = static_cast<uint16_t>((slot->link_flags & ~CELL_LINK_DEP_CLASS) |
                                                 walk_class_accumulator);
        recalc_classes_count(document->deps_table, walk_class_accumulator);
        record_order(document);
      }
      break;
    default:
      break;
  }
  if (mode == WALK_EVALUATE || mode == WALK_TRACE || mode == WALK_CLASS || mode == WALK_CYCLE) {
    slot->state &= static_cast<uint8_t>(~CELL_WALK_PATH);
  }
  slot->state = static_cast<uint8_t>((slot->state & ~CELL_PASS_MARK) | kPassMarks[mode]);
  return slot;
}

// Whether the trace walk sets the item flag of a dirty cell: not when only
// the first level is traced in trace mode, nor when reached cells are
// marked; there the trace decision alone says what passes up.
bool trace_spreads_dirt() {
  const uint16_t flags = trace_state.flags;
  if ((flags & TRACE_MODE) && (flags & TRACE_DIRECT_ONLY)) return false;
  return (flags & TRACE_MARK_REACHED) == 0;
}

// Hands what the mode reports of the item's current cell up to its parent.
// The trace decides for every cell it finishes or meets again, the
// starting cell too: a dirty cell, finished now or on another path, passes
// its dirt on as its item flag.
void hand_up(WalkItem *item, CellSlot *slot, int mode) {
  if (mode == WALK_CLASS) {
    // Only formulas have a class; a value cell leaves the accumulator alone.
    if (is_formula(slot)) walk_class_accumulator = static_cast<int16_t>(cell_class(slot));
    return;
  }
  int16_t up = 0;
  if (mode == WALK_EVALUATE) up = (slot->marks & CELL_MARK_RECALC) ? 1 : 0;
  if (mode == WALK_CYCLE) up = item->flag;
  if (mode == WALK_TRACE) {
    if ((slot->marks & CELL_MARK_RECALC) && trace_spreads_dirt()) item->flag = 1;
    up = static_cast<int16_t>(
        trace_cell_finished(top_document(*item), slot, walk_stack.top_cell.row,
                            walk_stack.top_cell.column, item->flag, item->depth));
  }
  const int32_t parent = top_parent(*item);
  if (up && parent >= 0) set_flag(parent);
}

// Moves the item to its next stored cell: along the row while its vector
// reaches, then to the next row holding cells in the item's columns. A
// single cell has none.
bool advance(WalkItem *item) {
  if (!item->extended) return false;
  const WalkExtension &range = walk_stack.extensions.entries[walk_stack.extensions.top];
  WalkCell &cell = walk_stack.top_cell;
  const SheetRecord *record = sheet_record_of(top_document(*item), cell.sheet);
  if (record == nullptr) return false;
  if (cell.row <= record->last_row && cell.column < range.last_column) {
    const RowVector *vector = record->rows[cell.row];
    if (vector != nullptr && vector->last > cell.column) {
      cell.column = static_cast<int16_t>(std::max<int>(cell.column + 1, vector->first));
      return true;
    }
  }
  const int last_row = std::min<int>(range.last_row, record->last_row);
  for (int row = cell.row + 1; row <= last_row; row++) {
    const RowVector *vector = record->rows[row];
    if (vector == nullptr || vector->last < range.first_column ||
        vector->first > range.last_column) {
      continue;
    }
    cell.row = static_cast<int16_t>(row);
    cell.column = static_cast<int16_t>(std::max<int>(range.first_column, vector->first));
    return true;
  }
  return false;
}

}  // namespace

uint8_t walk_pass_mark(int mode) { return kPassMarks[mode]; }

namespace {

// The index of the document in the walk's table, added when it is not
// there yet; -1 when the table cannot grow. The last one added is most
// often the one asked for.
int document_index(WorksheetDocument *document) {
  WalkStack &s = walk_stack;
  for (int i = s.document_count - 1; i >= 0; i--) {
    if (s.documents[i] == document) return i;
  }
  if (s.document_count == INT16_MAX) return -1;
  if (s.document_count == s.document_capacity) {
    const int32_t capacity = s.document_capacity == 0 ? 4 : s.document_capacity * 2;
    auto *grown = static_cast<WorksheetDocument **>(
        mem_realloc(s.documents, sizeof(WorksheetDocument *) * static_cast<size_t>(capacity)));
    if (grown == nullptr) return -1;
    s.documents = grown;
    s.document_capacity = static_cast<int16_t>(std::min<int32_t>(capacity, INT16_MAX));
  }
  s.documents[s.document_count] = document;
  return s.document_count++;
}

}  // namespace

int deps_push_work(int parent, int depth, WorksheetDocument *document, int sheet, int first_row,
                   int last_row, int first_column, int last_column) {
  const int document_at = document_index(document);
  const int32_t index = walk_stack.items.top + 1;
  if (sheet == SHEET_CURRENT) sheet = document->current_sheet;
  // The starting item is the first: its steps are from its own cell.
  WalkCell &below = walk_stack.top_cell;
  if (index == 0)
    below = {static_cast<int16_t>(sheet), static_cast<int16_t>(first_row),
             static_cast<int16_t>(first_column)};
  const int row_step = first_row - below.row;
  const int column_step = first_column - below.column;
  const bool extended = first_row != last_row || first_column != last_column ||
                        index - parent > WALK_PARENT_DISTANCE_MAX || document_at != 0 ||
                        sheet != below.sheet || row_step < -WALK_ROW_STEP_MAX - 1 ||
                        row_step > WALK_ROW_STEP_MAX || column_step < -WALK_COLUMN_STEP_MAX - 1 ||
                        column_step > WALK_COLUMN_STEP_MAX;
  if (document_at < 0 || !item_room() || (extended && !walk_array_room(&walk_stack.extensions))) {
    document->recalc_phase = DEPS_NO_MEMORY;
    return 0;
  }
  WalkItem &item = item_at(++walk_stack.items.top);
  walk_stack.known_item = -1;
  item.flag = 0;
  item.entered = 0;
  item.extended = extended ? 1 : 0;
  item.depth = static_cast<uint32_t>(std::min(depth, WALK_DEPTH_MAX));
  item.parent_distance = extended ? 0 : static_cast<uint32_t>(index - parent);
  item.row_step = extended ? 0 : row_step;
  item.column_step = extended ? 0 : column_step;
  if (extended) {
    walk_stack.extensions.entries[++walk_stack.extensions.top] = {
        parent,
        static_cast<int16_t>(document_at),
        static_cast<int16_t>(last_row),
        static_cast<int16_t>(first_column),
        static_cast<int16_t>(last_column),
        below};
  }
  below = {static_cast<int16_t>(sheet), static_cast<int16_t>(first_row),
           static_cast<int16_t>(first_column)};
  return 1;
}

namespace {

// Takes the top item off the stack: the cell of the item below becomes the
// top cell, and a folded item below comes back.
void pop_item(const WalkItem &item) {
  WalkStack &s = walk_stack;
  WalkCell &cell = s.top_cell;
  if (item.extended) {
    cell = s.extensions.entries[s.extensions.top--].below;
  } else {
    cell.row = static_cast<int16_t>(cell.row - item.row_step);
    cell.column = static_cast<int16_t>(cell.column - item.column_step);
  }
  s.items.top--;
  // The item below may have lost its last other child: look at it again.
  if (s.items.top <= s.items.settled) s.items.settled = s.items.top - 1;
  if (s.runs.top < 0) return;
  WalkRun &run = s.runs.entries[s.runs.top];
  if (run.first + run.count - 1 != s.items.top) return;
  s.items.folded--;
  WalkItem &back = item_at(s.items.top);
  back = run.item;
  if (run.top_flag) back.flag = 1;
  run.top_flag = 0;
  if (--run.count == 0) s.runs.top--;
}

}  // namespace

void walk_stack_free() {
  walk_summary_free();
  give_back_blocks(0);
  mem_free_and_null(&walk_stack.items.blocks);
  walk_stack.items = {nullptr, 0, 0, -1, 0, 0};
  walk_array_free(&walk_stack.extensions);
  walk_array_free(&walk_stack.runs);
  mem_free_and_null(&walk_stack.documents);
  walk_stack.document_count = 0;
  walk_stack.document_capacity = 0;
}

int deps_walk(WorksheetDocument *document, int sheet, int row, int column, int mode) {
  if (mode < WALK_EVALUATE || mode > WALK_CYCLE) return 0;
  CurrentCellGuard saved_cell;
  const uint8_t *const saved_pc = vm_pc;
  // Evaluations and name resolutions run the interpreter: its stack top
  // comes back as a distance, the stack may move.
  const bool has_stack = vm_stack.base != nullptr;
  const uint32_t saved_sp = has_stack ? vstack_index(vm_sp) : 0;

  // Summaries from a walk outside a pass hold for that walk only.
  if (!walk_summary_in_pass()) walk_summary_invalidate();
  walk_stack.items.top = -1;
  walk_stack.items.folded = 0;
  walk_stack.items.settled = 0;
  walk_stack.extensions.top = -1;
  walk_stack.runs.top = -1;
  walk_stack.document_count = 0;
  int result = 1;
  int8_t start_flag = 0;
  if (!deps_push_work(-1, 0, document, sheet, row, row, column, column)) result = 0;
  const WorksheetDocument *last = document;
  while (result && walk_stack.items.top >= 0 && walkable_state(last)) {
    const int32_t index = walk_stack.items.top;
    WalkItem *item = &item_at(index);
    WorksheetDocument *const item_document = top_document(*item);
    last = item_document;
    walk_items_visited++;
    CellSlot *slot = top_slot(item_document);
    if (slot != nullptr) {
      if (!item->entered && !finished(slot, mode)) {
        item->entered = 1;
        const bool cycle = first_visit(slot, mode, item);
        if (is_formula(slot) && !cycle && descends(item_document, slot)) {
          PushContext ctx = {item_document, index, item->depth + 1, mode, 0, false, false};
          const WalkCell cell = walk_stack.top_cell;
          keep_slot(index, slot);
          read_precedents(item_document, formula_of(slot), cell,
                          mode == WALK_EVALUATE || mode == WALK_RESET, &ctx);
          item = &item_at(index);
          if (ctx.flag) item->flag = 1;
          if (ctx.push_failed) {
            result = 0;
            break;
          }
          // A slot that could not be made left the state 4: the loop test ends the walk.
          if (ctx.slot_failed) continue;
          if (walk_stack.items.top != index) continue;  // its precedents first
          // Cells its references made may have moved its row.
          slot = top_slot(item_document);
        }
      }
      if (slot != nullptr && !finished(slot, mode)) slot = finish_cell(item, slot, mode);
      if (slot != nullptr) hand_up(item, slot, mode);
    }
    if (advance(item)) {
      walk_stack.known_item = -1;  // a range item moved to another cell
      item->entered = 0;
      // In trace mode each cell of a range answers for itself.
      if (mode == WALK_TRACE && (trace_state.flags & TRACE_MODE)) item->flag = 0;
    } else {
      if (index == 0) start_flag = item->flag;
      pop_item(*item);
    }
  }

  // A deep walk's blocks go back at once: most walks need the first few.
  give_back_blocks(kKeptBlocks);
  saved_cell.restore();
  vm_pc = saved_pc;
  if (has_stack) vm_sp = vstack_at(saved_sp);
  if (!result) return 0;
  return mode == WALK_CYCLE ? start_flag : 1;
}

// Precedents read from the code

namespace {

bool local_class(int cls) { return cls <= 4; }
bool local_sheets_class(int cls) { return cls >= 47 && cls <= 51; }

}  // namespace

int walk_refs_from_code(WorksheetDocument *document, unsigned index, int sheet, int row, int column,
                        int mark_links, WalkRefVisitor visit, void *context) {
  CurrentCellGuard saved_cell;
  current_document = document;
  current_sheet = static_cast<int16_t>(sheet);
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);

  int result = 1;
  const WalkRef nothing = {nullptr, 0, 0, 0, 0, 0, 0};
  token_scan_formula(document, index);
  for (;;) {
    const int cls =
        bytecode_next_token(SCAN_LOCAL_REFS | SCAN_LINKED_REFS | SCAN_NAMES | SCAN_DECODE);
    if (cls == TOKEN_CLASS_END) break;
    WalkRef ref = nothing;
    if (cls == OPCLASS_NAME) {
      const unsigned name = le_get_u16(token_scan.operand);
      token_scan_skip();
      const TokenScanState saved_scan = token_scan;
      RangeRef named;
      if (scan_formula_refs(&named, document, static_cast<int>(name), mark_links)) {
        ref = {named.document, named.first_sheet,  named.last_sheet, named.first_row,
               named.last_row, named.first_column, named.last_column};
      }
      token_scan = saved_scan;
    } else if (cls == OPCLASS_LINK_NAME) {
      token_scan_skip();
    } else {
      const RangeRef &r = token_scan.ref;
      ref = {r.document, r.first_sheet,  r.last_sheet, r.first_row,
             r.last_row, r.first_column, r.last_column};
      if (local_class(cls)) {
        ref.document = document;
        ref.first_sheet = ref.last_sheet = static_cast<int16_t>(sheet);
      } else if (local_sheets_class(cls)) {
        ref.document = document;
      }
      token_scan_skip();
    }
    if (!visit(context, &ref)) {
      result = 0;
      break;
    }
  }
  if (result && token_scan.damaged) result = visit(context, &nothing);
  return result;
}

int walk_refs_from_list(WorksheetDocument *document, unsigned index, int sheet, int row, int column,
                        int mark_links, WalkRefVisitor visit, void *context) {
  const RefList *list = formula_refs(document, index);
  if (list == nullptr) {
    return walk_refs_from_code(document, index, sheet, row, column, mark_links, visit, context);
  }
  return read_ref_list(list, document, sheet, row, column, mark_links,
                       [visit, context](const WalkRef *ref) { return visit(context, ref); });
}
