// Taking back a deletion of rows, columns or a block: once the insertion
// has made room again, the deleted cells come back from the undo
// document, and so do the size lists, the stored ranges, the formulas and
// names the reference adjustment rewrote (those of referring documents
// from the shadow documents of the undo document's referrer table).
#include <algorithm>
#include <cstring>

#include "foundation/memory.h"
#include "sheet/cell_store.h"
#include "sheet/compile_error_slot.h"
#include "sheet/document.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/insert_delete.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/size_runs.h"
#include "sheet/undo.h"
#include "sheet/undo_impl.h"

namespace {

// The walk under way: where its formulas go and, while the walk runs over
// the undo document itself, the edit whose own cells came back already.
struct FormulaRestore {
  WorksheetDocument *target;
  const InsertDeleteEdit *edit;  // null for a shadow document
};
FormulaRestore formula_restore{};

bool inside_edit(const InsertDeleteEdit *edit, int row, int column) {
  return row >= edit->rows[0] && row <= edit->rows[1] && column >= edit->columns[0] &&
         column <= edit->columns[1];
}

// The document's size list takes the saved one's runs; a list that cannot be
// reallocated takes what fits and is mended to stay whole.
void restore_sizes(SizeRun **list, int16_t *count, const SizeRun *saved, int16_t saved_count,
                   int columns) {
  if (saved == nullptr || saved_count <= 0) return;
  if (*count != saved_count) {
    auto *made =
        static_cast<SizeRun *>(mem_alloc_zero(sizeof(SizeRun) * static_cast<size_t>(saved_count)));
    if (made != nullptr) {
      mem_free_and_null(list);
      *list = made;
      *count = saved_count;
    }
  }
  const int copied = std::min<int>(*count, saved_count);
  if (*list != nullptr) std::memcpy(*list, saved, sizeof(SizeRun) * static_cast<size_t>(copied));
  if (copied != saved_count) size_runs_repair(list, count, columns);
}

// Walks every cell of the document's sheets at positions first..last.
void walk_whole(WorksheetDocument *document, int first_position, int last_position) {
  if (document == nullptr || document->sheet_count == 0) return;
  range_walk_saved(
      RangeRef{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN, document,
               document->sheets[first_position].sheet_id, document->sheets[last_position].sheet_id},
      WALK_NON_EMPTY, undo_restore_formula_step, nullptr);
}

void restore_formulas_from(WorksheetDocument *source, WorksheetDocument *target,
                           const InsertDeleteEdit *edit) {
  const FormulaRestore saved = formula_restore;
  formula_restore = FormulaRestore{target, edit};
  const int last = edit != nullptr ? 0 : source->sheet_count - 1;
  walk_whole(source, 0, last);
  formula_restore = saved;
}

// Every defined name takes its saved definition.
void restore_names(WorksheetDocument *document, const WorksheetDocument *saved) {
  const int count = std::min<int>(document->name_count, saved->name_count);
  for (int i = 0; i < count; i++) {
    NameRecord *now = document->names[i];
    const NameRecord *was = saved->names[i];
    if (now == nullptr || was == nullptr) continue;
    const int length = name_record_code_length(was);
    if (length == name_record_code_length(now)) {
      std::memcpy(now->code, was->code, static_cast<size_t>(length));
    } else {
      // A definition of another length cannot go back in place.
      NameRecord *made = name_record_new(name_record_text(now), was->code, length);
      if (made == nullptr) continue;
      made->usage = now->usage;
      made->usage_flags = now->usage_flags;
      mem_free_and_null(&document->names[i]);
      document->names[i] = made;
    }
    if (now->usage != 0) document->deps_changed = 1;
  }
}

// The referrers of the undo document that kept a shadow of their formulas.
template <typename Visit>
void for_each_shadowed_referrer(const WorksheetDocument *undo, const Visit &visit) {
  for (int i = undo->referrer_count - 1; i >= 0; i--) {
    const DocLink &link = undo->referrers[i];
    if (link.name != nullptr && link.document != nullptr && link.shadow != nullptr)
      visit(link.document, link.shadow);
  }
}

}  // namespace

void undo_restore_deletion(const InsertDeleteEdit *edit) {
  WorksheetDocument *document = edit->document;
  WorksheetDocument *undo = operation_record.undo_document;
  undo_paste_back();
  if (undo != nullptr) {
    restore_sizes(&document->row_heights, &document->row_height_count, undo->row_heights,
                  undo->row_height_count, 0);
    restore_sizes(&document->column_widths, &document->column_width_count, undo->column_widths,
                  undo->column_width_count, 1);
    std::memcpy(document->stored_ranges, undo->stored_ranges, sizeof document->stored_ranges);
    restore_formulas_from(undo, document, edit);
    for_each_shadowed_referrer(undo, [](WorksheetDocument *referrer, WorksheetDocument *shadow) {
      restore_formulas_from(shadow, referrer, nullptr);
    });
    restore_names(document, undo);
    for_each_shadowed_referrer(undo, [](WorksheetDocument *referrer, WorksheetDocument *shadow) {
      restore_names(referrer, shadow);
    });
  }
  undo_restore_saved_formulas();
}

int undo_restore_formula_step() {
  const CellSlot *slot = range_iter.slot;
  if (!cell_is_formula(slot->state)) return 1;
  const FormulaRestore &to = formula_restore;
  const int row = range_iter.row;
  const int column = range_iter.column;
  if (to.edit != nullptr && inside_edit(to.edit, row, column)) return 1;
  const int sheet = to.edit != nullptr ? operation_record.sheet : range_iter.sheet;
  WorksheetDocument *source = range_iter.range.document;
  size_t length = 0;
  const uint8_t *code = doc_formula_code(source, range_iter.cell.formula, &length);
  if (code == nullptr) return 1;
  // The cell keeps its format, style and lock; only its formula goes back.
  cell_lookup(to.target, sheet, row, column);
  CellImage tmpl = cell_lookup_state.image;
  cell_clear(to.target, sheet, row, column);
  const uint16_t saved_flags = compile_formula_flags;
  compile_formula_flags = doc_formula_flags(source, range_iter.cell.formula);
  if (store_cell(to.target, sheet, row, column, code, &tmpl, STORE_FORMULA, length)) {
    const CellImage stored = cell_store_state.image;
    formula_hooks->register_cell_at(to.target, &stored, sheet, row, column);
  }
  compile_formula_flags = saved_flags;
  return 1;
}
