#include "formula/interpreter.h"

#include <cassert>

#include "formula/bytecode.h"
#include "formula/sheet_specifier.h"
#include "formula/value_ref.h"
#include "formula/value_set.h"
#include "foundation/byteorder.h"
#include "foundation/value.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

namespace {

// Error values of the reference operands.
enum {
  VM_ERR_NO_SHEET = 10,
  VM_ERR_NO_DOCUMENT = 13,
  VM_ERR_NO_NAME = 14,
  VM_ERR_CANNOT_RUN = 35,
};

constexpr int INDEX_MASK = 0x7fff;

int16_t read_short(const uint8_t **p) {
  int16_t value = static_cast<int16_t>(le_get_u16(*p));
  *p += 2;
  return value;
}

// A stored row or column: relative ones count from the current cell and
// wrap within the sheet.
int16_t resolve(int16_t stored, bool absolute, int current) {
  return static_cast<int16_t>(absolute ? stored : (stored + current) & INDEX_MASK);
}

// One cell; `absolute` as the cell classes: bit 0 the column, bit 1 the
// row.
void read_cell(const uint8_t **p, int absolute, RangeRef *r) {
  r->first_row = r->last_row = resolve(read_short(p), absolute & 2, current_row);
  r->first_column = r->last_column = resolve(read_short(p), absolute & 1, current_column);
}

// Four bounds under the range flags (RangeFlagBits).
void read_bounds(const uint8_t **p, int flags, RangeRef *r) {
  r->first_row = resolve(read_short(p), flags & RANGE_FIRST_ROW_ABS, current_row);
  r->last_row = resolve(read_short(p), flags & RANGE_LAST_ROW_ABS, current_row);
  r->first_column = resolve(read_short(p), flags & RANGE_FIRST_COL_ABS, current_column);
  r->last_column = resolve(read_short(p), flags & RANGE_LAST_COL_ABS, current_column);
}

// The document of link `index` of the current document: its open
// document, else its shadow; null with neither.
WorksheetDocument *link_document(int index) {
  if (current_document == nullptr || index >= current_document->link_count) return nullptr;
  const DocLink &link = current_document->links[index];
  if (link.name == nullptr) return nullptr;
  return link.document != nullptr && doc_is_open(link.document) ? link.document : link.shadow;
}

// A reference without a sheet operand lies on the current sheet, or on
// the sheet a linked document keeps current.
void on_current_sheet(WorksheetDocument *document, RangeRef *r) {
  r->document = document;
  r->first_sheet = r->last_sheet =
      document == current_document ? current_sheet : document->current_sheet;
}

// The value of name `index` of `document` as a reference: the name is
// resolved with the entries above `result` free for its own run.
int name_value(ValueRecord *result, WorksheetDocument *document, int index) {
  if (document == nullptr) return val_set_error(result, VM_ERR_NO_DOCUMENT);
  ValueRecord *saved_sp = vm_sp;
  vm_sp = result;
  int found = name_resolve_range(document, index);
  vm_sp = saved_sp;
  if (found < 0) return val_set_error(result, VM_ERR_NO_NAME);
  val_set_reference(result, &name_range.range);
  return 0;
}

// The index of the name `text` in `document`, or -1.
int name_index_in(const WorksheetDocument *document, const LenString *text) {
  if (document == nullptr) return -1;
  for (int i = document->name_count - 1; i >= 0; i--) {
    const NameRecord *record = document->names[i];
    if (record != nullptr && pstr_compare_nocase(name_record_text(record), text) == 0) return i;
  }
  return -1;
}

// Evaluates the reference operand of `op` at *p into `result` and moves
// *p past it. False for an opcode that is no reference operand.
bool reference_operand(int op, const uint8_t **p, ValueRecord *result) {
  RangeRef r{};
  WorksheetDocument *document = current_document;
  if ((op >= OP_LINK_CELL_REF && op <= OP_LINK_NAME_REF) ||
      (op >= OP_LINK_SHEET_CELL_REF && op <= OP_LINK_SHEET_RANGE)) {
    int link = *(*p)++;
    document = link_document(link);
  }
  if (op >= OP_CELL_REF && op < OP_CELL_REF + 4) {
    read_cell(p, op - OP_CELL_REF, &r);
  } else if (op >= OP_LINK_CELL_REF && op < OP_LINK_CELL_REF + 4) {
    read_cell(p, op - OP_LINK_CELL_REF, &r);
  } else if (op == OP_RANGE || op == OP_LINK_RANGE) {
    int flags = *(*p)++;
    read_bounds(p, flags, &r);
  } else if (op == OP_NAME_REF) {
    int index = le_get_u16(*p);
    *p += 2;
    name_value(result, current_document, index);
    return true;
  } else if (op == OP_LINK_NAME_REF) {
    const LenString *text = *p;
    *p += 1 + text[0];
    int index = name_index_in(document, text);
    if (document == nullptr) {
      val_set_error(result, VM_ERR_NO_DOCUMENT);
    } else if (index < 0) {
      val_set_error(result, VM_ERR_NO_NAME);
    } else {
      name_value(result, document, index);
    }
    return true;
  } else if ((op >= OP_SHEET_CELL_REF && op < OP_SHEET_CELL_REF + 4) ||
             (op >= OP_LINK_SHEET_CELL_REF && op < OP_LINK_SHEET_CELL_REF + 4)) {
    int sheet;
    formula_read_sheet_ref(document, p, &sheet, current_sheet, 0);
    int base = op >= OP_LINK_SHEET_CELL_REF ? OP_LINK_SHEET_CELL_REF : OP_SHEET_CELL_REF;
    read_cell(p, op - base, &r);
    if (sheet < 0) {
      val_set_error(result, document == nullptr ? VM_ERR_NO_DOCUMENT : VM_ERR_NO_SHEET);
      return true;
    }
    r.document = document;
    r.first_sheet = r.last_sheet = static_cast<int16_t>(sheet);
    val_set_reference(result, &r);
    return true;
  } else if (op == OP_SHEET_RANGE || op == OP_LINK_SHEET_RANGE) {
    int first, last;
    int flags = formula_read_sheet_span(document, p, &first, &last, current_sheet, 0);
    read_bounds(p, flags, &r);
    if (first < 0 || last < 0) {
      val_set_error(result, document == nullptr ? VM_ERR_NO_DOCUMENT : VM_ERR_NO_SHEET);
      return true;
    }
    r.document = document;
    r.first_sheet = static_cast<int16_t>(first);
    r.last_sheet = static_cast<int16_t>(last);
    val_set_reference(result, &r);
    return true;
  } else {
    return false;
  }
  // Cells and ranges without a sheet operand.
  if (document == nullptr) {
    val_set_error(result, VM_ERR_NO_DOCUMENT);
    return true;
  }
  on_current_sheet(document, &r);
  val_set_reference(result, &r);
  return true;
}

}  // namespace

void run_bytecode() {
  ValueRecord *result = vstack_push(vm_sp);
  if (result == nullptr) return;
  const uint8_t *p = vm_pc;
  int op;
  size_t size = opcode_read(p, 3, &op);
  bool ran = size > 0 && (p += size, reference_operand(op, &p, result));
  if (!ran || *p != OP_END) {
    val_set_error(result, VM_ERR_CANNOT_RUN);
    return;
  }
  vm_pc = p;
}
