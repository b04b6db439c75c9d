// Operands of the precedence pass: the lexer's current token (a reference,
// a defined or external name, a number, a text, or the name of a function
// that only Excel knows) written as one BIFF token.
#include <cmath>

#include "formats/excel/biff_encode.h"
#include "formats/excel/biff_encode_impl.h"
#include "formula/bytecode.h"
#include "formula/lexer.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

namespace {

// A cell reference as BIFF5 writes it: the absolute row word with the
// relative bits, and the column byte.
struct XlCell {
  uint16_t row_word;
  uint8_t column;
};

// The lexer gives relative parts as offsets from the cell being written;
// BIFF5 wants the cell itself, which must lie within its 16384 x 256.
bool make_cell(int row, int column, bool row_relative, bool column_relative, XlCell *out) {
  if (row_relative) row += current_row;
  if (column_relative) column += current_column;
  if (row < 0 || row > XL_ROW_LAST || column < 0 || column > XL_COLUMN_LAST) return false;
  out->row_word = static_cast<uint16_t>(row | (row_relative ? XL_ROW_RELATIVE : 0) |
                                        (column_relative ? XL_COLUMN_RELATIVE : 0));
  out->column = static_cast<uint8_t>(column);
  return true;
}

// Classes 0-3 (and the other-sheet cells, offset to them): both parts
// relative, row only, column only, neither.
bool single_cell(int relativity, XlCell *out) {
  const RangeRef &r = formula_token.ref.range;
  return make_cell(r.first_row, r.first_column, relativity <= 1, relativity == 0 || relativity == 2,
                   out);
}

// The two corners of a range by the lexer's absolute bits.
bool range_cells(XlCell *first, XlCell *last) {
  const RangeRef &r = formula_token.ref.range;
  uint8_t f = formula_token.ref_flags;
  return make_cell(r.first_row, r.first_column, !(f & RANGE_FIRST_ROW_ABS),
                   !(f & RANGE_FIRST_COL_ABS), first) &&
         make_cell(r.last_row, r.last_column, !(f & RANGE_LAST_ROW_ABS), !(f & RANGE_LAST_COL_ABS),
                   last);
}

bool single_reference(int relativity) {
  XlCell c;
  if (!single_cell(relativity, &c)) return false;
  int token = excel_encode.reference_class ? XT_REF_R : XT_REF_V;
  excel_encode.reference_class = false;
  return xl_byte(token) && xl_u16(c.row_word) && xl_byte(c.column);
}

bool area_reference() {
  XlCell first, last;
  return range_cells(&first, &last) && xl_byte(XT_AREA_R) && xl_u16(first.row_word) &&
         xl_u16(last.row_word) && xl_byte(first.column) && xl_byte(last.column);
}

// The extern index and sheet fields of a three-dimensional reference.
struct XlSheets {
  int extern_index;
  int first;
  int last;
};

int addin_shift() { return excel_externs.addin_count > 0 ? 1 : 0; }

// A closed document is written by its link's name, or by the full path
// recorded with the link.
int link_position(const WorksheetDocument *document, const LenString *name) {
  for (int i = 0; i < document->link_count; i++) {
    const DocLink &link = document->links[i];
    if (link.name == nullptr) continue;
    if (pstr_compare(link.name, name) == 0) return i;
    if (link.path != nullptr && pstr_compare(link.path, name) == 0) return i;
  }
  return -1;
}

// Another document: a closed one by its link, an open one by its sheets'
// entries in the external sheet list.
bool other_document_sheets(const RefSpec &parsed, XlSheets *out) {
  const WorksheetDocument *self = current_document;
  int links = self->link_count;
  if (parsed.range.document == nullptr) {
    int i = link_position(self, ref_document_name);
    if (i < 0) return false;
    *out = {i + 1, 0, i + 1};
    return true;
  }
  LenString text[PSTR_MAX_LEN + 1];
  const ExcelExternLists &x = excel_externs;
  if (!xl_book_sheet_text(parsed.range.document, parsed.range.first_sheet, text)) return false;
  int p = xl_list_find(x.sheets, x.sheet_count, text);
  if (!xl_book_sheet_text(parsed.range.document, parsed.range.last_sheet, text)) return false;
  int q = xl_list_find(x.sheets, x.sheet_count, text);
  if (p < 0 || q < 0) return false;
  *out = {links + p + 1 + addin_shift(), 0, links + q + 1 + addin_shift()};
  return true;
}

// A sheet of this document: by its EXTERNSHEET record and by the sheet
// numbers. Readers take one or the other, so both must name the sheet.
bool this_document_sheets(const RefSpec &parsed, XlSheets *out) {
  int first = sheet_position(current_document, parsed.range.first_sheet);
  int last = sheet_position(current_document, parsed.range.last_sheet);
  int extern_index = excel_own_sheet_index(current_document, parsed.range.first_sheet);
  if (first < 0 || last < 0 || extern_index == 0) return false;
  *out = {extern_index, first, last};
  return true;
}

// The reference text is parsed again for its document and sheets.
bool sheets_of_reference(bool other_document, XlSheets *out) {
  RefSpec parsed{};
  if (!parse_reference_text(&parsed, formula_token.text, REF_PARSE_KEEP_UNRESOLVED)) return false;
  RangeRef &r = parsed.range;
  if (r.first_sheet == -2) r.first_sheet = current_sheet;
  if (r.last_sheet < 0) r.last_sheet = r.first_sheet;
  if (other_document) return other_document_sheets(parsed, out);
  return current_document != nullptr && this_document_sheets(parsed, out);
}

bool put_sheets(const XlSheets &s) {
  return xl_u16(s.extern_index) && xl_zeros(8) && xl_u16(s.first) && xl_u16(s.last);
}

bool reference_3d(int relativity, bool other_document) {
  XlCell c;
  XlSheets s;
  if (!single_cell(relativity, &c) || !sheets_of_reference(other_document, &s)) return false;
  int token = excel_encode.reference_class ? XT_REF_3D_R : XT_REF_3D_V;
  excel_encode.reference_class = false;
  return xl_byte(token) && put_sheets(s) && xl_u16(c.row_word) && xl_byte(c.column);
}

bool area_3d(bool other_document) {
  XlCell first, last;
  XlSheets s;
  return range_cells(&first, &last) && sheets_of_reference(other_document, &s) &&
         xl_byte(XT_AREA_3D_R) && put_sheets(s) && xl_u16(first.row_word) &&
         xl_u16(last.row_word) && xl_byte(first.column) && xl_byte(last.column);
}

bool put_name_x(int extern_index, int name_position) {
  return name_position >= 0 && xl_byte(XT_NAME_X) && xl_u16(extern_index) && xl_zeros(8) &&
         xl_u16(name_position + 1) && xl_zeros(12);
}

// Defined names by their position among the NAME records written.
bool defined_name() {
  const ExcelExternLists &x = excel_externs;
  int i = formula_token.name_index;
  if (i < 0 || i >= x.name_position_count || x.name_positions[i] < 0) return false;
  return xl_byte(XT_NAME) && xl_u16(x.name_positions[i] + 1) && xl_zeros(12);
}

bool external_name() {
  const ExcelExternLists &x = excel_externs;
  int link = formula_token.link_index;
  if (link >= x.link_count) return false;
  LenString name[PSTR_MAX_LEN + 1];
  xl_external_name_part(formula_token.text, name);
  return put_name_x(link + 1, xl_list_find(x.names[link], x.name_counts[link], name));
}

// tInt holds 0..65535; negative constants never reach here (the lexer
// reads "-" as an operator), and tInt stays within the signed range.
bool number() {
  double v = formula_token.number;
  if (v >= 0 && v <= 0x7FFF && v == std::trunc(v)) {
    return xl_int(static_cast<int>(v));
  }
  return xl_byte(XT_NUM) && xl_double(v);
}

// A function that only Excel's table knows: its row waits on the function
// stack for the call; an add-in is called through its external name.
bool table_function() {
  ExcelEncodeState &s = excel_encode;
  int row = excel_function_lookup(formula_token.text);
  if (row < 0) return false;
  if (s.call_top >= XL_FUNCTION_STACK) {
    s.overflow = true;
    return false;
  }
  const ExcelFunctionRow &f = ExcelFunctionTable[row];
  s.calls[++s.call_top] = {f.arg_count, f.index};
  if (f.index == EXCEL_ADDIN_INDEX) {
    LenString name[PSTR_MAX_LEN + 1];
    c_to_pstr_buf(formula_token.text, name);
    const ExcelExternLists &x = excel_externs;
    return put_name_x(current_document->link_count + 1,
                      xl_list_find(x.addins, x.addin_count, name));
  }
  s.operand_top--;  // no token of its own
  return true;
}

}  // namespace

bool xl_emit_operand(int op_class) {
  if (!xl_operand_begin()) return false;
  switch (op_class) {
    case OPCLASS_CELL:
    case OPCLASS_CELL + 1:
    case OPCLASS_CELL + 2:
    case OPCLASS_CELL + 3:
      return single_reference(op_class - OPCLASS_CELL);
    case OPCLASS_RANGE:
      return area_reference();
    case OPCLASS_NAME:
      return defined_name();
    case OPCLASS_LINK_CELL:
    case OPCLASS_LINK_CELL + 1:
    case OPCLASS_LINK_CELL + 2:
    case OPCLASS_LINK_CELL + 3:
      return reference_3d(op_class - OPCLASS_LINK_CELL, true);
    case OPCLASS_LINK_SHEET_CELL:
    case OPCLASS_LINK_SHEET_CELL + 1:
    case OPCLASS_LINK_SHEET_CELL + 2:
    case OPCLASS_LINK_SHEET_CELL + 3:
      return reference_3d(op_class - OPCLASS_LINK_SHEET_CELL, true);
    case OPCLASS_SHEET_CELL:
    case OPCLASS_SHEET_CELL + 1:
    case OPCLASS_SHEET_CELL + 2:
    case OPCLASS_SHEET_CELL + 3:
      return reference_3d(op_class - OPCLASS_SHEET_CELL, false);
    case OPCLASS_LINK_RANGE:
    case OPCLASS_LINK_SHEET_RANGE:
      return area_3d(true);
    case OPCLASS_SHEET_RANGE:
      return area_3d(false);
    case OPCLASS_LINK_NAME:
      return external_name();
    case OPCLASS_NUMBER:
      return number();
    case OPCLASS_TEXT:
      return xl_text(formula_token.text, static_cast<size_t>(formula_token.text_length));
    case OPCLASS_FUNCTION_COUNTED:
      return formula_token.kind == OP_CALL_EXTERNAL && table_function();
    default:
      return false;
  }
}
