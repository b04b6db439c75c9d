// Row tables of sheets, trimming of row vectors, and cell slots by sheet id.
#include "sheet/row_table.h"

#include <cassert>
#include <cstring>

#include "foundation/memory.h"
#include "sheet/cell_store.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/row_vector_stamp.h"
#include "sheet/sheet_view.h"

// Row table

size_t row_table_entries(int last_row) {
  // An empty table needs its own case: the sum below would turn -1 into 256 entries, not 0.
  if (last_row < 0) return 0;
  // Adding 257 before rounding down to a multiple of 256 keeps at least one entry past the last
  // row: last row 254 gives 511, so 256 entries, while 255 gives 512.
  return static_cast<size_t>((last_row + ROW_TABLE_STEP + 1) & ~(ROW_TABLE_STEP - 1));
}

int sheet_reserve_rows(WorksheetDocument *document, int sheet, int row) {
  assert(0 <= row && row <= SHEET_LAST_ROW);
  if (sheet == SHEET_CURRENT) sheet = document->current_sheet;
  SheetRecord *record = sheet_record_of(document, sheet);
  if (!record) return 0;
  if (record->last_row >= row) return 1;
  const size_t have = row_table_entries(record->last_row);
  const size_t need = row_table_entries(row);
  // Within one block only last_row moves: from row 10 to row 200 both counts are 256. That relies
  // on the entries past last_row being null: growth zero-fills them, and sheet_shrink_row_table
  // passes over null entries only.
  if (need != have &&
      !mem_resize(&record->rows, have * sizeof(RowVector *), need * sizeof(RowVector *))) {
    return 0;
  }
  // Raised only once the table is large enough, so a failed resize leaves table and last_row in
  // step.
  record->last_row = static_cast<int16_t>(row);
  return 1;
}

void sheet_shrink_row_table(WorksheetDocument *document, int sheet) {
  SheetRecord *record = sheet_record_of(document, sheet);
  if (!record) return;
  int highest = record->last_row;
  while (highest >= 0 && !record->rows[highest]) highest--;
  if (highest == record->last_row) return;
  // A shrink gives memory back and cannot fail for want of it; should the
  // system keep the larger block, the table is still large enough.
  mem_resize(&record->rows, row_table_entries(record->last_row) * sizeof(RowVector *),
             row_table_entries(highest) * sizeof(RowVector *));
  // With no vector left highest is -1: the resize asks for 0 bytes, and a later sheet_reserve_rows
  // counts from 0 entries.
  record->last_row = static_cast<int16_t>(highest);
}

// Trimming

// Whether trimming keeps the slot: it has content, or, while dependency
// work is on, it still carries dependency information.
static bool slot_retained(const WorksheetDocument *document, const CellSlot *slot) {
  if (slot->state != 0) return true;
  if (document->recalc_phase & (RECALC_CLOSING | RECALC_NO_DEPS)) return false;
  const uint16_t flags = slot->link_flags;
  if (flags & CELL_LINK_RECALC) return true;
  // A dependency link keeps the slot while its references are not yet registered; once they are,
  // only dependency class 2 does.
  return slot->dep_link != 0 &&
         (!(flags & CELL_LINK_REFS_REGISTERED) || (flags & CELL_LINK_DEP_CLASS) == 2);
}

void row_trim(WorksheetDocument *document, int sheet, int row) {
  SheetRecord *record = sheet_record_of(document, sheet);
  if (!record || row < 0 || row > record->last_row || !record->rows[row]) return;
  RowVector *vector = record->rows[row];
  int first = vector->first;
  int last = vector->last;
  // Only the ends decide: slots in the middle that are not retained stay, and nothing has moved,
  // so the stamp is left alone.
  if (slot_retained(document, row_slot(vector, first)) &&
      slot_retained(document, row_slot(vector, last))) {
    return;
  }
  row_vector_stamp++;  // the slots move to the front of the vector
  while (first < last && !slot_retained(document, row_slot(vector, first))) first++;
  while (last > first && !slot_retained(document, row_slot(vector, last))) last--;
  // The first loop stops where first meets last without testing that slot. If it is not retained
  // either, none in the row is.
  if (!slot_retained(document, row_slot(vector, last))) {
    row_vector_free(&record->rows[row]);
    return;
  }
  // With columns 2 to 9 held and 4 to 7 retained, count is 4 and old_count 8: slots 2 to 5 of the
  // array move to 0 to 3, and slots 4 to 7 are zeroed.
  const int count = last - first + 1;
  const int old_count = vector->last - vector->first + 1;
  CellSlot *slots = row_slots(vector);
  if (first != vector->first) {
    memmove(slots, row_slot(vector, first), static_cast<size_t>(count) * sizeof(CellSlot));
  }
  // The slots given up become zero slack, should the block not shrink.
  memset(slots + count, 0, static_cast<size_t>(old_count - count) * sizeof(CellSlot));
  // The bounds change only after the move, since row_slot finds a column by the vector's old
  // first.
  vector->first = static_cast<int16_t>(first);
  vector->last = static_cast<int16_t>(last);
  row_vector_fit(&record->rows[row]);
}

void row_fit(WorksheetDocument *document, int sheet, int row) {
  SheetRecord *record = sheet_record_of(document, sheet);
  if (record && row >= 0 && row <= record->last_row && record->rows[row])
    row_vector_fit(&record->rows[row]);
}

void doc_fit_rows(WorksheetDocument *document) {
  for (int p = 0; p < document->sheet_count; p++) {
    // Walks the records by position, not by sheet id, so no index lookup is needed.
    SheetRecord &sheet = document->sheets[p];
    for (int row = 0; row <= sheet.last_row; row++) {
      if (sheet.rows[row]) row_vector_fit(&sheet.rows[row]);
    }
  }
}

void sheet_trim_rows(WorksheetDocument *document, int sheet) {
  SheetRecord *record = sheet_record_of(document, sheet);
  if (!record) return;
  // row_trim may free vectors but leaves last_row alone, so the bound holds; the table is shrunk
  // afterwards, when the emptied rows at the end are known.
  for (int row = 0; row <= record->last_row; row++) row_trim(document, sheet, row);
  sheet_shrink_row_table(document, sheet);
}

// Slots

int cell_view_sheet() { return current_view != nullptr ? current_view->shown_sheet : -1; }

CellSlot *cell_slot_make(WorksheetDocument *document, int sheet, int row, int column) {
  // Here -2 means the sheet of the current view, not the document's current sheet as in
  // sheet_reserve_rows. Without a view it becomes -1, which has no record.
  if (sheet == SHEET_CURRENT) sheet = cell_view_sheet();
  CellSlot *slot = nullptr;
  SheetRecord *record = sheet_record_of(document, sheet);
  if (record && 0 <= row && row <= SHEET_LAST_ROW && 0 <= column && column <= SHEET_LAST_COLUMN) {
    // The store state is kept; it follows its row should this one be it.
    RowVector *const old = row <= record->last_row ? record->rows[row] : nullptr;
    CellCursor saved = cell_store_state;
    if (cell_make_room(document, sheet, row, column, column)) {
      slot = cell_store_state.slot;
      // Making room can replace the row's vector, so a saved cursor that stood in the old one is
      // brought over to the new one before it is restored.
      cell_cursor_follow_row(&saved, old, cell_store_state.row);
      document->sheet_index[sheet].untouched = 0;
    }
    cell_store_state = saved;
  }
  // Every failure ends here, an unknown sheet or a cell out of range included. The phase is
  // assigned, not added to, and from then on slot_retained ignores dependencies.
  if (!slot) document->recalc_phase = RECALC_NO_DEPS;
  return slot;
}

int cell_clear_control_flags_step() {
  if (range_iter.cell.link_flags & CELL_LINK_CONTROL_MASK) {
    range_iter.slot->link_flags &= static_cast<uint16_t>(~CELL_LINK_CONTROL_MASK);
  }
  return 1;
}
