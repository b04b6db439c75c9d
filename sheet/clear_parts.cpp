// Clearing the formats, the formulas or the contents of the front
// worksheet window's selection.
#include "formula/bytecode.h"
#include "sheet/addin_events.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/clear_cells.h"
#include "sheet/clear_impl.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"

namespace {

enum ClearMode : int16_t { CLEAR_FORMATS = 1, CLEAR_FORMULAS = 2, CLEAR_CONTENTS = 3 };

// The formula bit and the two state bits above it that only a formula
// cell carries.
constexpr uint8_t FORMULA_STATE_BITS = CELL_FORMULA | 0x40 | 0x80;

// The mode of the walk under way.
int16_t clear_mode = CLEAR_FORMULAS;

// The listener change kind of each mode; any other mode tells none.
int notify_kind_of(int mode) {
  switch (mode) {
    case CLEAR_FORMATS:
      return 4;
    case CLEAR_FORMULAS:
      return 6;
    case CLEAR_CONTENTS:
      return 2;
    default:
      return 0;
  }
}

// Style 0 and the default number format, the display marks gone.
void clear_format(WorksheetDocument *document, CellSlot *slot) {
  doc_format_release(document, slot->style);
  doc_format_addref(document, 0);
  slot->marks = 0;
  slot->style = 0;
  slot->format = cell_default_format;
}

// The formula goes; the cell keeps the value of its last evaluation.
void drop_formula(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column) {
  if (!cell_is_formula(slot->state)) return;
  const uint16_t formula = slot->formula;
  clear_notify_addins(document, slot->state, formula, sheet, row, column);
  formula_release(document, sheet, formula);
  slot->state &= static_cast<uint8_t>(~FORMULA_STATE_BITS);
}

// The value goes; the cell stays as a blank with its number format and
// style.
void drop_value(WorksheetDocument *document, CellSlot *slot, int sheet) {
  if (cell_has_value(slot->state)) cell_drop_value(document, slot, sheet);
}

}  // namespace

int sheet_clear_step() {
  CellSlot *slot = range_iter.slot;
  if (slot->state == 0) return 1;
  WorksheetDocument *document = range_iter.range.document;
  if (clear_mode == CLEAR_FORMATS) {
    clear_format(document, slot);
    return 1;
  }
  const int sheet = range_iter.sheet;
  const int row = range_iter.row;
  const int column = range_iter.column;
  formula_hooks->unregister_cell_at(document, &range_iter.cell, sheet, row, column);
  if (!(slot->marks & CELL_MARK_RECALC) &&
      formula_hooks->change_needs_recalc(document, slot->link_flags, slot->dep_link, sheet, row,
                                         column))
    formula_hooks->mark_dirty(document, slot, sheet, row, column);
  drop_formula(document, slot, sheet, row, column);
  if (clear_mode == CLEAR_CONTENTS) drop_value(document, slot, sheet);
  return 1;
}

void clear_notify_addins(WorksheetDocument *document, uint8_t state, uint16_t formula, int sheet,
                         int row, int column) {
  // Formulas that follow their whole document are the ones add-ins watch.
  if (cell_is_formula(state) && (doc_formula_flags(document, formula) & FORMULA_FLAG_DOCUMENT))
    addin_events.cell_changed(document, sheet, row, column, 1);
}

int sheet_clear_parts(int mode) {
  const SheetView *front = sheet_front_view();
  walk_saw_marks = 0;
  clear_mode = static_cast<int16_t>(mode);
  const int result = sel_for_each_range_saved(sheet_clear_step, nullptr, SEL_WALK_CHECK_PROTECTION,
                                              INVALIDATE_CELL_CHANGE, notify_kind_of(mode));
  if (result != 0) {
    if (walk_saw_marks != 0) sel_for_each_range_saved(nullptr, nullptr, 0, CLEAR_REPAINT_MARKS, 0);
    if (front != nullptr) doc_mark_changed(front->document, -1, true);
  }
  return result;
}
