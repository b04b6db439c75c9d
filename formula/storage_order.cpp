#include "formula/storage_order.h"

#include <algorithm>
#include <cstdint>

#include "formula/bytecode.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/formula_refs.h"
#include "formula/recalc.h"
#include "formula/recalc_schedule.h"
#include "formula/sweep_order.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

uint64_t storage_order_sweeps;

namespace {

// Formulas whose evaluation order is not told by their references alone.
constexpr uint16_t kUnorderedFlags = FORMULA_FLAG_VOLATILE | FORMULA_FLAG_LATE_VOLATILE |
                                     FORMULA_FLAG_SCRIPT | FORMULA_FLAG_DOCUMENT;
constexpr int32_t kRowsOf = 32768;  // a position is its major index times this plus the minor

StorageOrderCheck *check_of(WorksheetDocument *document) {
  return document->deps_table != nullptr ? &document->deps_table->storage_check : nullptr;
}

void give_up(StorageOrderCheck *check) {
  check->rows = 0;
  check->columns = 0;
}

bool is_formula(const CellSlot *slot) { return cell_is_formula(slot->state); }

// The latest formula cells of the range on `sheet`, scanned once and kept
// among the last few ranges asked for; null for a range too large to scan.
const StorageOrderSpan *span_of(WorksheetDocument *document, StorageOrderCheck *check, int sheet,
                                const RangeRef &ref) {
  for (const StorageOrderSpan &span : check->spans) {
    if (span.sheet == sheet && span.first_row == ref.first_row && span.last_row == ref.last_row &&
        span.first_column == ref.first_column && span.last_column == ref.last_column) {
      return &span;
    }
  }
  const long cells =
      (ref.last_row - ref.first_row + 1L) * (ref.last_column - ref.first_column + 1L);
  if (cells > STORAGE_ORDER_SCAN_MAX) return nullptr;
  StorageOrderSpan &span = check->spans[check->next_span];
  check->next_span = static_cast<int8_t>((check->next_span + 1) % STORAGE_ORDER_SPANS);
  span = {static_cast<int16_t>(sheet),
          ref.first_row,
          ref.last_row,
          ref.first_column,
          ref.last_column,
          -1,
          -1};
  const SheetRecord *record = sheet_record_of(document, sheet);
  const int last_row = record != nullptr ? std::min<int>(ref.last_row, record->last_row) : -1;
  for (int row = ref.first_row; row <= last_row; row++) {
    RowVector *vector = record->rows[row];
    if (vector == nullptr) continue;
    const int last_column = std::min<int>(ref.last_column, vector->last);
    for (int column = std::max<int>(ref.first_column, vector->first); column <= last_column;
         column++) {
      if (!is_formula(row_slot(vector, column))) continue;
      span.last_by_rows = row * kRowsOf + column;
      span.last_by_columns = std::max(span.last_by_columns, column * kRowsOf + row);
    }
  }
  return &span;
}

// Whether `ref` on `sheet` holds no formula cell at or after (row, column)
// row by row (`by_rows`) or column by column.
void check_range(WorksheetDocument *document, StorageOrderCheck *check, int sheet,
                 const RangeRef &ref, int row, int column) {
  const bool rows_before = ref.last_row < row || (ref.last_row == row && ref.last_column < column);
  const bool columns_before =
      ref.last_column < column || (ref.last_column == column && ref.last_row < row);
  if ((rows_before || !check->rows) && (columns_before || !check->columns)) return;
  const StorageOrderSpan *span = span_of(document, check, sheet, ref);
  if (span == nullptr) {
    give_up(check);
    return;
  }
  if (span->last_by_rows >= row * kRowsOf + column) check->rows = 0;
  if (span->last_by_columns >= column * kRowsOf + row) check->columns = 0;
}

// Adds the formula cells of `sheet` to the order recorded, row by row, a
// run of neighbouring formulas at a time.
bool add_by_rows(WorksheetDocument *document, int sheet) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  for (int row = 0; record != nullptr && row <= record->last_row; row++) {
    RowVector *vector = record->rows[row];
    if (vector == nullptr) continue;
    for (int column = vector->first; column <= vector->last; column++) {
      if (!is_formula(row_slot(vector, column))) continue;
      const int first = column;
      while (column < vector->last && is_formula(row_slot(vector, column + 1))) column++;
      sweep_order_add_run(document, sheet, row, first, column - first + 1, 0, 1);
    }
  }
  return true;
}

// A run of neighbouring formula cells down one column.
struct ColumnRun {
  int32_t column;
  int32_t first_row;
  int32_t count;
};

// The runs set aside by add_by_columns, in the order they ended.
struct ColumnRuns {
  ColumnRun *runs;  // owned
  int32_t count;
  int32_t capacity;
};

bool keep_run(ColumnRuns *kept, int32_t column, int32_t first_row, int32_t count) {
  if (kept->count == kept->capacity) {
    const int32_t capacity = kept->capacity == 0 ? 64 : kept->capacity * 2;
    auto *runs = static_cast<ColumnRun *>(
        mem_realloc(kept->runs, sizeof(ColumnRun) * static_cast<size_t>(capacity)));
    if (runs == nullptr) return false;
    kept->runs = runs;
    kept->capacity = capacity;
  }
  kept->runs[kept->count++] = {column, first_row, count};
  return true;
}

// The same column by column. One pass over the rows, as they are stored,
// lengthens each column's open run of neighbouring formula cells and sets
// it aside when the column's next formula cell does not follow on; the
// runs are then put in column order by a counting sort (each column's
// come in row order): the slots are read once, and the sort handles runs,
// not cells.
bool add_by_columns(WorksheetDocument *document, int sheet) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  if (record == nullptr || record->last_row < 0) return true;
  constexpr int32_t kColumns = SHEET_LAST_COLUMN + 1;
  // Each column's open run (its first row and length), and each column's
  // first place among the sorted runs.
  auto *open = static_cast<int32_t *>(mem_alloc_zero_quiet(sizeof(int32_t) * 3 * (kColumns + 1)));
  if (open == nullptr) return false;
  int32_t *const open_first = open;
  int32_t *const open_count = open + kColumns + 1;
  int32_t *const starts = open + 2 * (kColumns + 1);
  ColumnRuns kept = {nullptr, 0, 0};
  bool ok = true;
  for (int row = 0; ok && row <= record->last_row; row++) {
    RowVector *vector = record->rows[row];
    if (vector == nullptr) continue;
    const CellSlot *slot = row_slots(vector);
    for (int column = vector->first; ok && column <= vector->last; column++, slot++) {
      if (!is_formula(slot)) continue;
      if (open_count[column] > 0 && open_first[column] + open_count[column] == row) {
        open_count[column]++;
        continue;
      }
      if (open_count[column] > 0)
        ok = keep_run(&kept, column, open_first[column], open_count[column]);
      open_first[column] = row;
      open_count[column] = 1;
    }
  }
  for (int32_t column = 0; ok && column < kColumns; column++) {
    if (open_count[column] > 0)
      ok = keep_run(&kept, column, open_first[column], open_count[column]);
  }
  if (ok) {
    for (int32_t i = 0; i < kept.count; i++) starts[kept.runs[i].column + 1]++;
    for (int32_t column = 1; column <= kColumns; column++) starts[column] += starts[column - 1];
    auto *sorted = static_cast<ColumnRun *>(
        mem_realloc(nullptr, sizeof(ColumnRun) * static_cast<size_t>(kept.count + 1)));
    ok = sorted != nullptr;
    for (int32_t i = 0; ok && i < kept.count; i++)
      sorted[starts[kept.runs[i].column]++] = kept.runs[i];
    for (int32_t i = 0; ok && i < kept.count; i++)
      sweep_order_add_run(document, sheet, sorted[i].first_row, sorted[i].column, sorted[i].count,
                          1, 0);
    mem_free_and_null(&sorted);
  }
  mem_free_and_null(&open);
  mem_free_and_null(&kept.runs);
  return ok;
}

}  // namespace

void storage_order_begin(WorksheetDocument *document) {
  StorageOrderCheck *check = check_of(document);
  if (check == nullptr) return;
  *check = StorageOrderCheck{};
  check->active = 1;
  check->rows = 1;
  check->columns = 1;
  for (uint32_t &formula : check->formulas) formula = UINT32_MAX;
  for (StorageOrderSpan &span : check->spans) span.sheet = -1;
}

void storage_order_end(WorksheetDocument *document) {
  StorageOrderCheck *check = check_of(document);
  if (check == nullptr) return;
  check->active = 0;
  check->changes = document->deps_table->order.changes;
}

StorageOrderCheck *storage_order_check(WorksheetDocument *document) {
  StorageOrderCheck *check = check_of(document);
  return check != nullptr && check->active ? check : nullptr;
}

void storage_order_formula_seen(WorksheetDocument *document, StorageOrderCheck *check,
                                unsigned index) {
  check->formulas[index % STORAGE_ORDER_FORMULAS] = index;
  if ((doc_formula_flags(document, index) & kUnorderedFlags) ||
      formula_refs(document, index) == nullptr) {
    give_up(check);
  }
}

void storage_order_range(WorksheetDocument *document, StorageOrderCheck *check, bool decoded,
                         const RangeRef &ref, int sheet, int row, int column) {
  // Only references into the formula's own sheet are followed.
  if (!decoded || ref.document != document || ref.first_sheet != sheet || ref.last_sheet != sheet ||
      ref.first_row < 0 || ref.first_column < 0 || ref.last_row < ref.first_row ||
      ref.last_column < ref.first_column) {
    give_up(check);
    return;
  }
  check_range(document, check, sheet, ref, row, column);
}

bool storage_order_sweep(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr) return false;
  StorageOrderCheck &check = table->storage_check;
  const bool holds = !check.active && (check.rows || check.columns) &&
                     check.changes == table->order.changes && table->order.all_dirty &&
                     !(doc_deps_state(document) & DEPS_NO_MEMORY);
  const bool by_rows = check.rows != 0;
  give_up(&check);
  if (!holds) return false;
  sweep_order_pass_begin(document, WALK_CLASS, true);
  if (table->order.recording != 2) return false;
  recalc_classes_pass_begin(table);
  const int count = doc_sheet_count(document);
  for (int position = 0; position < count; position++) {
    const int sheet = sheet_at_position(document, position);
    if (sheet < 0) continue;
    if (!(by_rows ? add_by_rows(document, sheet) : add_by_columns(document, sheet))) {
      sweep_order_forget(document);
      return false;
    }
  }
  // Every formula is ordinary: no cycle, nothing evaluated on every pass.
  table->classes.classed = static_cast<int32_t>(document->formula_cell_count);
  recalc_classes_pass_end(document, true);
  recalc_circular = 0;
  sweep_order_pass_end(document, true);
  storage_order_sweeps++;
  return true;
}
