// Copying the cells a linked document keeps of another one: the cells of
// its defined names' ranges and of the source's recalculation ranges, as
// values, into its shadow record.
#include <cstring>

#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/formula_hooks.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

// The walk's documents: cells go from the source into the target.
struct CopyWalk {
  WorksheetDocument *source;
  WorksheetDocument *target;
  int notify;
  int16_t first_column;  // columns of the name range whose rows are walked
  int16_t last_column;
};
CopyWalk copy_walk;

// Row step over a name's range: makes room in the target's same sheet and
// row for the columns between the first and last non-empty cells the row
// holds within the range's columns.
int doc_copy_room_step() {
  RowVector *row = range_iter.row_vector;
  if (row == nullptr) return 1;
  int from = row->first > copy_walk.first_column ? row->first : copy_walk.first_column;
  int to = row->last < copy_walk.last_column ? row->last : copy_walk.last_column;
  while (from <= to && row_slot(row, from)->state == 0) from++;
  while (to >= from && row_slot(row, to)->state == 0) to--;
  if (from > to) return 1;
  return cell_make_room(copy_walk.target, range_iter.sheet, range_iter.row, from, to);
}

bool holds_value(uint8_t state) { return cell_kind(state) > CELL_BLANK && !(state & CELL_ERASED); }

// Whether the two cells of the same value kind hold the same value.
bool same_value(const CellImage *a, const CellImage *b) {
  switch (cell_kind(a->state)) {
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
      return pstr_compare(cell_image_text(a), cell_image_text(b)) == 0;
    case CELL_NUMBER:
      return a->value.number == b->value.number;
    case CELL_DATUM:
      return std::strcmp(a->value.datum, b->value.datum) == 0 && a->extra == b->extra;
    default:
      return a->value.error == b->value.error;
  }
}

// Stores the source cell's value (not its formula) into the target cell.
int store_value(WorksheetDocument *target, int sheet, int row, int column, const CellImage *from) {
  CellImage tmpl{};
  tmpl.format = from->format;
  const LenString *text = nullptr;
  int kind = STORE_NUMBER;
  switch (cell_kind(from->state)) {
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
      text = cell_image_text(from);
      kind = STORE_TEXT;
      break;
    case CELL_ERROR:
      tmpl.value.error = from->value.error;
      kind = STORE_ERROR;
      break;
    case CELL_DATUM:
      tmpl.value.datum = from->value.datum;
      tmpl.extra = from->extra;
      kind = STORE_DATUM;
      break;
    default:
      tmpl.value.number = from->value.number;
      break;
  }
  return store_cell(target, sheet, row, column, text, &tmpl, kind, text != nullptr ? text[0] : 0);
}

// Cell step over the whole source: brings the target's cell up to date
// with a source cell that lies in a recalculation range or carries the
// recalculation link mark, on a sheet the target has.
int doc_copy_cell_step() {
  WorksheetDocument *target = copy_walk.target;
  const int sheet = range_iter.sheet;
  const int row = range_iter.row;
  const int column = range_iter.column;
  const CellSlot *source_slot = range_iter.slot;
  if (!(source_slot->link_flags & CELL_LINK_RECALC) &&
      !formula_hooks->range_list_contains(copy_walk.source, sheet, row, column)) {
    return 1;
  }
  int position = sheet_position(target, sheet);
  if (position < 0 || position >= target->sheet_count) return 1;
  const CellImage from = range_iter.cell;
  CellSlot *slot = cell_slot_obtain(target, sheet, row, column);
  if (slot == nullptr) return 0;
  CellImage to{};
  cell_unpack(slot, &to);

  bool source_has = holds_value(from.state);
  bool target_has = holds_value(to.state);
  if (source_has && target_has && cell_kind(from.state) == cell_kind(to.state) &&
      same_value(&from, &to)) {
    return 1;
  }
  if (!source_has && !target_has) return 1;
  cell_remove_content(target, slot, 1, sheet, row, column);
  if (source_has && !store_value(target, sheet, row, column, &from)) return 0;
  if (copy_walk.notify) {
    if (CellSlot *changed = cell_slot_find(target, sheet, row, column)) {
      formula_hooks->mark_dirty(target, changed, sheet, row, column);
    }
  }
  return 1;
}

// Makes room in the target for the rows of every name range of the target.
int make_room_for_names(WorksheetDocument *target) {
  for (int i = 0; i < target->name_count; i++) {
    if (target->names[i] == nullptr) continue;
    if (name_resolve_range(target, i) < 0) return 0;
    const RangeRef range = name_range.range;
    range_iter_save(nullptr);
    range_iter.range = range;
    copy_walk.first_column = range.first_column;
    copy_walk.last_column = range.last_column;
    range_iter.cell_fn = doc_copy_room_step;
    if (!range_walk_rows()) return 0;
  }
  return 1;
}

}  // namespace

int doc_copy_named_range_cells(WorksheetDocument *source, WorksheetDocument *target, int notify) {
  doc_free_sheets(target);
  if (!doc_copy_sheet_layout(source, target)) return 0;
  RangeIterState saved;
  range_iter_save(&saved);
  copy_walk = CopyWalk{source, target, notify, 0, 0};
  int done = make_room_for_names(target);
  if (done) {
    range_iter_save(nullptr);
    range_whole_document(source, &range_iter.range);
    range_iter.mode = WALK_EVERY_SLOT;
    range_iter.cell_fn = doc_copy_cell_step;
    done = range_walk();
  }
  range_iter_restore(&saved);
  return done ? 1 : 0;
}
