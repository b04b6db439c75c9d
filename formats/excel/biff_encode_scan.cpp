// The formula scan: before the writer declares its external references,
// every formula is listed and lexed once to collect the sheets of other
// documents (and of this one), the names used in linked documents and the
// functions called through external names. Each list holds a text once.
#include <algorithm>
#include <cstring>

#include "formats/excel/biff_encode.h"
#include "formats/excel/biff_encode_impl.h"
#include "formula/bytecode.h"
#include "formula/lexer.h"
#include "foundation/memory.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

// Collects the outside references of a document's formulas into excel_externs, one cell at a time.
// excel_collect_externs takes the cell range_iter stands on, lists its formula into scan_text and
// lexes it; scan_token sorts the tokens by opcode class, and scan_operand passes operands to the
// scan functions, which add texts through list_add. excel_collect_name_sheets adds the sheets of
// defined names to the same sheet list. Collecting has to be finished before excel_own_sheet_index
// is asked, since its numbers depend on what the lists hold. excel_externs_clear then frees the
// lists.
ExcelExternLists excel_externs;

namespace {

constexpr size_t FORMULA_TEXT_SIZE = 1024;
// One buffer shared by all formulas: excel_collect_externs overwrites it for each cell, so the
// text holds only until the next call.
char scan_text[FORMULA_TEXT_SIZE];

// Frees the texts and then the array, leaving the caller's pointer null. The count is passed by
// value, so the caller has to reset it.
void free_list(LenString ***list, int count) {
  for (int i = 0; i < count; i++) mem_free_and_null(&(*list)[i]);
  mem_free_and_null(list);
}

// Appends a copy of `text` unless the list holds it; the array grows
// geometrically. 0 when memory runs out (error 21 posted).
int list_add(LenString ***list, int *count, int *capacity, const LenString *text) {
  if (xl_list_find(*list, *count, text) >= 0) return 1;
  if (*count == *capacity) {
    int grown = *capacity == 0 ? 8 : *capacity * 2;
    // The capacity is updated only once the resize has succeeded; after a failure, count and
    // capacity still describe the old array. Capacities run 0, 8, 16, 32.
    if (!mem_resize(list, sizeof(LenString *) * *capacity, sizeof(LenString *) * grown)) return 0;
    *capacity = grown;
  }
  LenString *copy = pstr_dup(text);
  if (copy == nullptr) return 0;
  (*list)[(*count)++] = copy;
  return 1;
}

// One external-name list per linked document of the document.
int ensure_link_lists(const WorksheetDocument *document) {
  // The tables only grow, to the largest link count met so far. list_add reads a new link's slots
  // as they stand, so these must start as a null list with zero count and capacity.
  ExcelExternLists &x = excel_externs;
  int links = document->link_count;
  if (links <= x.link_count) return 1;
  size_t old = static_cast<size_t>(x.link_count), wanted = static_cast<size_t>(links);
  if (!mem_resize(&x.name_counts, old * sizeof(int), wanted * sizeof(int)) ||
      !mem_resize(&x.name_capacities, old * sizeof(int), wanted * sizeof(int)) ||
      !mem_resize(&x.names, old * sizeof(LenString **), wanted * sizeof(LenString **))) {
    return 0;
  }
  // Raised only after all three arrays have grown, because scan_external_name and
  // excel_externs_clear take it as the bound for each of them.
  x.link_count = links;
  return 1;
}

// Own sheets (plain name) and sheets of other documents ("[book]sheet") share this one list, so an
// entry's position counts both kinds.
int add_sheet_text(const LenString *text) {
  ExcelExternLists &x = excel_externs;
  return list_add(&x.sheets, &x.sheet_count, &x.sheet_capacity, text);
}

// A sheet without a name is passed over as success; 0 means only that list_add failed.
int add_own_sheet(const WorksheetDocument *document, int sheet) {
  const LenString *name = sheet_name(document, sheet);
  return name == nullptr || add_sheet_text(name);
}

// A defined name whose range lies in this document: its sheet.
int scan_defined_name() {
  WorksheetDocument *document = current_document;
  // name_resolve_range leaves its result in the global name_range, which is read before another
  // name is resolved. A name that gives no range adds nothing and is no failure.
  if (name_resolve_range(document, formula_token.name_index) < 0) return 1;
  if (name_range.range.document != document) return 1;
  return add_own_sheet(document, name_range.range.first_sheet);
}

bool parse_token_reference(RefSpec *parsed) {
  if (!parse_reference_text(parsed, formula_token.text, REF_PARSE_KEEP_UNRESOLVED)) return false;
  RangeRef &r = parsed->range;
  // A first sheet of -2 stands for the formula's own sheet, so current_sheet must be set before
  // the scan. The first sheet is settled before the last, which may copy it: with current_sheet 3,
  // the pair -2, -1 becomes 3, 3.
  if (r.first_sheet == -2) r.first_sheet = current_sheet;
  if (r.last_sheet < 0) r.last_sheet = r.first_sheet;
  return true;
}

// A reference into an open document: "[" + its name + "]" + each sheet.
int scan_other_document(bool range) {
  // Only the two end sheets are added: a range over sheets 2 to 5 declares 2 and 5. A text that
  // xl_book_sheet_text cannot build is skipped without failing the scan.
  RefSpec parsed{};
  if (!parse_token_reference(&parsed) || parsed.range.document == nullptr) return 1;
  LenString text[PSTR_MAX_LEN + 1];
  const RangeRef &r = parsed.range;
  if (xl_book_sheet_text(r.document, r.first_sheet, text) && !add_sheet_text(text)) return 0;
  if (!range || r.last_sheet == r.first_sheet) return 1;
  return !xl_book_sheet_text(r.document, r.last_sheet, text) || add_sheet_text(text);
}

int scan_this_document() {
  RefSpec parsed{};
  if (!parse_token_reference(&parsed)) return 1;
  const RangeRef &r = parsed.range;
  if (!add_own_sheet(current_document, r.first_sheet)) return 0;
  return r.last_sheet == r.first_sheet || add_own_sheet(current_document, r.last_sheet);
}

int scan_external_name() {
  ExcelExternLists &x = excel_externs;
  int link = formula_token.link_index;
  if (link >= x.link_count) return 1;
  LenString name[PSTR_MAX_LEN + 1];
  xl_external_name_part(formula_token.text, name);
  return list_add(&x.names[link], &x.name_counts[link], &x.name_capacities[link], name);
}

// Functions of the encoder's table, add-ins or not: the encoder finds an
// add-in's position here. Other named calls (script functions) are never
// encoded and are not declared.
int scan_function_name() {
  if (excel_function_lookup(formula_token.text) < 0) return 1;
  ExcelExternLists &x = excel_externs;
  LenString name[PSTR_MAX_LEN + 1];
  c_to_pstr_buf(formula_token.text, name);
  return list_add(&x.addins, &x.addin_count, &x.addin_capacity, name);
}

// SCAN_STOP gives up the rest of one formula but still counts as success, keeping what was
// collected so far; only SCAN_NO_MEMORY makes scan_formula return 0.
enum ScanStep { SCAN_NEXT, SCAN_STOP, SCAN_NO_MEMORY };

bool in(int op_class, int first, int last) { return op_class >= first && op_class <= last; }

// After operators, calls, jumps, separators and "(" an operand may follow.
bool operand_may_follow(int c) {
  return c == OPCLASS_BINARY || c == OPCLASS_PREFIX ||
         in(c, OPCLASS_FUNCTION_0, OPCLASS_FUNCTION_VARIABLE) || c == OPCLASS_JUMP ||
         c == OPCLASS_LIST_SEPARATOR || c == OPCLASS_OPEN_PAREN;
}

// Variables, postfix operators, layout and statement classes end the scan
// of the formula: the encoder falls back to text for them anyway.
bool ends_scan(int c) {
  return c == OPCLASS_VARIABLE || c == OPCLASS_POSTFIX || in(c, 33, 46) ||
         c >= OPCLASS_KEYWORD_OPERATOR;
}

int scan_operand(int c) {
  if (c == OPCLASS_NAME) return scan_defined_name();
  if (in(c, OPCLASS_LINK_CELL, OPCLASS_LINK_RANGE) ||
      in(c, OPCLASS_LINK_SHEET_CELL, OPCLASS_LINK_SHEET_RANGE)) {
    return scan_other_document(c == OPCLASS_LINK_RANGE || c == OPCLASS_LINK_SHEET_RANGE);
  }
  if (c == OPCLASS_LINK_NAME) return scan_external_name();
  if (c == OPCLASS_FUNCTION_COUNTED) return scan_function_name();
  if (in(c, OPCLASS_SHEET_CELL, OPCLASS_SHEET_RANGE)) return scan_this_document();
  return 1;
}

// The operand test comes first, so a class that passes it never reaches ends_scan.
ScanStep scan_token(int op_class) {
  if (operand_may_follow(op_class)) {
    compile_operand_expected = 1;
    return SCAN_NEXT;
  }
  if (ends_scan(op_class)) return SCAN_STOP;
  return scan_operand(op_class) ? SCAN_NEXT : SCAN_NO_MEMORY;
}

int scan_formula(const char *text) {
  LexerSession session(text, 1);
  for (;;) {
    formula_next_token();
    // Cleared after the token is read, so that the value set for the previous token is still there
    // during formula_next_token; scan_token sets it again where an operand may follow.
    compile_operand_expected = 0;
    if (formula_token.kind == TOKEN_END) return 1;
    ScanStep step = scan_token(opcode_class(formula_token.kind));
    if (step != SCAN_NEXT) return step == SCAN_STOP ? 1 : 0;
  }
}

}  // namespace

int excel_collect_externs() {
  const RangeIterState &it = range_iter;
  if (!cell_is_formula(it.cell.state)) return 1;
  WorksheetDocument *document = it.range.document;
  if (document == nullptr) return 1;
  if (!ensure_link_lists(document)) return 0;
  CurrentCellGuard guard;
  // The lexing below works on these globals, not on the iterator: parse_token_reference puts
  // current_sheet into references, and the scan functions compare with current_document.
  current_document = document;
  current_sheet = it.sheet;
  current_row = it.row;
  current_column = it.column;
  // A formula that cannot be listed is passed over, and the walk goes on.
  if (xl_list_formula(document, it.cell.formula, scan_text, FORMULA_TEXT_SIZE) < 0) return 1;
  return scan_formula(scan_text);
}

int excel_collect_name_sheets(WorksheetDocument *document) {
  for (int i = 0; i < document->name_count; i++) {
    if (document->names[i] == nullptr || name_resolve_range(document, i) < 0) continue;
    // This refers to the global that the next name_resolve_range call overwrites, so it is used up
    // within the same pass.
    const RangeRef &r = name_range.range;
    if (r.document == document && !add_own_sheet(document, r.first_sheet)) return 0;
  }
  return 1;
}

// Returns 0 for a sheet that is not listed and a negative number otherwise. Linked documents come
// first, then one place for add-ins if there are any, then the sheet list: with 2 links, add-ins
// present and entry 3, the result is -(2 + 1 + 3 + 1) = -7. A first add-in collected later would
// shift every result by one.
int excel_own_sheet_index(const WorksheetDocument *document, int sheet) {
  const LenString *name = sheet_name(document, sheet);
  const ExcelExternLists &x = excel_externs;
  const int entry = name != nullptr ? xl_list_find(x.sheets, x.sheet_count, name) : -1;
  if (entry < 0) return 0;
  return -(document->link_count + (x.addin_count > 0 ? 1 : 0) + entry + 1);
}

void excel_externs_clear() {
  ExcelExternLists &x = excel_externs;
  free_list(&x.sheets, x.sheet_count);
  // The inner lists go before name_counts, which holds their lengths.
  for (int i = 0; i < x.link_count; i++) free_list(&x.names[i], x.name_counts[i]);
  mem_free_and_null(&x.names);
  mem_free_and_null(&x.name_counts);
  mem_free_and_null(&x.name_capacities);
  free_list(&x.addins, x.addin_count);
  // The name positions outlive the reset: both fields are saved here and put back after the struct
  // is emptied.
  int16_t *positions = x.name_positions;
  int position_count = x.name_position_count;
  x = ExcelExternLists{};
  x.name_positions = positions;
  x.name_position_count = position_count;
}

bool xl_book_sheet_text(const WorksheetDocument *document, int sheet, LenString *out) {
  const LenString *book = doc_name(document);
  const LenString *name = sheet_name(document, sheet);
  if (book == nullptr) return false;
  int sheet_length = name != nullptr ? name[0] : 0;
  // The two brackets count toward the length limit, and `out` is untouched when the text would not
  // fit. For a book of 5 characters and a sheet of 2, the length is 9, "]" lands at out[7] and the
  // sheet starts at out[8]. A sheet without a name gives just "[book]".
  if (book[0] + sheet_length + 2 > PSTR_MAX_LEN) return false;
  out[0] = static_cast<LenString>(book[0] + sheet_length + 2);
  out[1] = '[';
  std::memcpy(out + 2, book + 1, book[0]);
  out[2 + book[0]] = ']';
  if (sheet_length > 0) std::memcpy(out + 3 + book[0], name + 1, sheet_length);
  return true;
}

// A linear search that returns the first match or -1. Length bytes must agree before the texts are
// compared; a null list is fine as long as count is 0.
int xl_list_find(LenString *const *list, int count, const LenString *text) {
  for (int i = 0; i < count; i++) {
    if (list[i][0] == text[0] && pstr_compare(list[i], text) == 0) return i;
  }
  return -1;
}

// Takes what follows the first colon: "A:B:C" gives "B:C". Without a colon, or with nothing after
// it, the whole text is the name. Longer names are cut to PSTR_MAX_LEN, so `out` needs
// PSTR_MAX_LEN + 1 bytes.
void xl_external_name_part(const char *token_text, LenString *out) {
  const char *colon = std::strchr(token_text, ':');
  const char *name = colon != nullptr && colon[1] != '\0' ? colon + 1 : token_text;
  size_t n = std::min<size_t>(std::strlen(name), PSTR_MAX_LEN);
  out[0] = static_cast<LenString>(n);
  std::memcpy(out + 1, name, n);
}
