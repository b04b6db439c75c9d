// Filling a data table. The input cells are set aside before the values
// are substituted into them and are put back afterwards whatever happened,
// so that their contents and their place in the dependency lists are
// those from before.
#include "sheetwin/data_table.h"

#include "data/messages.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/cell_copy.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"
#include "sheet/window_helpers.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

DataTableOps data_table_ops = {recalculate};

namespace {

constexpr uint16_t kCurrentSheet = 0x8000;
constexpr int kRecalcForced = 3;
constexpr uint16_t kFillChange = 0x480;
constexpr uint16_t kDoneChange = 0x580;
constexpr uint16_t kTableOptions = 118;

// An input cell set aside: where it is and what it held.
struct HeldInput {
  int row, column;
  CellImage image;  // owns its text or datum and a style and formula reference
  bool had_content;
};

int table_sheet() { return current_document->current_sheet; }

bool recalculate_now() {
  WorksheetDocument *d = current_document;
  doc_recalc_requested(d) = 1;
  doc_change_flags(d) = RECALC_CHANGED;
  recalc_switches.pending = 1;
  return data_table_ops.recalculate(kRecalcForced) != 0;
}

// The cell keeps its format and style; its contents go to `held`, which
// takes over the references they hold, and its references leave the
// dependency lists.
void set_aside(HeldInput *held) {
  WorksheetDocument *d = current_document;
  cell_lookup(d, table_sheet(), held->row, held->column);
  held->image = cell_lookup_state.image;
  held->had_content = held->image.state != 0;
  doc_format_addref(d, held->image.style);
  CellSlot *slot = cell_lookup_state.slot;
  if (slot == nullptr || !held->had_content) return;
  deps_unregister_cell(d, slot, table_sheet(), held->row, held->column);
  CellImage blank = held->image;
  blank.state = static_cast<uint8_t>(CELL_BLANK | (held->image.state & CELL_LOCKED));
  // The blank's slot keeps no value; the contents stay with `held`.
  cell_pack(&blank, slot);
}

// Gives back what `held` owns when it cannot be restored.
void release(HeldInput *held) {
  WorksheetDocument *d = current_document;
  doc_format_release(d, held->image.style);
  if (!held->had_content) return;
  if (held->image.state & CELL_FORMULA) formula_release(d, table_sheet(), held->image.formula);
  switch (cell_kind(held->image.state)) {
    case CELL_LONG_TEXT:
      mem_free_and_null(&held->image.value.long_text);
      break;
    case CELL_DATUM:
      mem_free_and_null(&held->image.value.datum);
      break;
    default:
      break;
  }
}

// Puts the cell back as it was; its own references and its dependents are
// tracked again. 0 when it could not be stored (its contents released).
int restore(HeldInput *held) {
  WorksheetDocument *d = current_document;
  const int sheet = table_sheet();
  cell_clear(d, sheet, held->row, held->column);
  if (!held->had_content) {
    // Its dependents saw the substituted values: they are computed again.
    if (CellSlot *slot = cell_slot_find(d, sheet, held->row, held->column))
      recalc_mark_dirty(d, slot, sheet, held->row, held->column);
    doc_format_release(d, held->image.style);
    return 1;
  }
  if (!cell_make_room(d, sheet, held->row, held->column, held->column)) {
    release(held);
    return 0;
  }
  CellSlot *slot = cell_store_state.slot;
  CellImage image = held->image;
  image.link_flags = slot->link_flags;
  image.dep_link = slot->dep_link;
  image.marks = static_cast<uint8_t>(slot->marks | CELL_MARK_RECALC);
  cell_pack(&image, slot);
  // The style and formula references `held` took over are the cell's again.
  d->cell_count++;
  if (sheet >= 0 && sheet < d->sheet_index_count) d->sheet_index[sheet].cell_count++;
  deps_register_cell(d, slot, sheet, held->row, held->column);
  recalc_mark_dirty(d, slot, sheet, held->row, held->column);
  return 1;
}

struct Table {
  SheetBounds range;
  HeldInput inputs[2];
  int count;  // 1 or 2 inputs
};

void invalidate(const SheetBounds &r, uint16_t change) {
  sheet_invalidate_range(current_document, -1, r.first_row, r.last_row, r.first_column,
                         r.last_column, change, kTableOptions);
}

// Substitutes and recalculates row by row (cell by cell with two inputs);
// stops at the first failure or an interrupted recalculation.
void fill(const Table &t) {
  const SheetBounds &r = t.range;
  const HeldInput *in = t.inputs;
  for (int row = r.first_row + 1; row <= r.last_row; row++) {
    for (int column = r.first_column + 1; column <= r.last_column; column++) {
      if (t.count == 2 || column == r.first_column + 1) {
        bool ok = data_table_substitute(row, r.first_column, in[0].row, in[0].column);
        if (t.count == 2)
          ok = ok && data_table_substitute(r.first_row, column, in[1].row, in[1].column);
        if (!ok || !recalculate_now()) return;
      }
      const int formula_column = t.count == 2 ? r.first_column : column;
      if (!data_table_substitute(r.first_row, formula_column, row, column)) return;
      invalidate(r, kFillChange);
    }
  }
}

int fill_table() {
  WorksheetDocument *d = current_document;
  Table t{d->stored_ranges[DATA_TABLE_RANGE], {}, 1};
  const SheetBounds &first = d->stored_ranges[DATA_TABLE_INPUT];
  const SheetBounds &second = d->stored_ranges[DATA_TABLE_SECOND_INPUT];
  const SheetBounds &r = t.range;
  if (r.first_row == BOUNDS_UNSET || r.first_row >= r.last_row || r.first_column >= r.last_column) {
    report_error(ERR_DATA_TABLE_SHAPE);
    return 0;
  }
  if (first.first_row == BOUNDS_UNSET) {
    report_error(ERR_DATA_TABLE_NO_INPUT);
    return 0;
  }
  t.inputs[0] = HeldInput{first.first_row, first.first_column, {}, false};
  if (second.first_row != BOUNDS_UNSET) {
    t.inputs[1] = HeldInput{second.first_row, second.first_column, {}, false};
    t.count = 2;
  }
  for (int k = 0; k < t.count; k++) set_aside(&t.inputs[k]);
  fill(t);
  // Both inputs come back, the second first, whatever failed before.
  bool restored = true;
  for (int k = t.count - 1; k >= 0; k--) restored = restore(&t.inputs[k]) && restored;
  recalculate_now();
  invalidate(r, kDoneChange);
  if (!restored) report_error(ERR_OUT_OF_MEMORY);
  return restored ? 1 : 0;
}

int set_from_selection(WindowRecord *window, int which) {
  SheetBounds bounds;
  if (!sel_list_first_range(sheetwin_selection(window), &bounds)) return 0;
  WorksheetDocument *d = current_document;
  d->stored_ranges[which] = bounds;
  if (which == DATA_TABLE_INPUT) d->stored_ranges[DATA_TABLE_SECOND_INPUT].first_row = BOUNDS_UNSET;
  return 1;
}

}  // namespace

int data_table_substitute(int source_row, int source_column, int dest_row, int dest_column) {
  WorksheetDocument *d = current_document;
  const int sheet = table_sheet();
  cell_clear(d, sheet, dest_row, dest_column);
  if (!cell_make_room(d, sheet, dest_row, dest_column, dest_column)) return 0;
  return cell_copy(d, sheet, source_row, source_column, d, kCurrentSheet, dest_row, dest_column,
                   COPY_VALUES);
}

int data_table_command(const uint8_t *block) {
  SheetView *view = nullptr;
  WorksheetDocument *document = front_sheet_document(&view);
  WindowRecord *window = view != nullptr ? view->window : nullptr;
  if (document == nullptr) return 0;
  CurrentCellGuard saved_cell;
  current_document = document;
  int result = 0;
  switch (block[0]) {
    case DATA_TABLE_FILL:
      result = fill_table();
      break;
    case DATA_TABLE_SET_RANGE:
      result = set_from_selection(window, DATA_TABLE_RANGE);
      break;
    case DATA_TABLE_SET_INPUT:
      result = set_from_selection(window, DATA_TABLE_INPUT);
      break;
    case DATA_TABLE_SET_SECOND_INPUT:
      result = set_from_selection(window, DATA_TABLE_SECOND_INPUT);
      break;
    default:
      break;
  }
  saved_cell.restore();
  if (block[0] != DATA_TABLE_FILL) update_sheet_windows(0);
  return result;
}
