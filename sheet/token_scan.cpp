#include "sheet/token_scan.h"

#include <cstdint>

#include "formula/bytecode.h"
#include "formula/sheet_ref_decode.h"
#include "foundation/byteorder.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"

TokenScanState token_scan = {};

namespace {

// Sheet specifiers of references through links are read without wrapping
// the offset; those of the current document wrap around its sheets.
constexpr int WRAP_LINKED = 0;
constexpr int WRAP_LOCAL = 1;

void end_scan(const uint8_t *start, const uint8_t *end, bool damaged) {
  token_scan.start = start;
  token_scan.end = end;
  token_scan.cursor = end;
  token_scan.damaged = damaged;
}

bool in_range(int op_class, int first, int last) { return op_class >= first && op_class <= last; }

bool is_call_class(int op_class) {
  return op_class == OPCLASS_VARIABLE || op_class == OPCLASS_FUNCTION_COUNTED ||
         op_class == OPCLASS_SUBSCRIPTS;
}

bool stops_at(int op_class, int op, unsigned options) {
  if ((options & SCAN_NAMES) && (op_class == OPCLASS_NAME || op_class == OPCLASS_LINK_NAME))
    return true;
  if ((options & SCAN_LOCAL_REFS) && (in_range(op_class, OPCLASS_CELL, OPCLASS_RANGE) ||
                                      in_range(op_class, OPCLASS_SHEET_CELL, OPCLASS_SHEET_RANGE)))
    return true;
  if ((options & SCAN_LINKED_REFS) &&
      (in_range(op_class, OPCLASS_LINK_CELL, OPCLASS_LINK_NAME) ||
       in_range(op_class, OPCLASS_LINK_SHEET_CELL, OPCLASS_LINK_SHEET_RANGE)))
    return true;
  if ((options & SCAN_CALLS) && is_call_class(op_class)) return true;
  if ((options & SCAN_JUMPS) && op_class == OPCLASS_JUMP && (op == OP_JUMP_FALSE || op == OP_JUMP))
    return true;
  if ((options & SCAN_FUNCTIONS) &&
      (in_range(op_class, OPCLASS_FUNCTION_0, OPCLASS_FUNCTION_VARIABLE) ||
       is_call_class(op_class)))
    return true;
  // Class 38, a long text, has no opcode in this bytecode.
  return (options & SCAN_TEXTS) && (op_class == OPCLASS_LINK_NAME || op_class == OPCLASS_TEXT);
}

int16_t word_at(const uint8_t *p) { return static_cast<int16_t>(le_get_u16(p)); }

// A stored row or column: relative ones count from `base`, modulo 32768;
// absolute ones stand as stored, or modulo 32768 with `wrap_absolute`.
int16_t position(const uint8_t *p, bool absolute, int16_t base, bool wrap_absolute) {
  int value = word_at(p);
  if (!absolute) return static_cast<int16_t>((value + base) & SHEET_INDEX_MASK);
  return static_cast<int16_t>(wrap_absolute ? value & SHEET_INDEX_MASK : value);
}

// A cell operand (row word, column word) of cell class 0..3: bit 1 an
// absolute row, bit 0 an absolute column.
void decode_cell(const uint8_t *p, int cell_class, bool wrap_absolute) {
  RangeRef &r = token_scan.ref;
  r.first_row = r.last_row = position(p, cell_class & 2, current_row, wrap_absolute);
  r.first_column = r.last_column = position(p + 2, cell_class & 1, current_column, wrap_absolute);
}

// The four bounds (first row, last row, first column, last column) under
// the corner flags of a range.
void decode_bounds(const uint8_t *p, int flags) {
  RangeRef &r = token_scan.ref;
  r.first_row = position(p, flags & RANGE_FIRST_ROW_ABS, current_row, false);
  r.last_row = position(p + 2, flags & RANGE_LAST_ROW_ABS, current_row, false);
  r.first_column = position(p + 4, flags & RANGE_FIRST_COL_ABS, current_column, false);
  r.last_column = position(p + 6, flags & RANGE_LAST_COL_ABS, current_column, false);
}

// The document a link byte of the current document names: the bound
// document, else the shadow document, else null.
WorksheetDocument *linked_document(int link) {
  const WorksheetDocument *d = current_document;
  if (d == nullptr || d->links == nullptr || link >= d->link_count) return nullptr;
  const DocLink &entry = d->links[link];
  if (entry.name == nullptr) return nullptr;
  return entry.document != nullptr ? entry.document : entry.shadow;
}

void set_sheets(int first, int last) {
  token_scan.ref.first_sheet = static_cast<int16_t>(first);
  token_scan.ref.last_sheet = static_cast<int16_t>(last);
}

// Decodes the reference operand at the cursor into the scanned reference.
// Operands of sheet-qualified classes leave the cursor at their row word.
void decode_reference(int op_class) {
  const uint8_t *p = token_scan.operand;
  RangeRef &r = token_scan.ref;
  if (in_range(op_class, OPCLASS_CELL, OPCLASS_CELL + 3)) {
    decode_cell(p, op_class, false);
  } else if (op_class == OPCLASS_RANGE) {
    decode_bounds(p + 1, p[0]);
  } else if (in_range(op_class, OPCLASS_LINK_CELL, OPCLASS_LINK_RANGE)) {
    r.document = linked_document(p[0]);
    int first_tab = r.document != nullptr && r.document->sheet_count > 0 && r.document->sheets
                        ? r.document->sheets[0].sheet_id
                        : -1;
    set_sheets(first_tab, first_tab);
    if (op_class == OPCLASS_LINK_RANGE) {
      decode_bounds(p + 2, p[1]);
    } else {
      decode_cell(p + 1, op_class - OPCLASS_LINK_CELL, false);
    }
  } else {
    // Classes 47..56: the sheets from the specifier, in the current
    // document or, after a link byte, in the linked one.
    bool linked = op_class >= OPCLASS_LINK_SHEET_CELL;
    WorksheetDocument *document = current_document;
    if (linked) {
      document = linked_document(p[0]);
      r.document = document;
      p++;
    }
    int base = linked ? OPCLASS_LINK_SHEET_CELL : OPCLASS_SHEET_CELL;
    int wrap = linked ? WRAP_LINKED : WRAP_LOCAL;
    int first, last;
    if (op_class == base + 4) {
      if (!linked) r.document = current_document;
      int flags = formula_read_sheet_span(document, &p, &first, &last, current_sheet, wrap);
      set_sheets(first, last);
      decode_bounds(p, flags);
    } else {
      formula_read_sheet_ref(document, &p, &first, current_sheet, wrap);
      set_sheets(first, first);
      decode_cell(p, op_class - base, linked);
    }
    token_scan.cursor = p;
  }
}

bool is_reference_class(int op_class) {
  return in_range(op_class, OPCLASS_CELL, OPCLASS_RANGE) ||
         in_range(op_class, OPCLASS_LINK_CELL, OPCLASS_LINK_RANGE) ||
         in_range(op_class, OPCLASS_SHEET_CELL, OPCLASS_LINK_SHEET_RANGE);
}

}  // namespace

int token_scan_begin(const uint8_t *code, size_t length) {
  token_scan.token = token_scan.operand = nullptr;
  token_scan.token_size = 0;
  token_scan.opcode = 0;
  if (code == nullptr || length == 0 ||
      bytecode_verify(code, length, BYTECODE_FORMULA, nullptr, nullptr) != BYTECODE_OK) {
    end_scan(code, code, true);
    return 0;
  }
  end_scan(code, code + length, false);
  token_scan.cursor = code;
  return 1;
}

int token_scan_formula(const WorksheetDocument *document, unsigned index) {
  size_t length;
  const uint8_t *code = doc_formula_code(document, index, &length);
  return token_scan_begin(code, length);
}

int bytecode_next_token(unsigned options) {
  TokenScanState &s = token_scan;
  for (;;) {
    // At the end of the block the scan stays ended; a cursor a caller
    // moved outside it, or code that does not decode, ends it as damaged.
    if (s.cursor == s.end) return TOKEN_CLASS_END;
    auto at = reinterpret_cast<uintptr_t>(s.cursor);
    if (at < reinterpret_cast<uintptr_t>(s.start) || at > reinterpret_cast<uintptr_t>(s.end)) {
      end_scan(s.start, s.end, true);
      return TOKEN_CLASS_END;
    }
    BytecodeInstr in;
    size_t size = bytecode_decode(s.cursor, static_cast<size_t>(s.end - s.cursor), &in);
    if (size == 0) {
      end_scan(s.start, s.end, true);
      return TOKEN_CLASS_END;
    }
    s.token = s.cursor;
    s.token_size = size;
    s.opcode = static_cast<uint16_t>(in.op);
    s.operand = s.cursor + in.opcode_bytes;
    if (in.op == OP_END) {
      s.cursor = s.operand;
      return TOKEN_CLASS_END;
    }
    if (in.op_class >= 0 && stops_at(in.op_class, in.op, options)) {
      s.cursor = s.operand;
      if ((options & SCAN_DECODE) && is_reference_class(in.op_class)) {
        decode_reference(in.op_class);
      }
      return in.op_class;
    }
    s.cursor += size;
  }
}

void token_scan_skip() {
  if (token_scan.token != nullptr) token_scan.cursor = token_scan.token + token_scan.token_size;
}
