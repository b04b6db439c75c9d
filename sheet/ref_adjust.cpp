// The walks of reference adjustment: one document's formula cells, names,
// drawing objects, control formulas and stored ranges; the documents that
// refer to an edited one; and the block move after a cut.
#include "sheet/ref_adjust.h"

#include <cstring>
#include <vector>

#include "sheet/adjust_impl.h"
#include "sheet/anchored_range.h"
#include "sheet/control_record.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/formula_hooks.h"
#include "sheet/insert_delete.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/oprec.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"
#include "sheet/undo.h"

namespace {

// The step the walk runs, for stored_range_adjust and the control
// formulas.
RangeWalkFn walk_step = nullptr;
// The sheet the walk handles names and objects of.
int walk_sheet = 0;

// Either a use count or the tracked flag makes a name matter to the dependency records.
bool name_in_use(const NameRecord *name) {
  return name->usage != 0 || (name->usage_flags & NAME_USAGE_TRACKED);
}

// Runs the step on the definition of name `index`, with its formula
// standing on `sheet`. 0 when the step failed.
int adjust_name(WorksheetDocument *d, int index, int sheet, bool track) {
  NameRecord *name = d->names[index];
  AdjustFormula &f = adjust.f;
  f.code = name->code;
  f.length = static_cast<size_t>(name_record_code_length(name));
  f.sheet = sheet;
  f.position[0] = f.position[1] = 0;
  adjust.name_index = index;
  // The old bytes are kept because comparing them after the step is how a changed definition is
  // recognised.
  const std::vector<uint8_t> before(f.code, f.code + f.length);
  RangeRef old_range{};
  // The old range has to be read before the step, since afterwards the definition may already
  // describe the new one.
  const bool resolved = track && formula_hooks->scan_name_refs(&old_range, d, index, 0);
  const int ok = walk_step();
  adjust.name_index = -1;
  const bool changed = std::memcmp(before.data(), name->code, before.size()) != 0;
  // Dependency records are touched only for a changed, tracked name in use, and not when the
  // document awaits a full rebuild. For a name moved from rows 5-10 to 6-11, the old range is
  // unregistered and the new one registered.
  if (!changed || !track || doc_deps_state(d) == DEPS_REBUILD || !name_in_use(name)) return ok;
  d->deps_changed = 1;
  if (resolved) formula_hooks->unregister_range(d, &old_range);
  RangeRef new_range{};
  if (formula_hooks->scan_name_refs(&new_range, d, index, 0))
    formula_hooks->register_range(d, &new_range);
  return ok;
}

// The edited document's names, each on the single sheet it resolves to.
int adjust_own_names(WorksheetDocument *d) {
  for (int i = d->name_count - 1; i >= 0; i--) {
    RangeRef ref{};
    if (d->names[i] == nullptr || !formula_hooks->scan_name_refs(&ref, d, i, 0)) continue;
    // A name that does not resolve, or that spans several sheets, is left alone here and does not
    // count as a failure.
    if (ref.first_sheet != ref.last_sheet) continue;
    walk_sheet = ref.first_sheet;
    if (!adjust_name(d, i, ref.first_sheet, true)) return 0;
  }
  return 1;
}

// A referring document's names: every definition.
int adjust_all_names(WorksheetDocument *d) {
  for (int i = d->name_count - 1; i >= 0; i--) {
    // No tracking is needed: referrers_adjust_references has already marked the document for a
    // dependency rebuild.
    if (d->names[i] != nullptr && !adjust_name(d, i, d->current_sheet, false)) return 0;
  }
  return 1;
}

int adjust_sheet_objects(WorksheetDocument *d, bool repaint) {
  // The ordinal runs on through all sheets in display order, so it is reset once here and not per
  // sheet.
  adjust.control_ordinal = 0;
  for (int position = 0; position < d->sheet_count; position++) {
    SheetRecord &record = d->sheets[position];
    walk_sheet = record.sheet_id;
    if (!objects_adjust(record.objects, 0)) return 0;
    if (repaint) {
      sheet_invalidate_range(d, record.sheet_id, -1, SHEET_LAST_ROW, -1, SHEET_LAST_COLUMN,
                             CHANGE_INSERTED, 7);
    }
  }
  return 1;
}

// An anchor whose two rows (columns) became one keeps its fractions in
// order.
void order_fractions(DrawObject *object) {
  uint8_t *f = object->fractions;
  // If both rows became row 4 with fractions 200 for the top and 50 for the bottom, the bottom is
  // raised to 200; otherwise the object would end above its start.
  if (object->first_row == object->last_row && f[FRACTION_LAST_ROW] < f[FRACTION_FIRST_ROW]) {
    f[FRACTION_LAST_ROW] = f[FRACTION_FIRST_ROW];
  }
  if (object->first_column == object->last_column &&
      f[FRACTION_LAST_COLUMN] < f[FRACTION_FIRST_COLUMN]) {
    f[FRACTION_LAST_COLUMN] = f[FRACTION_FIRST_COLUMN];
  }
}

void adjust_anchor(DrawObject *object) {
  // The anchor passes through a temporary rectangle because the step works on a SheetBounds, and
  // is then copied back field by field.
  SheetBounds anchor{object->first_row, object->last_row, object->first_column,
                     object->last_column};
  stored_range_adjust(&anchor);
  object->first_row = anchor.first_row;
  object->last_row = anchor.last_row;
  object->first_column = anchor.first_column;
  object->last_column = anchor.last_column;
  order_fractions(object);
}

}  // namespace

void adjust_walk_cells(WorksheetDocument *document, RangeWalkFn step, int mode) {
  RangeIterState saved;
  range_iter_save(&saved);
  // Has to follow range_iter_save, which clears the range along with the rest of the state.
  range_whole_document(document, &range_iter.range);
  range_iter.mode = static_cast<int16_t>(mode);
  range_iter.cell_fn = step;
  adjust.formula_walk++;
  range_walk();
  adjust.formula_walk--;
  range_iter_restore(&saved);
}

int doc_adjust_references(WorksheetDocument *document, RangeWalkFn step) {
  adjust.document = document;
  adjust_cache_clear();
  // The cell walk gets the step through range_iter, but names, objects and stored ranges call
  // walk_step, so it must be set before any of them.
  walk_step = step;
  RangeIterState saved;
  range_iter_save(&saved);
  range_whole_document(document, &range_iter.range);
  range_iter.mode = WALK_FORMULAS;
  range_iter.cell_fn = step;
  adjust.formula_walk++;
  int ok = range_walk();
  adjust.formula_walk--;
  range_iter_restore(&saved);
  if (ok) ok = adjust_own_names(document);
  if (ok) ok = adjust_sheet_objects(document, false);
  // Stored rectangles are adjusted whatever `ok` holds, and they have no result of their own.
  for (SheetBounds &r : document->print_rects) stored_range_adjust(&r);
  for (SheetBounds &r : document->stored_ranges) stored_range_adjust(&r);
  return ok;
}

int referrers_adjust_references(RangeWalkFn step) {
  // True for a deletion made normally or an insertion made while undoing, given an undo document:
  // the referrers are then taken from that document. A normal insertion compares true with false
  // and uses the edited document's list.
  WorksheetDocument *undo_document = operation_record.undo_document;
  const bool from_undo =
      adjust.change.insert == (undo_in_progress != 0) && undo_document != nullptr;
  WorksheetDocument *owner = from_undo ? undo_document : adjust.change.edited;
  walk_step = step;
  int ok = 1;
  for (int i = owner->referrer_count - 1; ok && owner->referrers != nullptr && i >= 0; i--) {
    const DocLink &entry = owner->referrers[i];
    WorksheetDocument *d = entry.document;
    // An entry with no document attached has nothing to walk, and the edited document's own
    // references go through doc_adjust_references.
    if (d == nullptr || d == adjust.change.edited) continue;
    adjust.document = d;
    // The cache is emptied each time adjust.document changes, so results for one document do not
    // carry over to the next.
    adjust_cache_clear();
    doc_deps_state(d) = DEPS_REBUILD;
    adjust.undo_store = from_undo ? entry.shadow : nullptr;
    adjust.undo_shadow = true;
    adjust_walk_cells(d, step, WALK_FORMULAS);
    ok = adjust_all_names(d) && adjust_sheet_objects(d, true);
    d->modified = 1;
  }
  return ok;
}

// The step takes no arguments, so the rectangle reaches it through adjust.rect, which is null
// again afterwards so that later formula steps find none. walk_step must already be set.
void stored_range_adjust(SheetBounds *rect) {
  adjust.rect = rect;
  walk_step();
  adjust.rect = nullptr;
}

int objects_adjust(DrawObject *list, int inside_group) {
  WorksheetDocument *d = adjust.document;
  for (DrawObject *object = list; object != nullptr; object = object->next) {
    // Anchors move only for top-level objects on the current document's current sheet, and not for
    // a block move; formulas below are handled in every case.
    if (!inside_group && adjust.kind != STEP_MOVE && d == current_document &&
        walk_sheet == d->current_sheet) {
      adjust_anchor(object);
    }
    if (object->type == OBJECT_GROUP) {
      // A group's data is the list of its members, which are searched for controls while their own
      // anchors stay as they are.
      if (!objects_adjust(static_cast<DrawObject *>(object->data), 1)) return 0;
    } else if (object->type == OBJECT_CONTROL_HOST && object->data != nullptr) {
      auto *control = static_cast<ControlRecord *>(object->data);
      if (control->type == CONTROL_TEXT_BOX && !control_formulas_adjust(control)) return 0;
    }
  }
  return 1;
}

int control_formulas_adjust(ControlRecord *control) {
  // The number is used up even by a text box without formulas, so numbering depends only on the
  // order of the text boxes.
  const int ordinal = adjust.control_ordinal++;
  if (!(control->flags & CONTROL_HAS_FORMULAS)) return 1;
  TextEditState &text = control->text;
  adjust.list_mode++;
  int ok = 1;
  for (int k = 0; ok && text.refs != nullptr && k < text.ref_count; k++) {
    AdjustFormula &f = adjust.f;
    // The index is stored signed but used unsigned: a stored -25536 stands for slot 40000.
    f.index = static_cast<uint16_t>(text.refs[k].formula);
    f.sheet = walk_sheet;
    f.position[0] = f.position[1] = 0;
    // The increment above already moved the counter on, so it is set back while this control's
    // formulas run: the third text box works under 2 and leaves 3 behind.
    adjust.control_ordinal = ordinal;
    adjust.control_item = k;
    ok = walk_step();
    // The step may assign another formula slot; the reference takes it only on success.
    if (ok) text.refs[k].formula = static_cast<int16_t>(f.result);
  }
  adjust.control_ordinal = ordinal + 1;
  adjust.list_mode--;
  return ok;
}

int block_move_references(WorksheetDocument *document, int source_sheet,
                          const int16_t source_rows[2], const int16_t source_columns[2],
                          const int16_t dest_rows[2], const int16_t dest_columns[2]) {
  // The whole adjustment state is set aside and put back at the end, so a move can run inside
  // another adjustment.
  const AdjustState outer = adjust;
  adjust = AdjustState{};
  AdjustChange &c = adjust.change;
  const int16_t *pairs[4] = {source_rows, source_columns, dest_rows, dest_columns};
  int(*spans[4])[2] = {&c.source[0], &c.source[1], &c.dest[0], &c.dest[1]};
  // Corners may come in either order: rows 9 and 4 become 4 to 9. Index 0 holds rows and index 1
  // columns.
  for (int i = 0; i < 4; i++) {
    (*spans[i])[0] = std::min(pairs[i][0], pairs[i][1]);
    (*spans[i])[1] = std::max(pairs[i][0], pairs[i][1]);
  }
  // Source rows 4-6 moved to rows 10-12 give 6; only the destination's first row and column count.
  c.diff[0] = c.dest[0][0] - c.source[0][0];
  c.diff[1] = c.dest[1][0] - c.source[1][0];
  c.source_sheet = source_sheet;
  c.dest_sheet = document->current_sheet;
  c.source_position = sheet_position(document, source_sheet);
  c.dest_position = sheet_position(document, c.dest_sheet);
  c.insert = true;  // a move keeps no pre-edit forms
  // Marks that no name is being handled, the same value adjust_name leaves behind.
  adjust.name_index = -1;
  // A block put back on its own place changes no reference; the same cells on another sheet still
  // count as a move.
  if (c.diff[0] != 0 || c.diff[1] != 0 || c.source_position != c.dest_position) {
    doc_adjust_references(document, adjust_step_move);
  }
  adjust = outer;
  return 1;
}

// Cutting leaves no reference to the sheet in the document's own formulas
// and names, nor in open documents; a closed document that links here, the
// undo copies and the shadow records may still hold one, so the id stays
// taken while the document has any formula or name or a referrer.
bool sheet_references_may_remain(const WorksheetDocument *document) {
  // Slots of removed formulas can be null, so the table's size alone proves nothing and each entry
  // is looked at until one is found.
  for (unsigned i = 0; document->formulas != nullptr && i < document->formula_slot_count; i++) {
    if (document->formulas[i] != nullptr) return true;
  }
  for (unsigned i = 0; document->names != nullptr && i < document->name_count; i++) {
    if (document->names[i] != nullptr) return true;
  }
  for (int i = 0; document->referrers != nullptr && i < document->referrer_count; i++) {
    // The name is tested rather than the document pointer, because a referrer that is not open
    // still counts.
    if (document->referrers[i].name != nullptr) return true;
  }
  return false;
}
