// Cutting the references to a deleted sheet: names defined on it become
// the deleted-reference token, formulas that name it (directly, through a
// name, or through a link from another document) lose those references,
// and the sheet's own cells are emptied.
#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "foundation/date_entry.h"
#include "foundation/pstring.h"
#include "sheet/addin_events.h"
#include "sheet/adjust_impl.h"
#include "sheet/cell_release.h"
#include "sheet/formula_hooks.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/ref_adjust.h"
#include "sheet/sheets.h"

namespace {

const AdjustChange &change() { return adjust.change; }

bool definition_cut(const NameRecord *name) {
  return name != nullptr && name->code[0] == OP_DELETED_REF;
}

// Formulas hold a name by index, so a reference through a name is judged by whether that name's
// definition has already been cut.
bool name_cut(const WorksheetDocument *document, int index) {
  return document != nullptr && index < document->name_count &&
         definition_cut(document->names[index]);
}

// Every name of `document` whose definition resolves into `other` on
// `sheet` (as its first or last sheet) becomes the deleted-reference
// token, its length kept.
void cut_names(WorksheetDocument *document, const WorksheetDocument *other, int sheet) {
  for (int i = document->name_count - 1; i >= 0; i--) {
    NameRecord *name = document->names[i];
    RangeRef ref{};
    if (name == nullptr || definition_cut(name) ||
        !formula_hooks->scan_name_refs(&ref, document, i, 0)) {
      continue;
    }
    // Only the two ends of a sheet span are compared: a span that merely passes over the sheet
    // keeps its definition.
    if (ref.document != other || (ref.first_sheet != sheet && ref.last_sheet != sheet)) continue;
    const int length = name_record_code_length(name);
    if (length < 3) continue;
    name->code[0] = OP_DELETED_REF;
    // The count covers itself and the bytes up to OP_END: a definition of 9 bytes gets 7 here and
    // OP_END at byte 8. Under 3 bytes there is no room for all three.
    name->code[1] = static_cast<uint8_t>(length - 2);
    name->code[length - 1] = OP_END;
  }
}

// A linked name, looked up in the document that lost the sheet.
bool linked_name_cut(const uint8_t *p) {
  const auto *name = reinterpret_cast<const LenString *>(p + 1);
  // The operand is a link byte followed by the name's text. name_index_only is raised just for
  // this lookup and then put back, so an outer user of it sees no change.
  const int saved = name_index_only;
  name_index_only++;
  const int index = name_find(name, change().cut_document);
  name_index_only = saved;
  return index >= 0 && name_cut(change().cut_document, index);
}

int own_token(int op_class, uint8_t *p) {
  WorksheetDocument *d = adjust.document;
  const int sheet = change().cut_sheet;
  if (op_class == OPCLASS_NAME) return name_cut(d, le_get_u16(p)) ? ADJUST_LOST : ADJUST_KEPT;
  if (op_class >= OPCLASS_SHEET_CELL && op_class < OPCLASS_SHEET_RANGE) {
    const AdjustSheets s = adjust_read_sheet_ref(d, p, true, adjust.f.sheet);
    return s.first == sheet ? ADJUST_LOST : ADJUST_KEPT;
  }
  if (op_class == OPCLASS_SHEET_RANGE) {
    int flags = 0;
    const AdjustSheets s = adjust_read_sheet_span(d, p, true, adjust.f.sheet, &flags);
    return s.first == sheet || s.last == sheet ? ADJUST_LOST : ADJUST_KEPT;
  }
  return ADJUST_KEPT;
}

// A name token is tested first because its operand is an index into this document's own names; in
// the other classes handled here the first byte is a link number.
int linked_token(int op_class, uint8_t *p) {
  const AdjustChange &c = change();
  if (op_class == OPCLASS_NAME) {
    return name_cut(adjust.document, le_get_u16(p)) ? ADJUST_LOST : ADJUST_KEPT;
  }
  if (adjust_linked_document(p[0]) != c.cut_document) return ADJUST_KEPT;
  if (op_class == OPCLASS_LINK_NAME) return linked_name_cut(p) ? ADJUST_LOST : ADJUST_KEPT;
  if (op_class >= OPCLASS_LINK_CELL && op_class <= OPCLASS_LINK_RANGE) {
    // A link reference without a sheet means the first tab, so it is lost only when the cut sheet
    // stands at position 0. The sheet must therefore still be in its document's tab order while
    // the cut runs.
    return sheet_position(c.cut_document, c.cut_sheet) == 0 ? ADJUST_LOST : ADJUST_KEPT;
  }
  if (op_class == OPCLASS_LINK_SHEET_RANGE) {
    int flags = 0;
    const AdjustSheets s =
        adjust_read_sheet_span(c.cut_document, p + 1, false, adjust.f.sheet, &flags);
    return s.first == c.cut_sheet || s.last == c.cut_sheet ? ADJUST_LOST : ADJUST_KEPT;
  }
  const AdjustSheets s = adjust_read_sheet_ref(c.cut_document, p + 1, false, adjust.f.sheet);
  return s.first == c.cut_sheet ? ADJUST_LOST : ADJUST_KEPT;
}

// Starts a fresh global state for one document's walk. It overwrites whatever adjustment was under
// way, so callers save the old state first and restore it afterwards.
void set_cut(WorksheetDocument *document, WorksheetDocument *other, int sheet) {
  adjust = AdjustState{};
  adjust.document = document;
  adjust.change.cut_document = other;
  adjust.change.cut_sheet = sheet;
  adjust.change.insert = true;  // nothing is kept for undo
  adjust.name_index = -1;
  adjust_cache_clear();
}

}  // namespace

// adjust_formula sets the kind before it reads tokens. ADJUST_LOST makes it overwrite the whole
// token with the deleted-reference token.
int adjust_cut_token(int op_class, uint8_t *operand) {
  return adjust.kind == STEP_CUT_OWN ? own_token(op_class, operand)
                                     : linked_token(op_class, operand);
}

// Formulas on other sheets are rewritten, while cells on the cut sheet are emptied whatever they
// hold. That is why this step is walked over all non-empty cells and not just formulas.
int cut_step_own() {
  if (range_iter.sheet != change().cut_sheet) return adjust_formula(STEP_CUT_OWN);
  WorksheetDocument *d = adjust.document;
  if (range_iter.slot == nullptr || range_iter.slot->state == CELL_EMPTY) return 1;
  cell_remove_content(d, range_iter.slot, 1, range_iter.sheet, range_iter.row, range_iter.column);
  addin_events.cell_changed(d, range_iter.sheet, range_iter.row, range_iter.column, 1);
  return 1;
}

int cut_step_linked() { return adjust_formula(STEP_CUT_LINKED); }

int sheet_cut_references(WorksheetDocument *document, int sheet) {
  const AdjustState outer = adjust;
  set_cut(document, document, sheet);
  // Names go before cells, since the formula walk recognises a lost name by its cut definition.
  // Referring documents come later still, because their link names are looked up among these same
  // names.
  cut_names(document, document, sheet);
  adjust_walk_cells(document, cut_step_own, WALK_NON_EMPTY);
  for (int i = document->referrer_count - 1; document->referrers != nullptr && i >= 0; i--) {
    WorksheetDocument *other = document->referrers[i].document;
    // The document itself is skipped, as its own formulas were handled by the walk above. Each
    // call saves and restores the global state, so this loop can go on using the outer one.
    if (other != nullptr && other != document) sheet_cut_references_in(other, document, sheet);
  }
  now_as_serial(&document->change_time);
  adjust = outer;
  return 1;
}

// Handles one referring document: its names that resolve to the sheet are cut first, then its
// formulas. Its other cells are not visited, as nothing in this document is emptied.
void sheet_cut_references_in(WorksheetDocument *document, WorksheetDocument *other, int sheet) {
  const AdjustState outer = adjust;
  set_cut(document, other, sheet);
  cut_names(document, other, sheet);
  adjust_walk_cells(document, cut_step_linked, WALK_FORMULAS);
  adjust = outer;
}
