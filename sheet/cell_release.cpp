/*
 * Undoes a cell's holdings in a fixed order: dependencies when asked, then formula reference and
 * owned value, then style reference and counts. Slots and unpacked images share release_value,
 * which reads the old state to decide what is owned, so state is overwritten only after the
 * release. Counts follow the change between empty and non-empty, so a blank cell counts too. The
 * walker steps apply this to ranges, taking their position from the shared range_iter.
 */
#include "sheet/cell_release.h"

#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"

int32_t locked_cell_count = 0;
int16_t locked_first_row = -1;
int16_t locked_first_column = -1;

namespace {

// The index entry whose cell count a release lowers: a negative sheet is
// the shared current sheet.
SheetIndexEntry *counted_entry(WorksheetDocument *document, int sheet) {
  // The shared current sheet can itself be negative, so the range is tested after the
  // substitution. On a null result only the document's total changes.
  if (sheet < 0) sheet = current_sheet;
  if (sheet < 0 || sheet >= document->sheet_index_count) return nullptr;
  return &document->sheet_index[sheet];
}

void lower_counts(WorksheetDocument *document, int sheet) {
  document->cell_count--;
  if (SheetIndexEntry *entry = counted_entry(document, sheet)) entry->cell_count--;
}

void raise_counts(WorksheetDocument *document, int sheet) {
  document->cell_count++;
  if (SheetIndexEntry *entry = counted_entry(document, sheet)) entry->cell_count++;
}

// Releases the owned parts of a value of kind 2..6: the formula reference,
// a long text or a datum copy. The style reference is the caller's.
void release_value(WorksheetDocument *document, int sheet, uint8_t state, CellValue *value,
                   int16_t *extra, uint16_t formula) {
  // Tested apart from the kind, because a formula cell may also own a long text or datum as its
  // result.
  if (state & CELL_FORMULA) formula_release(document, sheet, formula);
  switch (cell_kind(state)) {
    case CELL_LONG_TEXT:
      mem_free_and_null(&value->long_text);
      break;
    case CELL_DATUM:
      mem_free_and_null(&value->datum);
      *extra = 0;
      break;
    default:
      break;
  }
}

// Clears what only a cell with a value holds.
void clear_value(CellSlot *slot) {
  slot->value = CellValue{};
  slot->extra = 0;
  slot->formula = 0;
}

}  // namespace

// Single cells

void cell_remove_content(WorksheetDocument *document, CellSlot *slot, int unregister, int sheet,
                         int row, int column) {
  // Runs before the null test and while the slot still holds its formula number, which clear_value
  // wipes.
  if (unregister) formula_hooks->unregister_cell(document, slot, sheet, row, column);
  if (slot == nullptr) return;
  if (slot->state != 0) {
    // A blank owns no value, yet it still holds a style reference and a place in the counts,
    // released below.
    if (cell_kind(slot->state) > CELL_BLANK)
      release_value(document, sheet, slot->state, &slot->value, &slot->extra, slot->formula);
    doc_format_release(document, slot->style);
    lower_counts(document, sheet);
  }
  clear_value(slot);
  slot->format = 0;
  slot->style = 0;
  slot->marks = 0;
  slot->state = 0;
}

void cell_drop_value(WorksheetDocument *document, CellSlot *slot, int sheet) {
  if (cell_kind(slot->state) <= CELL_BLANK) return;
  release_value(document, sheet, slot->state, &slot->value, &slot->extra, slot->formula);
  clear_value(slot);
  // Keeps the lock and drops the formula flag with the old kind. Style reference and counts stay
  // untouched, since the cell remains non-empty.
  slot->state = static_cast<uint8_t>((slot->state & CELL_LOCKED) | CELL_BLANK);
}

void cell_release_image_content(WorksheetDocument *document, int sheet, CellImage *image) {
  if (image == nullptr) return;
  if (image->state != 0) {
    if (cell_kind(image->state) > CELL_BLANK) {
      release_value(document, sheet, image->state, &image->value, &image->extra, image->formula);
    }
    doc_format_release(document, image->style);
    lower_counts(document, sheet);
  }
  // The formula number stays behind, but with state 0 cell_pack stores it as 0 and a second
  // release gives nothing back.
  image->format = 0;
  image->style = 0;
  image->marks = 0;
  image->state = 0;
}

void cell_take_value(WorksheetDocument *document, CellSlot *slot, int unregister, int sheet,
                     int row, int column) {
  if (unregister) formula_hooks->unregister_cell(document, slot, sheet, row, column);
  if (slot == nullptr) return;
  if (cell_kind(slot->state) > CELL_BLANK)
    release_value(document, sheet, slot->state, &slot->value, &slot->extra, slot->formula);
  if (slot->state != 0) doc_format_release(document, slot->style);
  // A cell already in use keeps its place in the counts: overwriting adds 0, filling an empty one
  // adds 1. State is left as it was, so the caller must set a non-zero one.
  if (slot->state == 0) raise_counts(document, sheet);
  clear_value(slot);
  slot->format = 0;
  slot->style = 0;
}

// Whole sheets

void sheet_release_cells(WorksheetDocument *document, SheetRecord *record) {
  if (record->rows == nullptr) return;
  for (int row = 0; row <= record->last_row; row++) {
    RowVector *&vector = record->rows[row];
    if (vector == nullptr) continue;
    for (int column = vector->first; column <= vector->last; column++) {
      cell_remove_content(document, row_slot(vector, column), 1, record->sheet_id, row, column);
    }
    row_vector_free(&vector);
  }
}

// Range-walker steps

int cell_clear_step() {
  cell_remove_content(range_iter.range.document, range_iter.slot, 1, range_iter.sheet,
                      range_iter.row, range_iter.column);
  return 1;
}

// Frees only the slots' memory, so the cells' contents must be released beforehand or their texts
// and references are lost.
int row_free_step() {
  SheetRecord *record = sheet_record_of(range_iter.range.document, range_iter.sheet);
  if (record != nullptr && range_iter.row <= record->last_row &&
      record->rows[range_iter.row] != nullptr) {
    row_vector_free(&record->rows[range_iter.row]);
  }
  // The walker must not keep a pointer to the freed vector.
  range_iter.row_vector = nullptr;
  return 1;
}

int count_locked_step() {
  if (range_iter.slot == nullptr || !(range_iter.slot->state & CELL_LOCKED)) return 1;
  // Nothing here resets the count; it must be 0 before a walk, or the first locked cell is not
  // recorded.
  if (locked_cell_count++ == 0) {
    locked_first_row = range_iter.row;
    locked_first_column = range_iter.column;
  }
  return 1;
}
