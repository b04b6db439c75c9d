// The per-formula frame of reference adjustment: where a formula stood
// before the change, reading its tokens, accounting for each reference's
// outcome, keeping the pre-edit form for undo and storing the rewritten
// formula as a shared record.
#include <cstring>
#include <vector>

#include "formula/bytecode.h"
#include "formula/sheet_ref_decode.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/adjust_impl.h"
#include "sheet/cell_store.h"
#include "sheet/compile_error_slot.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/sheets.h"
#include "sheet/token_scan.h"
#include "sheet/undo.h"

AdjustState adjust;

namespace {

// The copy of a cell's or control's code being rewritten; kept between
// formulas so that a walk allocates it once.
std::vector<uint8_t> work_code;
// A name's definition as it was, while it is rewritten in place.
std::vector<uint8_t> name_before;

bool in(int value, const int span[2]) { return span[0] <= value && value <= span[1]; }

unsigned scan_options(AdjustStepKind kind) {
  switch (kind) {
    case STEP_EDIT:
    case STEP_MOVE:
      return SCAN_LOCAL_REFS | SCAN_LINKED_REFS;
    case STEP_EDIT_LINKED:
      return SCAN_LINKED_REFS;
    case STEP_CUT_OWN:
      return SCAN_NAMES | SCAN_LOCAL_REFS;
    case STEP_CUT_LINKED:
      return SCAN_NAMES | SCAN_LINKED_REFS;
  }
  return 0;
}

// Where the formula stood before the change: only cells (not names or
// controls) of the walked document move, and only those the change moved.
void set_former_position(AdjustStepKind kind) {
  AdjustFormula &f = adjust.f;
  const AdjustChange &c = adjust.change;
  f.former[0] = f.position[0];
  f.former[1] = f.position[1];
  f.moved = false;
  if (f.slot == nullptr || adjust.list_mode) return;
  if (kind == STEP_EDIT && f.sheet == c.sheet && f.position[c.axis] >= c.band[0] &&
      (!c.block || in(f.position[1 - c.axis], c.span))) {
    f.former[c.axis] = f.position[c.axis] - c.delta;
    f.moved = true;
  } else if (kind == STEP_MOVE && f.sheet == c.dest_sheet && in(f.position[0], c.dest[0]) &&
             in(f.position[1], c.dest[1])) {
    f.former[0] = f.position[0] - c.diff[0];
    f.former[1] = f.position[1] - c.diff[1];
    f.moved = true;
  }
}

int token_outcome(AdjustStepKind kind, int op_class, uint8_t *operand) {
  switch (kind) {
    case STEP_EDIT:
    case STEP_EDIT_LINKED:
      return adjust_edit_token(op_class, operand);
    case STEP_MOVE:
      return adjust_move_token(op_class, operand);
    case STEP_CUT_OWN:
    case STEP_CUT_LINKED:
      return adjust_cut_token(op_class, operand);
  }
  return ADJUST_KEPT;
}

// Reads every token of f.code; 0 when keeping a pre-edit form failed.
int rewrite_tokens(AdjustStepKind kind) {
  AdjustFormula &f = adjust.f;
  if (!token_scan_begin(f.code, f.length)) return 1;  // damaged code is left alone
  const unsigned options = scan_options(kind);
  for (;;) {
    const int op_class = bytecode_next_token(options);
    if (op_class == TOKEN_CLASS_END) return 1;
    uint8_t *token = f.code + (token_scan.token - token_scan.start);
    uint8_t *operand = f.code + (token_scan.operand - token_scan.start);
    const size_t size = token_scan.token_size;
    const int outcome = token_outcome(kind, op_class, operand);
    token_scan_skip();
    if (!adjust_token_done(outcome, token, size)) return 0;
  }
}

// Gives the cell the rewritten record `index` in place of its old one.
void cell_take_record(uint16_t index, bool release_old) {
  AdjustFormula &f = adjust.f;
  WorksheetDocument *d = adjust.document;
  const bool deps = doc_deps_state(d) != DEPS_REBUILD;
  if (deps) formula_hooks->unregister_cell(d, f.slot, f.sheet, f.position[0], f.position[1]);
  if (release_old) formula_release(d, f.sheet, f.index);
  f.slot->formula = index;
  if (deps) {
    formula_hooks->register_cell(d, f.slot, f.sheet, f.position[0], f.position[1]);
    if (!(f.slot->marks & CELL_MARK_RECALC)) {
      formula_hooks->mark_dirty(d, f.slot, f.sheet, f.position[0], f.position[1]);
    }
  }
}

// Stores the rewritten code as a shared record and moves the cell (or the
// control item) to it. The move step keeps the old record's use for undo.
int adjust_store_formula(AdjustStepKind kind) {
  AdjustFormula &f = adjust.f;
  if (kind == STEP_MOVE) f.lost++;
  uint16_t index = 0;
  if (!formula_store(adjust.document, f.sheet, f.code, f.length, &index, f.flags)) {
    if (adjust.list_mode && f.saved) undo_withdraw_saved_formula();
    return 0;
  }
  // A reference that was lost or clipped in a deletion leaves the old
  // record's use with the cell's pre-edit form, which undo gives back;
  // elsewhere the cell gives it up.
  const bool keep_old = f.lost != 0 && (f.saved || kind == STEP_MOVE);
  if (adjust.list_mode) {
    if (!keep_old) formula_release(adjust.document, f.sheet, f.index);
    f.result = index;
    return 1;
  }
  if (f.lost == 0) {
    adjust.cache_new = index;
  } else {
    adjust_cache_clear();
  }
  cell_take_record(index, !keep_old);
  return 1;
}

// The whole-row or whole-column steps reuse the result for a formula they
// met last in the same row (column): 1 when this cell was handled so.
bool reuse_cached_result(uint16_t index) {
  const AdjustFormula &f = adjust.f;
  const AdjustChange &c = adjust.change;
  const bool cached = adjust.kind == STEP_EDIT || adjust.kind == STEP_EDIT_LINKED;
  if (!cached || c.block || adjust.list_mode) return false;
  const int line = f.position[c.axis];
  if (adjust.cache_formula == index && adjust.cache_line == line) {
    if (adjust.cache_new >= 0) {
      const uint16_t was = index;
      formula_addref(adjust.document, f.sheet, static_cast<unsigned>(adjust.cache_new),
                     &f.slot->formula);
      formula_release(adjust.document, f.sheet, was);
    }
    return true;
  }
  adjust.cache_formula = index;
  adjust.cache_line = line;
  adjust.cache_new = -1;
  return false;
}

// Points f.code at a private copy of formula `index`; false when the
// document has no such record.
bool copy_record_code(uint16_t index) {
  const FormulaRecord *record = formula_record(adjust.document, index);
  if (record == nullptr) return false;
  work_code.assign(formula_record_code(record), formula_record_code(record) + record->length);
  adjust.f.code = work_code.data();
  adjust.f.length = record->length;
  adjust.f.flags = record->flags;
  return true;
}

// Sets up the walker's formula cell; false when it is none or was handled
// by the result cache.
bool begin_cell() {
  AdjustFormula &f = adjust.f;
  CellSlot *slot = range_iter.slot;
  if (slot == nullptr || !cell_is_formula(slot->state) || cell_kind(slot->state) <= CELL_BLANK) {
    return false;
  }
  f.slot = slot;
  f.sheet = range_iter.sheet;
  f.position[0] = range_iter.row;
  f.position[1] = range_iter.column;
  f.index = slot->formula;
  if (reuse_cached_result(f.index)) return false;
  return copy_record_code(f.index);
}

// Copies the name being handled, as it was, into the same index of the
// store's name table (made as long as the document's when short), unless
// one is there.
int save_name(WorksheetDocument *store) {
  const WorksheetDocument *d = adjust.document;
  const int index = adjust.name_index;
  if (index < 0 || index >= d->name_count || d->names[index] == nullptr) return 1;
  if (store->name_count < d->name_count) {
    if (!mem_resize(&store->names, store->name_count * sizeof(NameRecord *),
                    d->name_count * sizeof(NameRecord *))) {
      return 0;
    }
    store->name_count = d->name_count;
  }
  if (store->names[index] != nullptr) return 1;
  const NameRecord *name = d->names[index];
  NameRecord *copy = name_record_new(name_record_text(name), name_before.data(),
                                     static_cast<int>(name_before.size()));
  if (copy == nullptr) return 0;
  copy->translation = name->translation;
  copy->usage = name->usage;
  copy->usage_flags = name->usage_flags;
  store->names[index] = copy;
  return 1;
}

}  // namespace

void adjust_cache_clear() {
  adjust.cache_formula = -1;
  adjust.cache_new = -1;
  adjust.cache_line = -1;
}

int adjust_formula(AdjustStepKind kind) {
  adjust.kind = kind;
  if (adjust.rect != nullptr) {
    adjust_rect(kind);
    return 1;
  }
  AdjustFormula &f = adjust.f;
  if (adjust.formula_walk && !adjust.list_mode) {
    if (!begin_cell()) return 1;
  } else if (adjust.list_mode) {
    f.slot = nullptr;
    f.result = f.index;
    if (!copy_record_code(f.index)) return 1;
  } else {
    f.slot = nullptr;  // a name: f.code is its definition
    name_before.assign(f.code, f.code + f.length);
  }
  f.written = f.saved = false;
  f.lost = 0;
  set_former_position(kind);
  if (!rewrite_tokens(kind)) return 0;
  if (!f.written || f.code != work_code.data()) return 1;
  return adjust_store_formula(kind);
}

// Accounting

int adjust_token_done(int outcome, uint8_t *token, size_t size) {
  AdjustFormula &f = adjust.f;
  switch (outcome) {
    case ADJUST_KEPT:
      return 1;
    case ADJUST_SAVE:
      f.written = true;
      return adjust_save_pre_edit();
    case ADJUST_CLIPPED:
      f.lost++;
      f.written = true;
      return adjust_save_pre_edit();
    default:
      f.lost++;
      f.written = true;
      if (!adjust_save_pre_edit()) return 0;
      // The operand keeps its length: the token covers it whole.
      token[0] = OP_DELETED_REF;
      token[1] = static_cast<uint8_t>(size - 1);
      return 1;
  }
}

int adjust_save_pre_edit() {
  AdjustFormula &f = adjust.f;
  const AdjustChange &c = adjust.change;
  if (f.saved || c.insert || undo_in_progress || adjust.undo_store == nullptr) return 1;
  if (adjust.kind != STEP_EDIT && adjust.kind != STEP_EDIT_LINKED) return 1;
  f.saved = true;
  WorksheetDocument *store = adjust.undo_store;
  if (adjust.list_mode) {
    uint16_t held = 0;
    formula_addref(adjust.document, f.sheet, f.index, &held);
    if (undo_save_formula(adjust.document, -1 - adjust.control_ordinal, adjust.control_item,
                          held)) {
      return 1;
    }
    formula_release(adjust.document, f.sheet, held);
    return 0;
  }
  if (f.slot == nullptr) {
    // A name: the whole record, unless the store has one at that index.
    return save_name(store);
  }
  const int sheet = adjust.undo_shadow ? f.sheet : 0;
  const FormulaRecord *record = formula_record(adjust.document, f.index);
  if (record == nullptr) return 1;
  cell_clear(store, sheet, f.former[0], f.former[1]);
  const uint16_t flags = compile_formula_flags;
  compile_formula_flags = record->flags;
  CellImage tmpl{};
  const int stored = store_cell(store, sheet, f.former[0], f.former[1], formula_record_code(record),
                                &tmpl, STORE_FORMULA, record->length);
  compile_formula_flags = flags;
  return stored;
}

// Coordinates

AdjustCoord adjust_coord_read(uint8_t *at, bool absolute, int axis) {
  const int stored = static_cast<int16_t>(le_get_u16(at));
  const int value = absolute ? stored : (adjust.f.former[axis] + stored) & SHEET_INDEX_MASK;
  return AdjustCoord{at, absolute, axis, value};
}

void adjust_coord_write(const AdjustCoord &coord) {
  const int stored = coord.absolute ? coord.value : coord.value - adjust.f.position[coord.axis];
  if (static_cast<int16_t>(le_get_u16(coord.at)) == stored) return;
  le_put_u16(coord.at, static_cast<uint16_t>(stored));
  adjust.f.written = true;
}

void adjust_range_read(uint8_t *at, int flags, AdjustCoord out[4]) {
  out[0] = adjust_coord_read(at, flags & RANGE_FIRST_ROW_ABS, AXIS_ROWS);
  out[1] = adjust_coord_read(at + 2, flags & RANGE_LAST_ROW_ABS, AXIS_ROWS);
  out[2] = adjust_coord_read(at + 4, flags & RANGE_FIRST_COL_ABS, AXIS_COLUMNS);
  out[3] = adjust_coord_read(at + 6, flags & RANGE_LAST_COL_ABS, AXIS_COLUMNS);
}

AdjustSheets adjust_read_sheet_ref(const WorksheetDocument *document, uint8_t *at, bool local,
                                   int base_sheet) {
  const uint8_t *p = at;
  int sheet = -1;
  formula_read_sheet_ref(document, &p, &sheet, base_sheet, local ? 1 : 0);
  return AdjustSheets{sheet, sheet, at + (p - at)};
}

AdjustSheets adjust_read_sheet_span(const WorksheetDocument *document, uint8_t *at, bool local,
                                    int base_sheet, int *flags) {
  const uint8_t *p = at;
  int first = -1, last = -1;
  *flags = formula_read_sheet_span(document, &p, &first, &last, base_sheet, local ? 1 : 0);
  return AdjustSheets{first, last, at + (p - at)};
}

WorksheetDocument *adjust_linked_document(int link) {
  const WorksheetDocument *d = adjust.document;
  if (d == nullptr || d->links == nullptr || link >= d->link_count) return nullptr;
  return d->links[link].name != nullptr ? d->links[link].document : nullptr;
}

bool adjust_span_holds(const WorksheetDocument *document, int first, int last, int sheet) {
  const int p = sheet_position(document, sheet);
  const int a = sheet_position(document, first);
  const int b = sheet_position(document, last);
  if (p < 0 || a < 0 || b < 0) return false;
  return (a <= p && p <= b) || (b <= p && p <= a);
}
