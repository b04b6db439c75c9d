// The table compaction after an old or damaged file was read: every use of
// every shared table is counted again from the cells, formulas and
// objects, dangling references are repaired (each repair shown as a
// recovery notice), old texts are converted, and what nothing uses is
// freed.
#include <cstring>

#include "data/messages.h"
#include "docfile/compact_tables_impl.h"
#include "docfile/native_reader.h"
#include "docfile/native_records.h"
#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/precondition.h"
#include "script/arg_attributes.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"
#include "sheet/sheets.h"
#include "sheet/token_scan.h"

namespace {

// A record used more often than this, or with more code, is damaged.
constexpr int32_t DAMAGED_USE_COUNT = 32000;
constexpr uint16_t DAMAGED_CODE_LENGTH = 4096;
// What a damaged record is replaced by: the error function alone (0x90),
// which the cells using it show as an error value.
constexpr uint8_t REPLACEMENT_CODE[] = {0x90, OP_END};
constexpr uint8_t REPLACEMENT_FLAGS = FORMULA_FLAG_VOLATILE;

// Tokens the scan stops at.
constexpr unsigned SCAN_OPTIONS =
    SCAN_NAMES | SCAN_LOCAL_REFS | SCAN_LINKED_REFS | SCAN_CALLS | SCAN_FUNCTIONS | SCAN_TEXTS;

// Formula flags descriptors carry that only the compiler reads.
constexpr uint8_t SYNTAX_FLAGS = OPFLAG_COUNT_BYTE | OPFLAG_SYNTAX | OPFLAG_REF_FIRST_ARG;

bool in_range(int c, int first, int last) { return c >= first && c <= last; }

// 1. Reset: no use is counted yet.
void reset_counts(WorksheetDocument *document) {
  document->formula_cell_count = 0;
  for (int i = 0; i < document->sheet_index_count && document->sheet_index; i++) {
    document->sheet_index[i].formula_cell_count = 0;
    document->sheet_index[i].control_formula_count = 0;
  }
  for (unsigned i = 0; document->formulas && i < document->formula_slot_count; i++) {
    if (document->formulas[i] != nullptr) document->formulas[i]->use_count = 0;
  }
}

// Walks every stored cell of every sheet with `step`. 0 when a step
// stopped the walk.
int walk_all_cells(WorksheetDocument *document, RangeWalkFn step) {
  if (document->sheet_count == 0 || document->sheets == nullptr) return 1;
  RangeIterState saved;
  range_iter_save(&saved);
  range_iter.range = {0,
                      SHEET_LAST_ROW,
                      0,
                      SHEET_LAST_COLUMN,
                      document,
                      document->sheets[0].sheet_id,
                      document->sheets[document->sheet_count - 1].sheet_id};
  range_iter.mode = WALK_NON_EMPTY;
  range_iter.cell_fn = step;
  int result = range_walk();
  range_iter_restore(&saved);
  return result;
}

// The objects of every sheet through `walk`. 0 when it stopped.
int walk_all_objects(WorksheetDocument *document,
                     int (*walk)(WorksheetDocument *, DrawObject *, int)) {
  for (int p = 0; p < document->sheet_count && document->sheets; p++) {
    SheetRecord &sheet = document->sheets[p];
    if (sheet.objects != nullptr && !walk(document, sheet.objects, sheet.sheet_id)) return 0;
  }
  return 1;
}

// 2. First count.
void count_uses(WorksheetDocument *document) {
  walk_all_cells(document, count_cell_formula_use);
  walk_all_objects(document, count_object_formula_uses);
}

// Converts the n text bytes at p from the old character set, in place.
void convert_old_text(uint8_t *p, size_t n) {
  convert_text_charset(p, p, static_cast<long>(n), XLAT_KIND_FROM_OLD);
}

CompactStep missing_name(CompactState *state) {
  compact_make_skip_token(const_cast<uint8_t *>(token_scan.token), token_scan.token_size);
  state->changed = true;
  return compact_notice(MSG_NAME_REF_REMOVED, static_cast<int>(state->formula)) ? COMPACT_GO_ON
                                                                                : COMPACT_STOP;
}

bool name_missing(const WorksheetDocument *document, unsigned index) {
  return document->names == nullptr || index >= document->name_count ||
         document->names[index] == nullptr;
}

bool link_missing(const WorksheetDocument *document, int link) {
  return document->links == nullptr || link >= document->link_count ||
         document->links[link].name == nullptr;
}

// The repair and the flags of one token the scan stopped at.
CompactStep scan_token(CompactState *state, int op_class) {
  WorksheetDocument *document = state->document;
  auto *operand = const_cast<uint8_t *>(token_scan.operand);
  if (in_range(op_class, OPCLASS_CELL, OPCLASS_RANGE) ||
      in_range(op_class, OPCLASS_SHEET_CELL, OPCLASS_SHEET_RANGE)) {
    state->flags |= FORMULA_FLAG_CELLS;
    return COMPACT_GO_ON;
  }
  if (op_class == OPCLASS_NAME) {
    state->flags |= FORMULA_FLAG_CELLS;
    return name_missing(document, le_get_u16(operand)) ? missing_name(state) : COMPACT_GO_ON;
  }
  if (in_range(op_class, OPCLASS_LINK_CELL, OPCLASS_LINK_NAME) ||
      in_range(op_class, OPCLASS_LINK_SHEET_CELL, OPCLASS_LINK_SHEET_RANGE)) {
    state->flags |= FORMULA_FLAG_DOCUMENT;
    if (op_class == OPCLASS_LINK_NAME && state->version < NATIVE_V3) {
      convert_old_text(operand + 2, operand[1]);
      state->changed = true;
    }
    return link_missing(document, operand[0]) ? compact_missing_link(state, operand[0])
                                              : COMPACT_GO_ON;
  }
  if (op_class == OPCLASS_TEXT) {
    if (state->version < NATIVE_V3) {
      convert_old_text(operand + 1, operand[0]);
      state->changed = true;
    }
    return COMPACT_GO_ON;
  }
  if (op_class == OPCLASS_VARIABLE) {
    return compact_function_use(state, const_cast<uint8_t *>(token_scan.token),
                                token_scan.token_size);
  }
  if (op_class == OPCLASS_FUNCTION_COUNTED) {
    return compact_procedure_call(state, const_cast<uint8_t *>(token_scan.token));
  }
  if (in_range(op_class, OPCLASS_FUNCTION_0, OPCLASS_FUNCTION_VARIABLE)) {
    OpcodeDescriptor d;
    if (opcode_descriptor(token_scan.opcode, &d)) state->flags |= d.flags & ~SYNTAX_FLAGS;
  }
  return COMPACT_GO_ON;
}

// Replaces a damaged record by the error formula (message 1380).
CompactStep replace_damaged(CompactState *state) {
  if (!formula_put_record(state->document, state->formula, REPLACEMENT_CODE,
                          sizeof REPLACEMENT_CODE, REPLACEMENT_FLAGS)) {
    return COMPACT_STOP;
  }
  return compact_notice(MSG_FORMULA_DAMAGED, static_cast<int>(state->formula)) ? COMPACT_GO_ON
                                                                               : COMPACT_STOP;
}

// Frees a record whose code does not decode (message 1380).
CompactStep drop_damaged(CompactState *state) {
  formula_drop(state->document, state->formula);
  return compact_notice(MSG_FORMULA_DAMAGED, static_cast<int>(state->formula)) ? COMPACT_GO_ON
                                                                               : COMPACT_STOP;
}

// 3. Scans one used record token by token.
CompactStep scan_record(CompactState *state, FormulaRecord *record) {
  int32_t uses = record->use_count;
  record->use_count = 0;
  state->flags = 0;
  state->changed = false;
  if (uses > DAMAGED_USE_COUNT || record->length > DAMAGED_CODE_LENGTH) {
    return replace_damaged(state);
  }
  const uint8_t *code = formula_record_code(record);
  int fault = bytecode_verify(code, record->length, BYTECODE_FORMULA, nullptr, nullptr);
  if (fault == BYTECODE_NO_MEMORY) return COMPACT_STOP;
  if (fault != BYTECODE_OK || !token_scan_begin(code, record->length)) return drop_damaged(state);
  for (;;) {
    int op_class = bytecode_next_token(SCAN_OPTIONS);
    if (op_class == TOKEN_CLASS_END) break;
    CompactStep step = scan_token(state, op_class);
    if (step != COMPACT_GO_ON) return step;
    token_scan_skip();
  }
  if (state->version < NATIVE_V3 || state->changed) {
    record->flags = state->flags;
    formula_record_changed(state->document, state->formula);
  }
  return COMPACT_GO_ON;
}

int scan_formulas(CompactState *state) {
  WorksheetDocument *document = state->document;
  for (unsigned i = 0; document->formulas && i < document->formula_slot_count; i++) {
    FormulaRecord *record = document->formulas[i];
    if (record == nullptr) continue;
    if (record->use_count == 0) {
      formula_drop(document, i);
      continue;
    }
    state->formula = i;
    if (scan_record(state, record) == COMPACT_STOP) return 0;
  }
  return 1;
}

// 8. Styles: counted again below; a document without any gets the default.
int reset_styles(WorksheetDocument *document) {
  for (int i = 0; i < document->format_count && document->formats; i++) {
    document->formats[i].ref_count = 0;
  }
  if (document->formats != nullptr && document->format_count > 0) return 1;
  mem_free_and_null(&document->formats);
  auto *entry = static_cast<FormatEntry *>(mem_alloc_zero(sizeof(FormatEntry)));
  if (entry == nullptr || !pstr_assign(&entry->font_name, attr_default_font_name)) {
    mem_free_and_null(&entry);
    return 0;
  }
  entry->font_size = static_cast<int16_t>(app_default_font_points);
  document->formats = entry;
  document->format_count = document->format_room = 1;
  return 1;
}

// 9. Second count, with the repairs of cells and controls.
int check_uses(WorksheetDocument *document) {
  return walk_all_cells(document, check_cell_after_recovery) &&
         walk_all_objects(document, check_object_formula_uses);
}

// 10. Trim: what nothing uses goes.
int trim_formulas(WorksheetDocument *document) {
  for (unsigned i = 0; document->formulas && i < document->formula_slot_count; i++) {
    FormulaRecord *record = document->formulas[i];
    if (record != nullptr && record->use_count == 0) formula_drop(document, i);
  }
  return formula_table_trim(document);
}

int compact(CompactState *state) {
  WorksheetDocument *document = state->document;
  reset_counts(document);
  count_uses(document);
  if (!compact_reserve_marks(state, document->external_count)) return 0;
  if (!scan_formulas(state)) return 0;
  compact_free_unused(state);
  return reset_styles(document) && check_uses(document) && trim_formulas(document);
}

}  // namespace

int compact_notice_args(int message, const FormatArg *args, int count) {
  char text[2 * PSTR_MAX_LEN + 2];
  format_text_args(text, sizeof text, msg_cstr(message), args, count);
  return confirm_recovery_notice(text);
}

void compact_make_skip_token(uint8_t *token, size_t size) {
  token[0] = OP_DELETED_REF;
  token[1] = static_cast<uint8_t>(size - 1);
}

int compact_reserve_marks(CompactState *state, uint32_t count) {
  if (count <= state->function_mark_count) return 1;
  if (state->function_marks == state->local_marks) {
    auto *marks = static_cast<uint8_t *>(mem_alloc_zero(count));
    if (marks == nullptr) return 0;
    std::memcpy(marks, state->local_marks, state->function_mark_count);
    state->function_marks = marks;
  } else if (!mem_resize(&state->function_marks, state->function_mark_count, count)) {
    return 0;
  }
  state->function_mark_count = count;
  return 1;
}

int doc_compact_tables(int version) {
  WorksheetDocument *document = current_document;
  PRECONDITION(document != nullptr, 0);
  CompactState state = {};
  state.document = document;
  state.version = version;
  state.function_marks = state.local_marks;
  state.function_mark_count = COMPACT_LOCAL_MARKS;
  int result = compact(&state);
  if (state.function_marks != state.local_marks) mem_free_and_null(&state.function_marks);
  return result;
}
