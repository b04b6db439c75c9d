/*
 * Turns the reference operands of formula bytecode into stack values, and reads and assigns script
 * variables. A loader chosen by opcode consumes its operand, fills a RangeRef and ends in a
 * reference, a cell's value or an error value. Positions, sheets and links resolve against the
 * shared current document, sheet and cell, so these must be set before a loader runs. Loaders that
 * evaluate a name or parse text lower vm_sp to the result entry meanwhile, then find that entry
 * again by index. Reading and assigning variables both go through one decoder, which finds the
 * record in the frame, the running script or another script.
 */
#include "formula/ref_operands.h"

#include <array>
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/sheet_ref_decode.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/script_object.h"
#include "script/script_resolve.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

namespace {

// One cell; `absolute`: bit 0 the column, bit 1 the row.
void read_cell(const uint8_t **p, int absolute, RangeRef *r) {
  // The row is stored before the column, so these two reads cannot be swapped. A relative row
  // stored as -1 gives row 4 from current row 5, and wraps to 32767 from row 0.
  r->first_row = r->last_row = vm_read_position(p, absolute & 2, current_row);
  r->first_column = r->last_column = vm_read_position(p, absolute & 1, current_column);
}

// Four bounds under the range flags (RangeFlagBits).
void read_bounds(const uint8_t **p, int flags, RangeRef *r) {
  // The stored order is both rows, then both columns, and each read moves the cursor. Every bound
  // wraps on its own and none are sorted here: relative rows -1 and 2 read from row 0 give 32767
  // and 2.
  r->first_row = vm_read_position(p, flags & RANGE_FIRST_ROW_ABS, current_row);
  r->last_row = vm_read_position(p, flags & RANGE_LAST_ROW_ABS, current_row);
  r->first_column = vm_read_position(p, flags & RANGE_FIRST_COL_ABS, current_column);
  r->last_column = vm_read_position(p, flags & RANGE_LAST_COL_ABS, current_column);
}

// A reference without a sheet operand lies on the current sheet, or on the
// sheet a linked document keeps current.
ValueRecord *on_current_sheet(ValueRecord *result, WorksheetDocument *document, RangeRef *r) {
  // Callers read the whole operand before coming here, so the cursor is already past it when this
  // error is returned.
  if (document == nullptr) {
    val_set_error(result, REFERR_NO_DOCUMENT);
    return result;
  }
  r->document = document;
  r->first_sheet = r->last_sheet =
      document == current_document ? current_sheet : document->current_sheet;
  val_set_reference(result, r);
  return result;
}

// A reference on the sheets `first`..`last` (-1: none).
ValueRecord *on_sheets(ValueRecord *result, WorksheetDocument *document, RangeRef *r, int first,
                       int last) {
  // The document is tested before the sheets, so a missing document is the error reported even
  // when the sheet is unknown too.
  if (document == nullptr) {
    val_set_error(result, REFERR_NO_DOCUMENT);
  } else if (first < 0 || last < 0) {
    val_set_error(result, REFERR_NO_SHEET);
  } else {
    r->document = document;
    r->first_sheet = static_cast<int16_t>(first);
    r->last_sheet = static_cast<int16_t>(last);
    val_set_reference(result, r);
  }
  return result;
}

// The value of the one-cell reference in `result`, when it is one.
ValueRecord *single_cell_value(ValueRecord *result) {
  // An error left by the name or text lookup passes through untouched.
  if (result->tag != VAL_REFERENCE) return result;
  RangeRef r;
  val_reference_range(result, &r);
  // The sheets must match as well: one cell taken across sheets 1 to 3 stays a reference.
  if (r.first_row == r.last_row && r.first_column == r.last_column &&
      r.first_sheet == r.last_sheet) {
    vm_push_cell_value(result, r.document, r.first_sheet, r.first_row, r.first_column);
  }
  return result;
}

// Name `index` of `document` as a reference; the name's code runs on the
// entries above `result`, which may move the stack.
ValueRecord *name_value(ValueRecord *result, WorksheetDocument *document, int index) {
  // Both positions are kept as indexes because running the name's code may move the stack, which
  // would leave the pointers stale.
  uint32_t slot = vstack_index(result);
  ValueRecord *saved_sp = vm_sp;
  uint32_t saved_index = vstack_index(saved_sp);
  // With the result as the stack top, the name's code pushes directly above it and cannot
  // overwrite it.
  vm_sp = result;
  int found = name_resolve_range(document, index);
  vm_sp = vstack_at(saved_index);
  result = vstack_at(slot);
  if (found < 0) {
    val_set_error(result, REFERR_NO_NAME);
  } else {
    // The resolver leaves the range it found in the shared name_range, so it is taken from there
    // before anything else is evaluated.
    val_set_reference(result, &name_range.range);
  }
  return result;
}

// The index of name `text` in `document`, or -1.
int name_index_in(const WorksheetDocument *document, const LenString *text) {
  // The search runs from the highest index down, so of two names that differ only in case the
  // later one wins. Empty slots in the table are skipped.
  for (int i = document->name_count - 1; i >= 0; i--) {
    const NameRecord *record = document->names[i];
    if (record != nullptr && pstr_compare_nocase(name_record_text(record), text) == 0) return i;
  }
  return -1;
}

}  // namespace

WorksheetDocument *vm_link_document(int index) {
  // The index must not be negative; the loaders here pass a single operand byte, 0 to 255.
  if (current_document == nullptr || index >= current_document->link_count) return nullptr;
  const DocLink &link = current_document->links[index];
  if (link.name == nullptr) return nullptr;
  // The linked document's pointer is used only while that document is still open; otherwise the
  // placeholder stands in, and it may be null.
  return link.document != nullptr && doc_is_open(link.document) ? link.document : link.shadow;
}

ValueRecord *vm_operand_cell(ValueRecord *result, const uint8_t **cursor, int opcode) {
  RangeRef r{};
  // The offset within the opcode group is the pair of absolute bits: opcode 6 gives 2, an absolute
  // row with a relative column.
  read_cell(cursor, opcode - OP_CELL_REF, &r);
  return on_current_sheet(result, current_document, &r);
}

ValueRecord *vm_operand_range(ValueRecord *result, const uint8_t **cursor, int) {
  RangeRef r{};
  // One flag byte comes before four 16-bit bounds, nine bytes in all.
  int flags = *(*cursor)++;
  read_bounds(cursor, flags, &r);
  return on_current_sheet(result, current_document, &r);
}

ValueRecord *vm_operand_name(ValueRecord *result, const uint8_t **cursor, int opcode) {
  int index = le_get_u16(*cursor);
  *cursor += 2;
  if (current_document == nullptr) {
    val_set_error(result, REFERR_NO_DOCUMENT);
    return result;
  }
  // The returned pointer replaces `result`, since the entry may have moved while the name was
  // evaluated.
  result = name_value(result, current_document, index);
  return opcode == OP_NAME ? single_cell_value(result) : result;
}

ValueRecord *vm_operand_link_cell(ValueRecord *result, const uint8_t **cursor, int opcode) {
  // A null document is not handled yet: the row and column still have to be consumed, and
  // on_current_sheet then reports the error.
  WorksheetDocument *document = vm_link_document(*(*cursor)++);
  RangeRef r{};
  read_cell(cursor, opcode - OP_LINK_CELL_REF, &r);
  return on_current_sheet(result, document, &r);
}

ValueRecord *vm_operand_link_range(ValueRecord *result, const uint8_t **cursor, int) {
  WorksheetDocument *document = vm_link_document(*(*cursor)++);
  RangeRef r{};
  int flags = *(*cursor)++;
  read_bounds(cursor, flags, &r);
  return on_current_sheet(result, document, &r);
}

ValueRecord *vm_operand_link_name(ValueRecord *result, const uint8_t **cursor, int opcode) {
  WorksheetDocument *document = vm_link_document(*(*cursor)++);
  // A linked name is stored as length-prefixed text and looked up at each evaluation; a length of
  // 5 moves the cursor 6 bytes. The move comes before the checks so that the error returns leave
  // the cursor past the operand too.
  const LenString *text = *cursor;
  *cursor += 1 + text[0];
  if (document == nullptr) {
    val_set_error(result, REFERR_NO_DOCUMENT);
    return result;
  }
  int index = name_index_in(document, text);
  if (index < 0) {
    val_set_error(result, REFERR_NO_NAME);
    return result;
  }
  result = name_value(result, document, index);
  return opcode == OP_LINK_NAME ? single_cell_value(result) : result;
}

ValueRecord *vm_operand_ref_text(ValueRecord *result, const uint8_t **cursor, int opcode) {
  const LenString *text = *cursor;
  *cursor += 1 + text[0];
  char buffer[REF_TOKEN_SIZE];
  pstr_to_c(text, buffer);
  // The parser may evaluate a name on the stack above the result.
  uint32_t slot = vstack_index(result);
  uint32_t saved_index = vstack_index(vm_sp);
  // As in name_value, the stack top is lowered to the result for the parse and restored from its
  // index afterwards.
  vm_sp = result;
  RangeRef r{};
  int parsed = parse_reference_text(&r, buffer, 0);
  vm_sp = vstack_at(saved_index);
  result = vstack_at(slot);
  if (!parsed) {
    val_set_error(result, REFERR_NOT_A_REFERENCE);
    return result;
  }
  range_normalize_sheets(&r, nullptr);
  // The text itself decides which document the range lies in, so that pointer is checked before it
  // goes into a reference.
  if (!doc_validate_ptr(&r.document)) {
    val_set_error(result, REFERR_NO_DOCUMENT);
    return result;
  }
  val_set_reference(result, &r);
  return opcode == OP_TEXT_REF ? single_cell_value(result) : result;
}

ValueRecord *vm_operand_sheet_cell(ValueRecord *result, const uint8_t **cursor, int opcode) {
  int sheet;
  // The sheet operand comes first and this call moves the cursor past it to the row and column. A
  // negative sheet is left for on_sheets to turn into an error.
  formula_read_sheet_ref(current_document, cursor, &sheet, current_sheet, 0);
  RangeRef r{};
  read_cell(cursor, opcode - OP_SHEET_CELL_REF, &r);
  return on_sheets(result, current_document, &r, sheet, sheet);
}

ValueRecord *vm_operand_sheet_range(ValueRecord *result, const uint8_t **cursor, int) {
  int first, last;
  // The range flags come back from reading the sheet span, so unlike vm_operand_range no separate
  // flag byte is read here.
  int flags = formula_read_sheet_span(current_document, cursor, &first, &last, current_sheet, 0);
  RangeRef r{};
  read_bounds(cursor, flags, &r);
  return on_sheets(result, current_document, &r, first, last);
}

ValueRecord *vm_operand_link_sheet_cell(ValueRecord *result, const uint8_t **cursor, int opcode) {
  // The operand order is link byte, sheet, then row and column; each read depends on the one
  // before having moved the cursor.
  WorksheetDocument *document = vm_link_document(*(*cursor)++);
  int sheet;
  formula_read_sheet_ref(document, cursor, &sheet, current_sheet, 0);
  RangeRef r{};
  read_cell(cursor, opcode - OP_LINK_SHEET_CELL_REF, &r);
  return on_sheets(result, document, &r, sheet, sheet);
}

ValueRecord *vm_operand_link_sheet_range(ValueRecord *result, const uint8_t **cursor, int) {
  WorksheetDocument *document = vm_link_document(*(*cursor)++);
  int first, last;
  int flags = formula_read_sheet_span(document, cursor, &first, &last, current_sheet, 0);
  RangeRef r{};
  read_bounds(cursor, flags, &r);
  return on_sheets(result, document, &r, first, last);
}

namespace {

// The loader of every reference opcode, looked up for each operand a run
// meets.
constexpr auto reference_loaders = [] {
  // Entries start out null, and that is how vm_reference_loader reports an opcode that is not a
  // reference.
  std::array<RefOperandLoader, OPCODE_COUNT> loaders{};
  // `k` runs over the four combinations of absolute bits, so each group's opcodes must stay
  // consecutive.
  for (int k = 0; k < 4; k++) {
    loaders[OP_CELL_REF + k] = vm_operand_cell;
    loaders[OP_LINK_CELL_REF + k] = vm_operand_link_cell;
    loaders[OP_SHEET_CELL_REF + k] = vm_operand_sheet_cell;
    loaders[OP_LINK_SHEET_CELL_REF + k] = vm_operand_link_sheet_cell;
  }
  loaders[OP_RANGE] = vm_operand_range;
  // Both forms share one loader, which tells from the opcode whether a one-cell result becomes its
  // value.
  loaders[OP_NAME] = loaders[OP_NAME_REF] = vm_operand_name;
  loaders[OP_LINK_RANGE] = vm_operand_link_range;
  loaders[OP_LINK_NAME] = loaders[OP_LINK_NAME_REF] = vm_operand_link_name;
  loaders[OP_TEXT_REF] = loaders[OP_TEXT_REF_REF] = vm_operand_ref_text;
  loaders[OP_SHEET_RANGE] = vm_operand_sheet_range;
  loaders[OP_LINK_SHEET_RANGE] = vm_operand_link_sheet_range;
  return loaders;
}();

}  // namespace

RefOperandLoader vm_reference_loader(int opcode) {
  return opcode >= 0 && opcode < static_cast<int>(reference_loaders.size())
             ? reference_loaders[opcode]
             : nullptr;
}

// Script variables -----------------------------------------------------------

namespace {

// Global `index` of `script`, or null.
ValueRecord *global_of(ScriptObject *script, int32_t index) {
  if (script == nullptr || script->globals == nullptr || index < 0 ||
      index >= script->global_count) {
    return nullptr;
  }
  return &script->globals[index];
}

// The global that entry `index` of the running script's reference table
// names in another script, or null.
ValueRecord *external_global(unsigned index) {
  ScriptObject *caller = vm_script;
  if (caller == nullptr || caller->references == nullptr || index >= caller->reference_count) {
    return nullptr;
  }
  CallSiteCache *site = &caller->references[index];
  if (site->reference == nullptr) return nullptr;
  // The byte just before the reference text holds the index into the script's extern table, so
  // `reference` points one byte into its entry.
  unsigned extern_index = site->reference[-1];
  if (caller->externs == nullptr || extern_index >= caller->extern_count) return nullptr;
  ScriptObject *script;
  int32_t global;
  script_resolve_external(&caller->externs[extern_index], site, &script, &global);
  return global_of(script, global);
}

// The global that entry `index` of the current document's external-name
// table names (module byte, then kind 0 and the name), or null.
ValueRecord *document_global(unsigned index) {
  WorksheetDocument *document = current_document;
  if (document == nullptr || index >= document->external_count) return nullptr;
  uint8_t *data = document->externals[index].data;
  // data[1] must be at least 1 before data[2] is looked at as the kind, and the module byte must
  // select a module that has a name.
  if (data == nullptr || data[1] < 1 || data[2] != EXTERNAL_GLOBAL ||
      data[0] >= document->module_count || document->modules[data[0]].name == nullptr) {
    return nullptr;
  }
  ExternSlot slot = {document->modules[data[0]].name, nullptr};
  // The site gets the text after the module byte, the same layout external_global relies on. Slot
  // and site are locals, so nothing stored in them outlasts the call and each use resolves the
  // name again.
  CallSiteCache site = {0, data + 1, -1};
  ScriptObject *script;
  int32_t global;
  script_resolve_external(&slot, &site, &script, &global);
  return global_of(script, global);
}

}  // namespace

int script_decode_var_ref(const uint8_t **cursor, ValueRecord **slot, int *kind) {
  const uint8_t *p = *cursor;
  *kind = *p++;
  int index = *p++;
  // 255 is the escape for a 16-bit index, so index 255 itself needs the long form. The bytes 0,
  // 255, 44, 1 mean global 300 (44 + 256).
  if (index == 255) {
    index = le_get_u16(p);
    p += 2;
  }
  *cursor = p;
  *slot = nullptr;
  // The cursor has moved and the slot is null by now, so every failing return below leaves both in
  // a defined state.
  switch (*kind) {
    case SCRIPT_VAR_LOCAL: {
      // Parameters and locals count from 1 above the frame base, up to the
      // frame entry; at top level there is no frame.
      if (vm_frame == vm_stack.base || index == 0) return REFERR_NO_VARIABLE;
      ValueRecord *local = vm_frame_base + index;
      // With the frame entry four records above the base, indexes 1 to 3 are valid and 4 is
      // refused.
      if (local >= vm_frame) return REFERR_NO_VARIABLE;
      *slot = local;
      return 0;
    }
    case SCRIPT_VAR_GLOBAL: {
      ScriptObject *script = vm_script;
      if (script == nullptr || script->globals == nullptr || index >= script->global_count) {
        return REFERR_NO_VARIABLE;
      }
      *slot = &script->globals[index];
      return 0;
    }
    case SCRIPT_VAR_EXTERNAL:
      *slot = external_global(index);
      return *slot != nullptr ? 0 : REFERR_NO_VARIABLE;
    case SCRIPT_VAR_DOCUMENT:
      *slot = document_global(index);
      return *slot != nullptr ? 0 : REFERR_NO_VARIABLE;
    default:
      return VALERR_INVALID;
  }
}

void vm_push_variable(ValueRecord *result, const uint8_t **cursor) {
  ValueRecord *variable;
  int kind;
  if (script_decode_var_ref(cursor, &variable, &kind) != 0) {
    val_set_error(result, REFERR_NO_VARIABLE);
    return;
  }
  // Owned text belongs to the variable, so the result gets its own string instead of a copy of the
  // record.
  if (variable->tag == VAL_OWNED_TEXT) {
    val_set_string(result, val_text(variable));
    return;
  }
  *result = *variable;
  // The variable keeps its tree; the copy only borrows it.
  if (result->tag == VAL_ARRAY) result->array.held = 1;
}

void vm_assign_variable(ValueRecord *value, const uint8_t **cursor) {
  // The value: a heap text is kept aside and its heap space released;
  // empty becomes 0.
  LenString text[PSTR_MAX_LEN + 2];
  bool is_text = value->tag == VAL_HEAP_TEXT;
  if (is_text) {
    const LenString *heap_text = val_text(value);
    if (heap_text != nullptr) {
      std::memcpy(text, heap_text, heap_text[0] + 1u);
    } else {
      text[0] = 0;
    }
    // The release must follow the copy above. It also precedes the decoding, so the early returns
    // below do not leave the heap text behind.
    string_heap_release(value->heap_offset);
  } else if (value->tag == VAL_EMPTY) {
    val_clear(value);
  }
  // The variable.
  ValueRecord *variable;
  int kind;
  if (script_decode_var_ref(cursor, &variable, &kind) != 0) {
    // The decoder sets the kind even when it fails, which lets document variables be passed over
    // without an error.
    if (kind != SCRIPT_VAR_DOCUMENT) report_error(REFERR_NO_VARIABLE);
    return;
  }
  if (kind == SCRIPT_VAR_DOCUMENT) return;
  // The old content; the very same array assigned to itself stays.
  if (variable->tag == VAL_ARRAY && value->tag == VAL_ARRAY &&
      value->array.block == variable->array.block) {
    // Going on would free the very block that is about to be stored.
    return;
  }
  if (variable->tag == VAL_ARRAY) {
    // The old array is freed before the record is overwritten, as its block pointer would be lost
    // afterwards.
    array_free(&variable->array.block, variable->array.dims, variable->array.extent);
  }
  val_clear(variable);
  // A private copy.
  if (is_text) {
    val_set_text_copy(variable, text);
    return;
  }
  *variable = *value;
  if (variable->tag == VAL_ARRAY) {
    variable->array.held = 1;
    // Until this succeeds the variable and the value point at the same block. On failure the
    // variable becomes an error value and does not keep the shared block.
    if (!val_own_array(variable)) {
      val_set_error(variable, VALERR_OUT_OF_MEMORY);
      return;
    }
    variable->array.held = 1;
  }
}
