#include "sheet/value_cells.h"

#include <algorithm>

#include "foundation/errors.h"
#include "foundation/value.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_release.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_family.h"
#include "sheet/formula_hooks.h"
#include "sheet/listeners.h"
#include "sheet/oprec.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

// As the put command marks and repaints the cells it changed.
enum : uint16_t { VALUE_CHANGE_FLAGS = 0x580, VALUE_REPAINT_OPTIONS = 0x76 };

void touch(ValueCellsRun *run, int row, int column) {
  if (run->first_row < 0) {
    run->first_row = run->last_row = row;
    run->first_column = run->last_column = column;
    return;
  }
  run->first_row = std::min(run->first_row, row);
  run->last_row = std::max(run->last_row, row);
  run->first_column = std::min(run->first_column, column);
  run->last_column = std::max(run->last_column, column);
}

// The slot of a cell of the row the run made room for last, found in
// that row's vector without a look at the sheet; null when the cell lies
// elsewhere, the row's vector is no longer the one kept (something that
// ran since moved it), or range listeners, who may store anywhere, are to
// be told of each store.
CellSlot *kept_slot(const ValueCellsRun *run, int row, int column) {
  if (row != run->kept_row || listener_tables.range_count > 0) return nullptr;
  if (row > run->record->last_row) return nullptr;
  RowVector *vector = run->record->rows[row];
  if (vector != run->kept || column < vector->first || column > vector->last) return nullptr;
  return row_slot(vector, column);
}

CellSlot *find_slot(ValueCellsRun *run, int row, int column) {
  CellSlot *slot = kept_slot(run, row, column);
  return slot != nullptr ? slot : cell_slot_find(run->document, run->sheet, row, column);
}

// The cell's content as a lookup reads it: an empty or erased cell reads
// as empty, keeping only what lets formulas that refer to it work.
CellImage read_slot(const CellSlot *slot) {
  CellImage image{};
  if (slot == nullptr) return image;
  if (slot->state != 0 && !(slot->state & CELL_ERASED)) {
    cell_unpack(slot, &image);
    return image;
  }
  image.link_flags = slot->link_flags;
  image.dep_link = slot->dep_link;
  return image;
}

// The cell as it is, when it may take a value (its old content then
// given back); false with the error posted.
bool take_cell(ValueCellsRun *run, int row, int column, CellImage *old) {
  CellSlot *slot = find_slot(run, row, column);
  *old = read_slot(slot);
  if (!cell_accepts_entry(run->document, old)) return false;
  if (slot != nullptr && slot->state != 0)
    cell_remove_content(run->document, slot, 1, run->sheet, row, column);
  touch(run, row, column);
  return true;
}

// The template of the new content: the old cell's format, style and
// locked bit, or the defaults for a cell that was empty.
CellImage template_of(const CellImage &old) {
  CellImage tmpl = old;
  if (old.state == 0) {
    tmpl.format = cell_default_format;
    tmpl.style = 0;
  }
  return tmpl;
}

constexpr SheetBounds NOTHING_TO_NOTE = {-1, -1, -1, -1};

// Notes the changes of the kept row's cells that formulas depend on.
void note_pending(ValueCellsRun *run) {
  if (run->to_note.first_row < 0) return;
  formula_hooks->note_block(run->document, run->sheet, run->to_note);
  run->to_note = NOTHING_TO_NOTE;
}

// Stores into the cell, straight into its slot when the run's kept row
// holds it (the slot emptied by take_cell), else through a full store.
int stored(ValueCellsRun *run, int row, int column, const uint8_t *text, const CellImage &tmpl,
           int kind) {
  CellSlot *slot = kept_slot(run, row, column);
  int done = 0;
  if (slot != nullptr) {
    CellImage image{};
    cell_unpack(slot, &image);
    const SlotStore store = store_cell_in_slot(run->document, run->sheet, row, column, slot, &image,
                                               text, &tmpl, kind, run->covered);
    if (store == SLOT_STORE_TO_NOTE) cell_store_note_cell(&run->to_note, row, column);
    done = store != SLOT_STORE_FAILED;
  } else {
    done = store_cell(run->document, run->sheet, row, column, text, &tmpl, kind, 0);
  }
  if (done) return 1;
  report_error(ERR_OUT_OF_MEMORY);
  return 0;
}

}  // namespace

int value_cells_begin(ValueCellsRun *run, WorksheetDocument *document, int sheet) {
  *run = ValueCellsRun{document, sheet, -1,      -1,      -1,   -1,
                       -1,       -1,    nullptr, nullptr, true, NOTHING_TO_NOTE};
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  if (sheet == SHEET_CURRENT) run->sheet = document->current_sheet;
  oprec_end(0);
  entry_bulk_begin(document);
  return 1;
}

int value_cells_reserve(ValueCellsRun *run, int row, int first_column, int last_column) {
  note_pending(run);
  if (row > run->rows_ahead) {
    const int ahead = std::min(SHEET_LAST_ROW, std::max(row + ROW_TABLE_STEP, 2 * row));
    if (sheet_reserve_rows(run->document, run->sheet, ahead)) run->rows_ahead = ahead;
  }
  if (!cell_make_room(run->document, run->sheet, row, first_column, last_column)) {
    run->kept_row = -1;
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  run->record = sheet_record_of(run->document, run->sheet);
  run->kept = cell_store_state.row;
  run->kept_row = row;
  // The kept row's slots are those its vector holds.
  const SheetBounds block = {static_cast<int16_t>(row), static_cast<int16_t>(row),
                             static_cast<int16_t>(run->kept->first),
                             static_cast<int16_t>(run->kept->last)};
  run->covered = formula_hooks->block_covered(run->document, run->sheet, block);
  return 1;
}

int value_cells_number(ValueCellsRun *run, int row, int column, double number, uint16_t family) {
  CellImage old{};
  if (!take_cell(run, row, column, &old)) return 0;
  CellImage tmpl = template_of(old);
  const uint16_t had = format_family(tmpl.format);
  if (family != 0 && !family_is_date_or_time(had))
    tmpl.format = format_with_family(tmpl.format, family);
  if (family == 0 && family_is_date_or_time(had))
    tmpl.format = format_with_family(tmpl.format, FAMILY_GENERAL);
  tmpl.value.number = number;
  return stored(run, row, column, nullptr, tmpl, STORE_NUMBER);
}

int value_cells_text(ValueCellsRun *run, int row, int column, const LenString *text) {
  if (text[0] == 0) return value_cells_clear(run, row, column);
  CellImage old{};
  if (!take_cell(run, row, column, &old)) return 0;
  return stored(run, row, column, text, template_of(old), STORE_TEXT);
}

int value_cells_value(ValueCellsRun *run, int row, int column, const ValueRecord *value) {
  switch (value->tag) {
    case VAL_NUMBER:
      return value_cells_number(run, row, column, value->number, 0);
    case VAL_OWNED_TEXT:
    case VAL_HEAP_TEXT:
      return value_cells_text(run, row, column, val_text(value));
    case VAL_ERROR: {
      CellImage old{};
      if (!take_cell(run, row, column, &old)) return 0;
      CellImage tmpl = template_of(old);
      tmpl.value.error = static_cast<uint16_t>(value->error);
      return stored(run, row, column, nullptr, tmpl, STORE_ERROR);
    }
    default:
      return value_cells_clear(run, row, column);
  }
}

int value_cells_clear(ValueCellsRun *run, int row, int column) {
  CellSlot *slot = find_slot(run, row, column);
  if (slot == nullptr || cell_kind(slot->state) <= CELL_BLANK) return 1;
  const CellImage old = read_slot(slot);
  if (!cell_accepts_entry(run->document, &old)) return 0;
  formula_hooks->unregister_cell(run->document, slot, run->sheet, row, column);
  cell_drop_value(run->document, slot, run->sheet);
  touch(run, row, column);
  return 1;
}

void value_cells_end(ValueCellsRun *run) {
  WorksheetDocument *document = run->document;
  if (document == nullptr) return;
  note_pending(run);
  entry_bulk_end(document);
  if (run->first_row < 0 && run->rows_ahead >= 0) sheet_shrink_row_table(document, run->sheet);
  if (run->first_row >= 0) {
    doc_mark_changed(document, run->sheet, true);
    sheet_invalidate_range(document, run->sheet, run->first_row, run->last_row, run->first_column,
                           run->last_column, VALUE_CHANGE_FLAGS, VALUE_REPAINT_OPTIONS);
    sheet_trim_rows(document, run->sheet);
    notify_listeners(document, run->sheet, run->first_row, run->last_row, run->first_column,
                     run->last_column, CHANGE_VALUES);
    update_sheet_windows(1);
  }
  oprec_end(0);
}
