#include "formula/recalc_command.h"

#include "data/messages.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "formula/recalc_impl.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/addin_events.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/listeners.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

TraceState trace_state = {0, nullptr, 0, 0};

namespace {

// The change kind range listeners get for a recalculated cell, and the
// repaint options of a recalculated range.
constexpr int CHANGE_RECALCULATED = 3;
constexpr uint16_t REPAINT_RECALCULATED = 118;

int walk_nothing() { return 1; }

// Walks the formula cells of the range with `step`; the walk's result.
int walk_formula_cells(const RangeRef *range, RangeWalkFn step) {
  range_iter.range = *range;
  range_iter.mode = WALK_FORMULAS;
  range_iter.cell_fn = step;
  return range_walk();
}

// Sub-command 1 and 9: the range, put in order; its formula cells walked
// with `step`.
int range_sub_command(RangeRef range, RangeWalkFn step) {
  range_normalize_sheets(&range, nullptr);
  if (range.document == nullptr || range.first_sheet < 0) return 0;
  if (step == nullptr) return recalc_range(&range);
  RangeIterState saved;
  range_iter_save(&saved);
  int result = walk_formula_cells(&range, step);
  range_iter_restore(&saved);
  return result;
}

// Sub-command 10 switched off: the copies of linked documents are given
// up, and external functions are looked up afresh.
void drop_link_copies(WorksheetDocument *document) {
  for (int i = 0; document->links != nullptr && i < document->link_count; i++) {
    DocLink &link = document->links[i];
    if (link.name == nullptr || link.shadow == nullptr) continue;
    WorksheetDocument *copy = link.shadow;
    link.shadow = nullptr;
    doc_free(copy, 1);
  }
  for (int i = 0; document->externals != nullptr && i < document->external_count; i++) {
    uint8_t *data = document->externals[i].data;
    // Module index byte, then the descriptor LenString: its kind byte.
    if (data != nullptr && data[1] > 0) data[2] &= 0x7f;
  }
}

bool has_forward_links(const WorksheetDocument *document) {
  for (int i = 0; document->links != nullptr && i < document->link_count; i++) {
    if (document->links[i].name != nullptr) return true;
  }
  return false;
}

// Sub-command 0: recalculate now.
int recalculate_now(WorksheetDocument *document) {
  if (document->reader_busy != 0 || !doc_has_recalc_work(document)) return 1;
  doc_recalc_requested(document) = 1;
  doc_change_flags(document) = RECALC_CHANGED;
  recalc_switches.pending = 1;
  if (recalc_state.foreground != 0) return recalculate(recalc_state.foreground);
  return 1;
}

// Sub-command 5: the iteration test cell, the change at which iteration
// stops and the most passes; nothing changes unless all three were read.
int set_iteration(WorksheetDocument *document, const RecalcOrder *order) {
  if (!order->read) return 0;
  const SheetBounds &bounds = order->test;
  RangeRef range{};
  range.first_row = bounds.first_row;
  range.last_row = bounds.last_row;
  range.first_column = bounds.first_column;
  range.last_column = bounds.last_column;
  range_normalize(&range, nullptr);
  document->test_row = range.first_row;
  document->test_column = range.first_column;
  document->max_change = order->change;
  doc_max_passes(document) = order->number;
  return 1;
}

}  // namespace

int recalc_evaluate_walked_cell() {
  RangeIterState walk;
  range_iter_save(&walk);
  WorksheetDocument *document = walk.range.document;
  current_document = document;
  current_sheet = walk.sheet;
  current_row = walk.row;
  current_column = walk.column;
  evaluate_cell();
  notify_listeners(document, walk.sheet, walk.row, walk.row, walk.column, walk.column,
                   CHANGE_RECALCULATED);
  range_iter_restore(&walk);
  return 1;
}

int recalc_apply(const RecalcOrder *order) {
  const int sub = order->sub;
  if (sub == RECALC_CMD_FOREGROUND) {
    const int setting = order->setting;
    recalc_state.foreground = static_cast<int16_t>(setting);
    if (setting != 0 && recalc_switches.pending) recalculate(setting);
    return 1;
  }
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  int result = 1;
  switch (sub) {
    case RECALC_CMD_NOW:
      result = recalculate_now(document);
      break;
    case RECALC_CMD_RANGE:
      result = order->read && range_sub_command(order->range, nullptr);
      break;
    case RECALC_CMD_AUTOMATIC:
      document->auto_recalc = order->setting;
      break;
    case RECALC_CMD_ORDER:
      doc_calc_order(document) = order->setting;
      if (order->setting == 1) recalc_bound_columns(document);
      break;
    case RECALC_CMD_PASSES:
      result = order->read;
      if (result) {
        doc_max_passes(document) = order->number;
        document->test_row = RECALC_NO_TEST_ROW;
      }
      break;
    case RECALC_CMD_ITERATION:
      result = set_iteration(document, order);
      break;
    case RECALC_CMD_POLL:
      result = order->read;
      if (result) recalc_state.poll_interval = static_cast<uint16_t>(order->number);
      break;
    case RECALC_CMD_FINISH:
      if (recalc_switches.pending) result = recalculate(1);
      break;
    case RECALC_CMD_WALK:
      result = order->read && range_sub_command(order->range, walk_nothing);
      break;
    case RECALC_CMD_LINK_COPIES:
      document->shadow_links = order->setting;
      if (order->setting == 0) {
        drop_link_copies(document);
      } else if (has_forward_links(document)) {
        doc_deps_state(document) = DEPS_REBUILD;
      }
      break;
    default:
      break;
  }
  document->modified = 1;
  document->change_counter++;
  return result;
}

int recalc_range(const RangeRef *range) {
  WorksheetDocument *document = range->document;
  if (document == nullptr) return 0;
  // Keep background recalculation out, bind the links, save the state.
  const int16_t saved_pending = recalc_switches.pending;
  recalc_switches.pending = 0;
  doc_resolve_links();
  doc_resolve_second_links();
  const uint8_t *const saved_pc = vm_pc;
  CurrentCellGuard saved_cell;
  RangeIterState saved_walk;
  range_iter_save(&saved_walk);
  current_document = document;

  // Evaluate the formula cells row by row; repaint the range.
  int result = 1;
  if (document->formula_cell_count > 0) {
    addin_events.recalc_begin(document);
    result = walk_formula_cells(range, recalc_evaluate_walked_cell);
    addin_events.recalc_end(document);
    const int first = sheet_position(document, range->first_sheet);
    const int last = sheet_position(document, range->last_sheet);
    for (int position = first; first >= 0 && position <= last; position++) {
      sheet_invalidate_range(document, sheet_at_position(document, position), range->first_row,
                             range->last_row, range->first_column, range->last_column, 0,
                             REPAINT_RECALCULATED);
    }
  }

  // Restore.
  range_iter_restore(&saved_walk);
  saved_cell.restore();
  vm_pc = saved_pc;
  recalc_switches.pending = saved_pending;
  return result;
}

// Tracing

namespace {

// Flag 0x10 starts with every value cell of the current sheet marked.
int mark_changed() {
  if (range_iter.slot != nullptr) range_iter.slot->marks |= CELL_MARK_CHANGED;
  return 1;
}

void mark_value_cells(WorksheetDocument *document) {
  range_iter.range = RangeRef{0,
                              SHEET_LAST_ROW,
                              0,
                              SHEET_LAST_COLUMN,
                              document,
                              document->current_sheet,
                              document->current_sheet};
  range_iter.mode = WALK_VALUES;
  range_iter.cell_fn = mark_changed;
  range_walk();
}

constexpr uint16_t TRACE_RUN_FLAGS = TRACE_PRECEDENTS | TRACE_MODE | TRACE_DIRECT_ONLY;

// A trace walks with the dirty marks and ends with a sweep that clears them
// with the document's recalculation requests. A change still waiting for
// the user's recalculation (manual mode) is set aside for the trace, so
// that it neither spreads into the marks nor gets lost, and put back after.
struct WaitingCell {
  WorksheetDocument *document;
  int16_t sheet;
  int16_t row;
  int16_t column;
};
struct WaitingDocument {
  WorksheetDocument *document;
  int16_t needed;
  int16_t requested;
  int16_t change_flags;
};
struct WaitingRecalc {
  WaitingCell *cells;  // owned
  int32_t cell_count;
  int32_t cell_capacity;
  WaitingDocument *documents;  // owned
  int32_t document_count;
  int16_t pending;
};

// Calls `visit`(document, sheet, row, column, slot) for every stored slot
// of every open document.
template <typename Visit>
void for_each_slot(Visit visit) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    for (int position = 0; position < doc_sheet_count(d); position++) {
      const int sheet = sheet_at_position(d, position);
      SheetRecord *record = sheet_record_of(d, sheet);
      for (int row = 0; record != nullptr && record->rows != nullptr && row <= record->last_row;
           row++) {
        RowVector *vector = record->rows[row];
        for (int column = vector != nullptr ? vector->first : 0;
             vector != nullptr && column <= vector->last; column++) {
          visit(d, sheet, row, column, row_slot(vector, column));
        }
      }
    }
  }
}

bool is_open(const WorksheetDocument *document) {
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d == document) return true;
  }
  return false;
}

void waiting_free(WaitingRecalc *waiting) {
  mem_free_and_null(&waiting->cells);
  mem_free_and_null(&waiting->documents);
}

// Marks the cells set aside dirty again, in the documents still open.
void waiting_mark_cells(const WaitingRecalc *waiting) {
  for (int32_t i = 0; i < waiting->cell_count; i++) {
    const WaitingCell &c = waiting->cells[i];
    if (!is_open(c.document)) continue;
    CellSlot *slot = cell_slot_find(c.document, c.sheet, c.row, c.column);
    if (slot != nullptr) slot->marks |= CELL_MARK_RECALC;
  }
}

// Remembers the recalculation requests of every open document and takes
// the dirty marks off the cells. 0 when memory ran out (error 21 posted;
// nothing is changed).
int waiting_set_aside(WaitingRecalc *waiting) {
  *waiting = WaitingRecalc{};
  waiting->pending = recalc_switches.pending;
  int32_t documents = 0;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) documents++;
  if (documents > 0 && !mem_resize(&waiting->documents, 0, sizeof(WaitingDocument) * documents)) {
    return 0;
  }
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    waiting->documents[waiting->document_count++] =
        WaitingDocument{d, doc_needs_recalc(d), doc_recalc_requested(d), doc_change_flags(d)};
  }
  bool failed = false;
  for_each_slot([&](WorksheetDocument *d, int sheet, int row, int column, CellSlot *slot) {
    if (failed || !(slot->marks & CELL_MARK_RECALC)) return;
    if (waiting->cell_count == waiting->cell_capacity) {
      const int32_t capacity = waiting->cell_capacity == 0 ? 64 : waiting->cell_capacity * 2;
      if (!mem_resize(&waiting->cells, sizeof(WaitingCell) * waiting->cell_capacity,
                      sizeof(WaitingCell) * capacity)) {
        failed = true;
        return;
      }
      waiting->cell_capacity = capacity;
    }
    waiting->cells[waiting->cell_count++] = WaitingCell{
        d, static_cast<int16_t>(sheet), static_cast<int16_t>(row), static_cast<int16_t>(column)};
    slot->marks &= static_cast<uint8_t>(~CELL_MARK_RECALC);
  });
  if (failed) {
    waiting_mark_cells(waiting);
    waiting_free(waiting);
    return 0;
  }
  return 1;
}

// Leaves every open document's recalculation as it was before the trace:
// the dirt the trace left is cleared, the cells set aside are dirty again
// and the requests are back. Frees what was set aside.
void waiting_put_back(WaitingRecalc *waiting) {
  for_each_slot([](WorksheetDocument *, int, int, int, CellSlot *slot) {
    slot->marks &= static_cast<uint8_t>(~CELL_MARK_RECALC);
  });
  waiting_mark_cells(waiting);
  for (int32_t i = 0; i < waiting->document_count; i++) {
    const WaitingDocument &w = waiting->documents[i];
    if (!is_open(w.document)) continue;
    doc_needs_recalc(w.document) = w.needed;
    doc_recalc_requested(w.document) = w.requested;
    doc_change_flags(w.document) = w.change_flags;
  }
  recalc_switches.pending = waiting->pending;
  waiting_free(waiting);
}

void trace_end(const RangeIterState *saved_walk) {
  trace_state.flags &= static_cast<uint16_t>(~TRACE_RUN_FLAGS);
  recalc_state.trace = 0;
  range_iter_restore(saved_walk);
}

}  // namespace

int trace_walk(int flags) {
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  trace_state = {static_cast<uint16_t>(flags), document, current_row, current_column};
  RangeIterState saved_walk;
  range_iter_save(&saved_walk);
  int result = 0;
  WaitingRecalc waiting;
  if (flags & TRACE_PRECEDENTS) {
    // Down to what the cell uses, then the marks of that walk cleared.
    if (!waiting_set_aside(&waiting)) {
      trace_end(&saved_walk);
      return 0;
    }
    result = deps_walk(document, current_sheet, current_row, current_column, WALK_TRACE);
    deps_walk(document, current_sheet, current_row, current_column, WALK_RESET);
  } else {
    // A sweep spreads dirtiness from the cell to its dependents. A
    // recalculation already running is finished first as an evaluating
    // one; only the sweep after it walks in trace mode.
    if (flags & TRACE_UNMARK_VALUES) mark_value_cells(document);
    if ((recalc_switches.pending && !recalculate(1)) || !waiting_set_aside(&waiting)) {
      trace_end(&saved_walk);
      return 0;
    }
    recalc_state.trace = (flags & TRACE_MODE) ? 1 : 0;
    doc_change_flags(document) = RECALC_CHANGED;
    doc_recalc_requested(document) = 1;
    if (flags & TRACE_MODE) {
      CellSlot *slot = cell_slot_find(document, current_sheet, current_row, current_column);
      if (slot != nullptr) slot->marks |= CELL_MARK_RECALC;
    }
    result = recalculate(1);
  }
  waiting_put_back(&waiting);
  trace_end(&saved_walk);
  return result;
}

int trace_cell_finished(WorksheetDocument *document, CellSlot *slot, int row, int column,
                        int item_flag, int depth) {
  const uint16_t flags = trace_state.flags;
  const bool in_trace_document = document == trace_state.document;
  const bool is_trace_cell = row == trace_state.row && column == trace_state.column;
  if (flags & TRACE_UNMARK_VALUES) {
    if (in_trace_document && depth >= 1) slot->marks &= static_cast<uint8_t>(~CELL_MARK_CHANGED);
    return item_flag;
  }
  if (flags & TRACE_MARK_REACHED) {
    if (item_flag && in_trace_document) slot->marks |= CELL_MARK_CHANGED;
    const bool empty = (slot->state & CELL_KIND_MASK) == CELL_EMPTY || (slot->state & CELL_ERASED);
    return empty ? 1 : 0;
  }
  if (flags & TRACE_MODE) {
    if (!in_trace_document || !(slot->marks & CELL_MARK_RECALC)) return item_flag;
    if (!is_trace_cell) slot->marks |= CELL_MARK_CHANGED;
    return !(flags & TRACE_DIRECT_ONLY) || is_trace_cell ? 1 : 0;
  }
  if (flags & TRACE_PRECEDENTS) {
    if (in_trace_document && !is_trace_cell && (!(flags & TRACE_DIRECT_ONLY) || depth < 2)) {
      slot->marks |= CELL_MARK_CHANGED;
    }
  }
  return item_flag;
}
