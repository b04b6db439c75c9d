#include "sheet/names.h"

#include <cstddef>
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "sheet/compile_error_slot.h"
#include "sheet/current_cell.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/formula_hooks.h"
#include "sheet/link_source.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/repaint.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/token_scan.h"
#include "sheet/user_hooks.h"

int name_index_only = 0;
int name_index = -1;
int name_check_index = -1;

namespace {

// Compile errors of a definition (core messages).
enum {
  NAME_COMPILE_TOO_LONG = 11,
  NAME_COMPILE_NOT_REFERENCE = 13,
  NAME_COMPILE_CLOSED_DOCUMENT = 64,
};

// Names resolve through other names; a chain deeper than this is taken
// for a cycle and does not resolve.
constexpr int NAME_RESOLVE_DEPTH_MAX = 16;
int resolve_depth = 0;

constexpr size_t NAME_RECORD_HEAD = offsetof(NameRecord, code);

size_t record_size(int code_length, int name_length) {
  return NAME_RECORD_HEAD + static_cast<size_t>(code_length) + 1 + static_cast<size_t>(name_length);
}

size_t record_size(const NameRecord *record) {
  return record_size(name_record_code_length(record), name_record_text(record)[0]);
}

LenString *record_text(NameRecord *record) {
  return record->code + name_record_code_length(record);
}

bool same_name(const NameRecord *record, const LenString *name) {
  return record != nullptr && pstr_compare_nocase(name_record_text(record), name) == 0;
}

// The slot of `name`, searched from the last slot down, or -1.
int find_last(const WorksheetDocument *document, const LenString *name) {
  for (int i = document->name_count - 1; i >= 0; i--) {
    if (same_name(document->names[i], name)) return i;
  }
  return -1;
}

// The slot of `name`, searched from slot 0 up, or -1.
int find_first(const WorksheetDocument *document, const LenString *name) {
  for (int i = 0; i < document->name_count; i++) {
    if (same_name(document->names[i], name)) return i;
  }
  return -1;
}

// The lowest empty slot; else a new slot at the end. -1 (the table as it
// was, error 21 posted) when the table cannot grow.
int take_slot(WorksheetDocument *document) {
  for (int i = 0; i < document->name_count; i++) {
    if (document->names[i] == nullptr) return i;
  }
  size_t count = document->name_count;
  if (count == UINT16_MAX) {
    report_error(ERR_OUT_OF_MEMORY);
    return -1;
  }
  if (!mem_resize(&document->names, count * sizeof(NameRecord *),
                  (count + 1) * sizeof(NameRecord *))) {
    return -1;
  }
  document->names[count] = nullptr;
  document->name_count = static_cast<uint16_t>(count + 1);
  return static_cast<int>(count);
}

// Runs a name's code with `document` current and takes the value as a
// reference into an open document. *carried tells whether the value held
// a document at all.
bool evaluate_code(WorksheetDocument *document, const uint8_t *code, RangeRef *out, bool *carried) {
  CurrentCellGuard saved_cell;
  const uint8_t *saved_pc = vm_pc;
  // The caller's top and the result slot above it, kept by index: the
  // stack may move while the code runs. The run leaves vm_sp at its result,
  // so the top is put back here once the result is taken.
  if (vstack_push(vm_sp) == nullptr) return false;
  const uint32_t top = vstack_index(vm_sp);
  const uint32_t slot = top + 1;
  if (document != current_document) {
    current_document = document;
    current_sheet = document->current_sheet;
  }
  vm_pc = code;
  formula_hooks->run_code();
  vm_pc = saved_pc;
  saved_cell.restore();

  *carried = false;
  bool ok = val_to_reference(vstack_at(slot)) != 0;
  ValueRecord *result = vstack_at(slot);
  if (ok) {
    val_reference_range(result, out);
    *carried = result->ref.document != 0;
    ok = doc_validate_ptr(&out->document) != 0;
  }
  vm_release_value(result);
  std::memset(result, 0, sizeof *result);
  vm_sp = vstack_at(top);
  return ok;
}

// The whole range of a used name, for dependency tracking.
void change_dependents(WorksheetDocument *document, int slot, bool register_again) {
  RangeRef range;
  if (!formula_hooks->scan_name_refs(&range, document, slot, 0)) return;
  if (register_again) {
    formula_hooks->register_range(document, &range);
  } else {
    formula_hooks->unregister_range(document, &range);
  }
}

bool is_used(const NameRecord *record) {
  return record->usage != 0 || (record->usage_flags & NAME_USAGE_TRACKED);
}

void copy_name_field(LenString *field, const LenString *name) {
  std::memset(field, 0, SHEET_NAME_FIELD);
  if (name != nullptr) pstr_copy_n(field, name, SHEET_NAME_MAX);
}

}  // namespace

// Records ---------------------------------------------------------------------

NameRecord *name_record_new(const LenString *name, const uint8_t *code, int code_length) {
  if (code_length < 0 || code_length > NAME_CODE_MAX) return nullptr;
  auto *record = static_cast<NameRecord *>(mem_alloc_zero(record_size(code_length, name[0])));
  if (record == nullptr) return nullptr;
  record->name_offset = static_cast<uint8_t>(code_length + 1);
  if (code_length > 0) std::memcpy(record->code, code, static_cast<size_t>(code_length));
  std::memcpy(record->code + code_length, name, 1u + name[0]);
  return record;
}

const LenString *name_record_text(const NameRecord *record) {
  return &record->name_offset + record->name_offset;
}

int name_record_code_length(const NameRecord *record) { return record->name_offset - 1; }

bool name_is_valid(const LenString *text) {
  auto letter = [](unsigned char c) { return (CharClassTable[c] & (CC_UPPER | CC_LOWER)) != 0; };
  if (text[0] == 0 || !letter(text[1])) return false;
  for (int i = 2; i <= text[0]; i++) {
    unsigned char c = text[i];
    if (!letter(c) && !(CharClassTable[c] & CC_DIGIT) && c != ' ' && c != '_') return false;
  }
  return true;
}

// Look-up and resolution --------------------------------------------------------

int name_find(const LenString *name, WorksheetDocument *document) {
  name_index = -1;
  if (document == nullptr) return -1;
  int found = find_last(document, name);
  if (found < 0) return -1;
  if (name_index_only) {
    std::memset(&name_range, 0, sizeof name_range);
    name_range.first_sheet_position = name_range.last_sheet_position = -1;
    name_range.range.document = document;
    name_index = found;
  } else {
    name_index = name_resolve_range(document, found);
  }
  return name_index;
}

// In this order:
// 1. An empty slot.
// 2. The code must give a reference into an open document.
// 3. The range with the names of its sheets.
int name_resolve_range(WorksheetDocument *document, int index) {
  // 1.
  if (document == nullptr || index < 0 || index >= document->name_count ||
      document->names[index] == nullptr || resolve_depth >= NAME_RESOLVE_DEPTH_MAX) {
    return -1;
  }
  // 2.
  RangeRef range;
  bool carried;
  resolve_depth++;
  bool ok = evaluate_code(document, document->names[index]->code, &range, &carried);
  resolve_depth--;
  if (!ok) return -1;
  // 3.
  std::memset(&name_range, 0, sizeof name_range);
  name_range.range = range;
  name_range.first_sheet_position = name_range.last_sheet_position = -1;
  RangeRef &r = name_range.range;
  if (r.first_sheet < 0) r.first_sheet = r.document != nullptr ? r.document->current_sheet : -1;
  copy_name_field(name_range.first_sheet_name, sheet_name(r.document, r.first_sheet));
  if (r.last_sheet < 0) r.last_sheet = r.first_sheet;
  copy_name_field(name_range.last_sheet_name, sheet_name(r.document, r.last_sheet));
  return index;
}

// Definition --------------------------------------------------------------------

// In this order:
// 1. Compile the reference as one operand and check what it gives.
// 2. The new record.
// 3. The name's slot: its own, the lowest free one, or a new one.
// 4. In place; the dependents follow the new reference.
int name_define(const LenString *name, const LenString *reference) {
  WorksheetDocument *document = current_document;
  // 1.
  compile_error = 0;
  char text[PSTR_MAX_LEN + 1];
  int length = formula_hooks->compile_operand(pstr_to_c_buf(reference, text));
  if (length > NAME_CODE_MAX) set_compile_error(NAME_COMPILE_TOO_LONG);
  uint8_t code[NAME_CODE_MAX];
  if (length > 0 && compile_error == 0) {
    std::memcpy(code, compile_code_start, static_cast<size_t>(length));
    RangeRef range;
    bool carried = false;
    if (document == nullptr || !evaluate_code(document, code, &range, &carried)) {
      set_compile_error(carried ? NAME_COMPILE_CLOSED_DOCUMENT : NAME_COMPILE_NOT_REFERENCE);
    }
  }
  if (length == 0 || compile_error != 0) return post_compile_error(0);

  // 2.
  NameRecord *record = name_record_new(name, code, length);
  if (record == nullptr) return 0;

  // 3.
  int slot = find_last(document, name);
  if (slot >= 0) {
    NameRecord *old = document->names[slot];
    record->usage = old->usage;
    record->usage_flags = old->usage_flags;
    if (is_used(old)) change_dependents(document, slot, false);
    mem_free_and_null(&document->names[slot]);
  } else {
    slot = take_slot(document);
    if (slot < 0) {
      mem_free_and_null(&record);
      return 0;
    }
  }
  // 4.
  document->names[slot] = record;
  if (is_used(record)) change_dependents(document, slot, true);
  return 1;
}

int name_add_copy(WorksheetDocument *document, const NameRecord *record) {
  if (find_last(document, name_record_text(record)) >= 0) return 1;
  size_t size = record_size(record);
  auto *copy = static_cast<NameRecord *>(mem_alloc_raw(size));
  if (copy == nullptr) return 0;
  std::memcpy(copy, record, size);
  copy->usage = 0;
  copy->usage_flags = 0;
  int slot = take_slot(document);
  if (slot < 0) {
    mem_free_and_null(&copy);
    return 0;
  }
  document->names[slot] = copy;
  return 1;
}

// Listing -------------------------------------------------------------------------

namespace {

// Whether the name is listed under the sheet filter.
bool name_on_sheet(WorksheetDocument *document, int slot, int sheet_filter) {
  if (sheet_filter == -1) return true;
  RangeRef r;
  if (!formula_hooks->scan_name_refs(&r, document, slot, 0)) return true;
  return r.document == document && r.first_sheet == sheet_filter && r.last_sheet == sheet_filter;
}

void free_list(LenString **list, int count) {
  for (int i = 0; i < count; i++) mem_free_and_null(&list[i]);
  mem_free_and_null(&list);
}

}  // namespace

LenString **name_list(int sheet_filter, int *count) {
  *count = 0;
  WorksheetDocument *document = current_document;
  if (document == nullptr || document->name_count == 0) return nullptr;
  LenString prefix[REF_TOKEN_SIZE];
  prefix[0] = 0;
  if (link_source_window != nullptr && doc_name(document) != nullptr) {
    pstr_copy_n(prefix, doc_name(document), PSTR_MAX_LEN);
    const LenString colon[] = {1, ':'};
    pstr_append(prefix, colon);
  }
  auto **list =
      static_cast<LenString **>(mem_alloc_zero(document->name_count * sizeof(LenString *)));
  if (list == nullptr) {
    *count = -1;
    return nullptr;
  }
  int n = 0;
  for (int i = 0; i < document->name_count; i++) {
    if (document->names[i] == nullptr || !name_on_sheet(document, i, sheet_filter)) continue;
    LenString text[REF_TOKEN_SIZE];
    pstr_copy_n(text, prefix, PSTR_MAX_LEN);
    pstr_append(text, name_record_text(document->names[i]));
    list[n] = pstr_dup(text);
    if (list[n] == nullptr) {
      free_list(list, n);
      *count = -1;
      return nullptr;
    }
    n++;
  }
  if (n == 0) mem_free_and_null(&list);
  *count = n;
  return list;
}

// The names command -----------------------------------------------------------------

int name_in_formula_check() {
  if (!token_scan_formula(range_iter.range.document, range_iter.cell.formula)) return 1;
  for (;;) {
    int op_class = bytecode_next_token(SCAN_NAMES);
    if (op_class == TOKEN_CLASS_END) return 1;
    if (op_class == OPCLASS_NAME && le_get_u16(token_scan.operand) == name_check_index) return 0;
    token_scan_skip();
  }
}

namespace {

// Whether a formula cell of the document names name `slot`.
bool used_by_formulas(WorksheetDocument *document, int slot) {
  RangeIterState saved;
  range_iter_save(&saved);
  range_whole_document(document, &range_iter.range);
  range_iter.mode = WALK_FORMULAS;
  range_iter.cell_fn = name_in_formula_check;
  name_check_index = slot;
  bool used = range_walk() == 0;
  range_iter_restore(&saved);
  return used;
}

}  // namespace

int names_define_command(const LenString *name, const LenString *reference) {
  if (!name_is_valid(name)) {
    report_error(NAME_ERR_INVALID);
    return 0;
  }
  return name_define(name, reference);
}

int names_delete_command(const LenString *name) {
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  int slot = find_first(document, name);
  if (slot < 0) return 1;
  if (is_used(document->names[slot]) || used_by_formulas(document, slot)) {
    report_error(NAME_ERR_IN_USE);
    return 0;
  }
  mem_free_and_null(&document->names[slot]);
  return 1;
}

int names_rename_command(const LenString *old_name, const LenString *new_name) {
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  int slot = find_first(document, old_name);
  if (slot < 0) return 1;
  // A new name must be a name, and one no other slot has: formulas would
  // otherwise find one of two equal names by chance.
  if (!name_is_valid(new_name)) {
    report_error(NAME_ERR_INVALID);
    return 0;
  }
  int other = find_last(document, new_name);
  if (other >= 0 && other != slot) {
    report_error(NAME_ERR_IN_USE);
    return 0;
  }
  NameRecord *record = document->names[slot];
  size_t old_size = record_size(record);
  size_t new_size = record_size(name_record_code_length(record), new_name[0]);
  if (!mem_resize(&document->names[slot], old_size, new_size)) return 0;
  record = document->names[slot];
  std::memcpy(record_text(record), new_name, 1u + new_name[0]);
  repaint_hooks.invalidate_areas(document, SHEETWIN_AREA_NAMES);
  return 1;
}

namespace {

// The state of a label run: the direction, the item being labelled, the
// command's failed mark and whether it must stop.
struct LabelRun {
  bool top_row;
  SheetBounds item;
  bool marked_failed;
  bool stopped;
};
LabelRun label_run;

// Per-cell step over the label row or column: defines the label's name for
// the cells below it (or to its right).
int label_step() {
  const CellImage &cell = range_iter.cell;
  int kind = cell_kind(cell.state);
  if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT) {
    label_run.marked_failed = true;
    return 1;
  }
  const SheetBounds &b = label_run.item;
  int row = range_iter.row, column = range_iter.column;
  int first_row = label_run.top_row ? row + 1 : row;
  int last_row = label_run.top_row ? b.last_row : row;
  int first_column = label_run.top_row ? column : column + 1;
  int last_column = label_run.top_row ? column : b.last_column;
  if (first_row > last_row || first_column > last_column) return 1;  // nothing to name

  LenString label[REF_TOKEN_SIZE];
  pstr_copy_n(label, cell_image_text(&cell), PSTR_MAX_LEN);
  LenString reference[REF_TEXT_SIZE];
  range_ref_text(reference, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, first_row, last_row, first_column,
                 last_column, 0x0F, current_document->reference_style);
  if (!name_is_valid(label) || !name_define(label, reference)) {
    label_run.stopped = true;
    return 0;
  }
  label_run.marked_failed = false;
  return 1;
}

int16_t clamp_index(int16_t index) { return index < 0 ? 0 : index; }

}  // namespace

int names_from_labels_command(int top_row) {
  SheetView *view = sheet_front_view();
  WorksheetDocument *document = view != nullptr ? view->document : nullptr;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  CurrentCellGuard saved_cell;
  current_document = document;
  current_sheet = view->shown_sheet;
  RangeIterState saved_walk;
  range_iter_save(&saved_walk);

  label_run = LabelRun{top_row != 0, {}, false, false};
  for (const SelectionItem *item = &view->sel.head; item != nullptr && !label_run.stopped;
       item = item->next) {
    if (item->kind != SEL_ITEM_CELLS) continue;
    SheetBounds &b = label_run.item;
    b = {clamp_index(item->first_row), item->last_row, clamp_index(item->first_column),
         item->last_column};
    range_iter_save(nullptr);
    RangeRef &r = range_iter.range;
    r.first_row = b.first_row;
    r.last_row = label_run.top_row ? b.first_row : b.last_row;
    r.first_column = b.first_column;
    r.last_column = label_run.top_row ? b.last_column : b.first_column;
    r.document = document;
    r.first_sheet = r.last_sheet = current_sheet;
    range_iter.mode = WALK_VALUES;
    range_iter.cell_fn = label_step;
    range_walk();
  }

  range_iter_restore(&saved_walk);
  saved_cell.restore();
  if (label_run.stopped || label_run.marked_failed) {
    report_error(NAME_ERR_INVALID);
    return 0;
  }
  return 1;
}
