// The page-239 functions of the current document, its sheets and names,
// and of references: linked documents, stored ranges and settings, the
// key table, defined names, sheet names and counts, the parts of a
// reference and reference text made from numbers.
#include <iterator>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/extended_dispatch.h"
#include "formula/fn_system.h"
#include "formula/function_table.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/sheets.h"
#include "sheet/sort_command.h"

namespace {

// Each id is an opcode less OP_PAGE239_BASE. The table at the end of the namespace ties it to a
// handler, and a handler shared by several ids calls id_of to choose its branch. Ids 78 to 82, 85
// and 86 have no name here and stand as plain numbers in the table.
enum : int {
  FN_LINKED_DOCUMENTS = 0,
  FN_SETTING_1 = 1,
  FN_NUMBER_FORMATS = 50,
  FN_SETTING_2 = 51,
  FN_SETTING_3 = 56,
  FN_KEY_RANGE = 77,  // to 87: the stored ranges, less 84 (a window's)
  FN_PRINT_RANGE = 83,
  FN_LAST_STORED_RANGE = 87,
  FN_NAME_BY_NUMBER = 88,
  FN_SETTING_4 = 104,
  FN_NAME_COUNT = 105,
  FN_KEY_COUNT = 106,
  FN_KEY_TABLE = 107,
  FN_NAMES = 110,
  FN_DOCUMENT_NAME = 116,
  FN_NAME_REFERENCE = 137,
  FN_USED_RANGE = 143,
  FN_REFERENCE_PART = 151,
  FN_REFERENCE_FRACTION = 152,
  FN_SHEET_CELLS = 160,
  FN_SHEET_FORMULAS = 161,
  FN_SHEET_NAMES = 170,
  FN_SHEET_COUNT = 171,
  FN_DOCUMENT_NAME_2 = 175,
  FN_SHEETS_SPANNED = 176,
  FN_FIRST_SHEET_NAME = 177,
  FN_CELL_TEXT = 178,
  FN_RANGE_TEXT = 179,
  FN_SAME_RANGE = 191,
  FN_SHEET_NAME_COUNT = 203,
  FN_SHEET_NAME_LIST = 204,
};

// sort_keys is one flat array of words, so key i lies at words 2i and 2i + 1: key 3 has its offset
// in word 6 and its value in word 7.
constexpr int kKeyWords = 2;  // a key: its offset, its value
// Rows and columns are held from 0, so 32767 is the last of each; an argument counted from 1 may
// therefore reach 32768.
constexpr int kLastIndex = 0x7fff;

int id_of(int opcode) { return opcode - OP_PAGE239_BASE; }

// The slot of each stored range, by id from 77: the key range is the sort
// range; the others follow in slot order.
constexpr int kStoredRangeSlots[] = {SORT_RANGE_SLOT, 0, 1, 3, 4, 5, -1, -1, 6, 7, 8};

// Functions without arguments that read the current document push their
// result; null when the stack cannot grow.
ValueRecord *push_for_document(ValueRecord *top, WorksheetDocument **d) {
  // The record is pushed before the document is looked at, so that a missing document has a place
  // for its error. Callers test both pointers and return v in either case: null when the push
  // failed, or the record with its error already set.
  ValueRecord *v = sysfn_push(top);
  *d = current_document;
  if (v != nullptr && *d == nullptr) sysfn_set_error(v, SYSERR_NO_DOCUMENT);
  return v;
}

// 1, 51, 56, 104: the document's four setting words.
double setting(const WorksheetDocument *d, int id) {
  switch (id) {
    case FN_SETTING_1:
      return d->model_words[0] + 1;
    case FN_SETTING_2: {
      const int word = d->model_words[1];
      // The stored word and the result number the cases differently: 0 stays 0, 1 gives 2, and
      // other values give 1.
      return word == 0 ? 0 : word == 1 ? 2 : 1;
    }
    case FN_SETTING_3:
      return d->reserved17;
    default:
      return d->layout_word;
  }
}

ValueRecord *document_word(ValueRecord *top, const uint8_t **, int opcode) {
  WorksheetDocument *d;
  ValueRecord *v = push_for_document(top, &d);
  if (v == nullptr || d == nullptr) return v;
  const int id = id_of(opcode);
  if (id == FN_NAME_COUNT) {
    sysfn_set_number(v, d->name_count);
  } else if (id == FN_KEY_COUNT) {
    sysfn_set_number(v, d->sort_key_count);
  } else if (id == FN_SHEET_COUNT) {
    sysfn_set_number(v, doc_sheet_count(d));
  } else {
    // The ids left over are 1, 51, 56 and 104. Another id routed here without a branch of its own
    // would give layout_word, the default of setting.
    sysfn_set_number(v, setting(d, id));
  }
  return v;
}

ValueRecord *linked_documents(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = sysfn_push(top);
  // Unlike the other functions without arguments, this one makes no test for a current document;
  // the list is put into v by the call itself.
  if (v != nullptr) doc_link_closure_list(v);
  return v;
}

// 50, 110, 170: lists of the document.
ValueRecord *document_list(ValueRecord *top, const uint8_t **, int opcode) {
  WorksheetDocument *d;
  ValueRecord *v = push_for_document(top, &d);
  if (v == nullptr || d == nullptr) return v;
  const int id = id_of(opcode);
  if (id == FN_NUMBER_FORMATS) {
    int32_t count = 0;
    LenString **list = format_list(&count);
    sysfn_set_text_list(v, list, count);
  } else if (id == FN_NAMES) {
    int count = 0;
    // The -1 stands where sheet_function passes a sheet's index, so this list is not asked for by
    // sheet.
    LenString **list = name_list(-1, &count);
    sysfn_set_text_list(v, list, count);
  } else {
    int32_t shape[3] = {0, 0, 0};
    LenString **list = doc_sheet_name_list(d, shape);
    // A null list goes on with the count -1, which keeps it apart from a list of length 0;
    // otherwise the length is the first word of shape.
    sysfn_set_text_list(v, list, list != nullptr ? shape[0] : -1);
  }
  return v;
}

// 77 to 87 but 84.
ValueRecord *stored_range(ValueRecord *top, const uint8_t **, int opcode) {
  WorksheetDocument *d;
  ValueRecord *v = push_for_document(top, &d);
  if (v == nullptr || d == nullptr) return v;
  const int id = id_of(opcode);
  // The id less 77 indexes the slot table: 77 gives SORT_RANGE_SLOT, 78 gives slot 0 and 85 gives
  // slot 6. Id 83 has -1 there and must take print_area before the table is read; 84 also has -1
  // and has no row among the functions.
  const SheetBounds &b =
      id == FN_PRINT_RANGE ? d->print_area : d->stored_ranges[kStoredRangeSlots[id - FN_KEY_RANGE]];
  sysfn_set_range_text(v, b.first_row, b.last_row, b.first_column, b.last_column);
  return v;
}

ValueRecord *used_range(ValueRecord *top, const uint8_t **, int) {
  WorksheetDocument *d;
  ValueRecord *v = push_for_document(top, &d);
  if (v == nullptr || d == nullptr) return v;
  // The range starts as the whole current sheet, 0 to 32767 both ways, and range_clip_to_used then
  // narrows it in place.
  RangeRef r = {0, kLastIndex, 0, kLastIndex, d, current_sheet, current_sheet};
  range_clip_to_used(d, &r);
  sysfn_set_range_text(v, r.first_row, r.last_row, r.first_column, r.last_column);
  return v;
}

// 107: the cell of each key beside the key range's first cell, and the
// key's value.
ValueRecord *key_table(ValueRecord *top, const uint8_t **, int) {
  WorksheetDocument *d;
  ValueRecord *v = push_for_document(top, &d);
  if (v == nullptr || d == nullptr) return v;
  const SheetBounds &keys = d->stored_ranges[SORT_RANGE_SLOT];
  if (!sysfn_make_array(v, d->sort_key_count, 2)) return v;
  for (int i = 0; i < d->sort_key_count; i++) {
    const int offset = d->sort_keys[kKeyWords * i];
    // The key's offset runs along one axis only: down the rows when sort_orientation is 0,
    // otherwise across the columns. With the key range starting at row 4, column 2, an offset of 3
    // gives row 7, column 2 in the first case and row 4, column 5 in the second.
    const int row = keys.first_row + (d->sort_orientation == 0 ? offset : 0);
    const int column = keys.first_column + (d->sort_orientation == 0 ? 0 : offset);
    LenString text[REF_TEXT_SIZE];
    cell_ref_text(text, REF_TEXT_NO_SHEET, row, column, 0, REF_TEXT_DOCUMENT_STYLE);
    // Column 0 takes the cell's text and column 1 the key's value. The first store that fails ends
    // the loop, and the value is not tried after its text has failed.
    if (!sysfn_array_text(v, i, 0, text) ||
        !sysfn_array_number(v, i, 1, d->sort_keys[kKeyWords * i + 1])) {
      break;
    }
  }
  return v;
}

// 88: the name of defined name n (1-based); an empty slot is the empty
// text.
ValueRecord *name_by_number(ValueRecord *top, const uint8_t **, int) {
  if (!val_fetch_ints(top, 1)) return top;
  WorksheetDocument *d = current_document;
  if (d == nullptr) {
    sysfn_set_error(top, SYSERR_NO_DOCUMENT);
  } else if (vm_int_args[0] < 1 || vm_int_args[0] > d->name_count) {
    sysfn_set_error(top, SYSERR_OUT_OF_RANGE);
  } else {
    // Number n reads slot n - 1. Empty slots count in name_count too, so the numbers are slot
    // numbers and may have gaps between the names in use.
    const NameRecord *record = d->names[vm_int_args[0] - 1];
    sysfn_set_text(top, record != nullptr ? name_record_text(record) : nullptr);
  }
  return top;
}

// 137: the reference of the defined name the text names.
ValueRecord *name_reference(ValueRecord *top, const uint8_t **, int) {
  if (!val_fetch_strings(top, 1)) return top;
  if (current_document == nullptr) {
    sysfn_set_error(top, SYSERR_NO_DOCUMENT);
    return top;
  }
  // The name is copied out first because the argument's value is released below, before the search
  // uses the name.
  LenString name[PSTR_MAX_LEN + 1];
  pstr_copy_n(name, vm_text_args[0], PSTR_MAX_LEN);
  vm_release_value(top);
  val_clear(top);
  SysfnBracket bracket;
  sysfn_bracket_begin(&bracket, top);
  const int found = name_find(name, current_document);
  // The record to fill is the one sysfn_bracket_end gives back; top is not used again after the
  // search.
  ValueRecord *v = sysfn_bracket_end(&bracket);
  if (found < 0) {
    sysfn_set_error(v, SYSERR_NO_NAME);
  } else {
    // A successful search leaves its range in the shared name_range, so it is read here before
    // another name is resolved.
    val_set_reference(v, &name_range.range);
  }
  return v;
}

// 116, 175: the name of the reference's document; the empty text for a
// closed one.
ValueRecord *document_name(ValueRecord *top, const uint8_t **, int) {
  RangeRef r;
  // The argument is passed by address because the call may change which record is top. When it
  // fails, that record already holds the error and is returned as it is.
  if (!sysfn_reference_argument(&top, &r, false)) return top;
  sysfn_set_text(top, r.document != nullptr ? doc_name(r.document) : nullptr);
  return top;
}

// 176, 177: the sheets a reference spans; its first sheet's name.
ValueRecord *reference_sheets(ValueRecord *top, const uint8_t **, int opcode) {
  RangeRef r;
  if (!sysfn_reference_argument(&top, &r, false)) return top;
  if (r.document == nullptr) {
    sysfn_set_error(top, SYSERR_NO_DOCUMENT);
  } else if (id_of(opcode) == FN_SHEETS_SPANNED) {
    // The distance is taken between the sheets' positions, not between their numbers in the
    // reference. The last sheet may stand before the first, so the sign is dropped: positions 4
    // and 2 give 2, and with both ends counted, 3.
    const int span =
        sheet_position(r.document, r.last_sheet) - sheet_position(r.document, r.first_sheet);
    sysfn_set_number(top, (span < 0 ? -span : span) + 1);
  } else {
    sysfn_set_text(top, sheet_name(r.document, r.first_sheet));
  }
  return top;
}

// 152: the four position bytes of a cell-position reference as start
// column, start row, end column and end row, each pair in the order of
// its cells; other references have 0, 0, 255, 255.
void position_bytes(const ValueRecord *v, uint8_t bytes[4]) {
  if (v->tag != VAL_LOCAL_REFERENCE) {
    bytes[0] = bytes[1] = 0;
    bytes[2] = bytes[3] = 255;
    return;
  }
  uint8_t made[4];  // first and last column, first and last row
  val_position_bytes(v, made);
  // The cells decide the order of each pair, because the made bytes alone do not say which cell
  // they belong to.
  const int ends[2][2] = {{v->ref.first_col, v->ref.last_col}, {v->ref.first_row, v->ref.last_row}};
  for (int pair = 0; pair < 2; pair++) {
    uint8_t start = made[2 * pair];
    uint8_t end = made[2 * pair + 1];
    // The bytes change places when the start cell lies after the end cell; within one cell the
    // smaller byte comes first. Columns 5 and 3 with bytes 10 and 200 give start 200 and end 10,
    // while one column with bytes 200 and 10 gives start 10 and end 200.
    if (ends[pair][0] > ends[pair][1] || (ends[pair][0] == ends[pair][1] && start > end)) {
      const uint8_t t = start;
      start = end;
      end = t;
    }
    // Columns (pair 0) fill bytes 0 and 2, rows (pair 1) bytes 1 and 3, which is the order
    // selectors 1 to 4 expect.
    bytes[pair] = start;
    bytes[pair + 2] = end;
  }
}

// Selectors 1 to 4 give first column, first row, last column and last row, counted from 1. Only
// the names, 0, 5 and 6, need the document, so the positions can still be had when r.document is
// null.
void reference_part(ValueRecord *v, const RangeRef &r, int selector) {
  switch (selector) {
    case 0:
    case 5:
    case 6:
      if (r.document == nullptr) return sysfn_set_error(v, SYSERR_NO_DOCUMENT);
      return sysfn_set_text(v, selector == 0   ? doc_name(r.document)
                               : selector == 5 ? sheet_name(r.document, r.first_sheet)
                                               : sheet_name(r.document, r.last_sheet));
    case 1:
      return sysfn_set_number(v, r.first_column + 1);
    case 2:
      return sysfn_set_number(v, r.first_row + 1);
    case 3:
      return sysfn_set_number(v, r.last_column + 1);
    case 4:
      return sysfn_set_number(v, r.last_row + 1);
    default:
      return sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  }
}

// 151, 152: a reference and a selector.
ValueRecord *reference_part_function(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = top - 1;
  // The tag is noted before the fetch, which may overwrite the record. Afterwards it tells a
  // selector that was already an error, whose code is passed on, from one that would not convert,
  // which gives SYSERR_OUT_OF_RANGE.
  const bool selector_error = top->tag == VAL_ERROR;
  if (!val_fetch_int16s(top, 1)) {
    // The code is read before the pop, since the selector's record is given up there.
    const int code = selector_error ? top->error : int{SYSERR_OUT_OF_RANGE};
    vm_pop_values(top, 1, 1);
    sysfn_set_error(first, code);
    return first;
  }
  const int selector = vm_int16_args[0];
  vm_pop_values(top, 1, 1);
  uint8_t bytes[4];
  // The bytes must be taken before sysfn_reference_argument, which gets the record's address and
  // may change it, while position_bytes depends on its original tag. They are made for 151 as
  // well, which does not use them.
  position_bytes(first, bytes);
  RangeRef r;
  if (!sysfn_reference_argument(&first, &r, false)) return first;
  if (id_of(opcode) == FN_REFERENCE_PART) {
    reference_part(first, r, selector);
  } else if (selector >= 1 && selector <= 4) {
    sysfn_set_number(first, bytes[selector - 1]);
  } else {
    sysfn_set_error(first, SYSERR_BAD_SELECTOR);
  }
  return first;
}

// 160, 161, 203, 204: a sheet argument.
int names_on_sheet(WorksheetDocument *d, int sheet) {
  int count = 0;
  for (int i = 0; i < d->name_count; i++) {
    // Each name_resolve_range that succeeds leaves its result in the shared name_range, and r
    // refers straight to it, so the test has to finish before the next name is resolved. Empty
    // slots and names that give no range are passed over.
    if (d->names[i] == nullptr || name_resolve_range(d, i) < 0) continue;
    const RangeRef &r = name_range.range;
    // A name counts only when its range lies wholly on this sheet of this document; one that spans
    // this sheet and another is left out.
    if (r.document == d && r.first_sheet == sheet && r.last_sheet == sheet) count++;
  }
  return count;
}

ValueRecord *sheet_function(ValueRecord *top, const uint8_t **, int opcode) {
  const int sheet = sysfn_sheet_argument(top);
  // A negative sheet means the argument was refused, and top is returned as the call left it.
  // Otherwise the number is used directly as an index into sheet_index.
  if (sheet < 0) return top;
  WorksheetDocument *d = current_document;
  switch (id_of(opcode)) {
    case FN_SHEET_CELLS:
      sysfn_set_number(top, d->sheet_index[sheet].cell_count);
      return top;
    case FN_SHEET_FORMULAS:
      sysfn_set_number(top, d->sheet_index[sheet].formula_cell_count);
      return top;
    case FN_SHEET_NAME_COUNT: {
      // The sheet is already held as a number, so the argument can go before the names are
      // resolved. The result is set on the record sysfn_bracket_end returns, not on the old top.
      vm_release_value(top);
      SysfnBracket bracket;
      sysfn_bracket_begin(&bracket, top);
      const int count = names_on_sheet(d, sheet);
      top = sysfn_bracket_end(&bracket);
      sysfn_set_number(top, count);
      return top;
    }
    default: {
      int count = 0;
      LenString **list = name_list(sheet, &count);
      sysfn_set_text_list(top, list, count);
      return top;
    }
  }
}

// One corner of 178 and 179: the sheet, column and row arguments at
// `first`. The sheet's position (-1 none) and name (null none) are made;
// 0 for an error code.
struct Corner {
  int position;
  const LenString *name;
  int row;
  int column;
  // `name` points into this array when the sheet was given as text, so a Corner has to be filled
  // and used in place: a copy of the struct would still point into the first one.
  LenString name_copy[SHEET_NAME_MAX + 2];
};

// The records are sheet, column and row in that order. Column and row are read first, so their
// error is reported ahead of one in the sheet argument.
int read_corner(ValueRecord *first, Corner *c) {
  if (!val_fetch_ints(first + 1, 2)) return first[1].error;
  if (vm_int_args[0] < 1 || vm_int_args[0] > kLastIndex + 1 || vm_int_args[1] < 1 ||
      vm_int_args[1] > kLastIndex + 1) {
    return SYSERR_OUT_OF_RANGE;
  }
  // Both numbers are stored at once because the sheet's number is fetched into the same
  // vm_int_args below. An argument of 32768 becomes 32767, the last index.
  c->column = vm_int_args[0] - 1;
  c->row = vm_int_args[1] - 1;
  c->position = -1;
  c->name = nullptr;
  ValueRecord *sheet = first;
  if (sheet->tag == VAL_ERROR) return sheet->error;
  // An empty sheet argument leaves position -1 and name null, but still needs a current document.
  if (sheet->tag == VAL_EMPTY) return current_document == nullptr ? SYSERR_NO_DOCUMENT : 0;
  if (sheet->tag == VAL_HEAP_TEXT || sheet->tag == VAL_OWNED_TEXT) {
    const LenString *name = val_text(sheet);
    // Only the length, held in the name's first byte, is tested; the name is not looked up among
    // the document's sheets.
    if (name == nullptr || name[0] > SHEET_NAME_MAX) return SYSERR_OUT_OF_RANGE;
    // The corner keeps its own copy, so it does not lean on the stack's text while range_text
    // reads the other corner.
    pstr_copy_n(c->name_copy, name, SHEET_NAME_MAX);
    c->name = c->name_copy;
    return 0;
  }
  if (!val_fetch_ints(sheet, 1)) return sheet->error;
  // Numbers outside 1 to 32767 are out of range, while one in range but past the last sheet is a
  // bad selector. With three sheets, 0 gives SYSERR_OUT_OF_RANGE and 4 gives SYSERR_BAD_SELECTOR.
  if (vm_int_args[0] < 1 || vm_int_args[0] > kLastIndex) return SYSERR_OUT_OF_RANGE;
  if (current_document == nullptr || vm_int_args[0] > doc_sheet_count(current_document)) {
    return SYSERR_BAD_SELECTOR;
  }
  c->position = vm_int_args[0] - 1;
  return 0;
}

ValueRecord *cell_text(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = top - 2;
  Corner c;
  const int code = read_corner(first, &c);
  LenString text[REF_TEXT_SIZE];
  if (code == 0) {
    // The text is written only when the corner was read without error. The flag goes with a sheet
    // given by name; otherwise the position, or -1, speaks for the sheet.
    ref_to_text(text, c.name, c.position, c.row, c.column,
                c.name != nullptr ? REF_FIRST_SHEET_NAMED : 0, REF_TEXT_DOCUMENT_STYLE);
  }
  // The code and the text are both in locals by now, so the arguments can be dropped down to the
  // first, which takes the result.
  vm_pop_values(top, 2, 1);
  if (code != 0) {
    sysfn_set_error(first, code);
  } else {
    sysfn_set_text(first, text);
  }
  return first;
}

// The six arguments are two corners of three, the first at top - 5 and the second at top - 2.
// Unlike cell_text, this function has a byte after its opcode, and the cursor must step over it or
// the next instruction would be read from the wrong place.
ValueRecord *range_text(ValueRecord *top, const uint8_t **cursor, int) {
  (*cursor)++;  // the count byte: always 6
  ValueRecord *first = top - 5;
  Corner corners[2];
  int code = read_corner(first + 3, &corners[1]);
  const int first_code = read_corner(first, &corners[0]);
  // Both corners are read whatever happens, the second one first, but when both fail the first
  // corner's error is the one reported.
  if (first_code != 0) code = first_code;
  LenString text[REF_TEXT_SIZE];
  if (code == 0) {
    const Corner &a = corners[0];
    const Corner &b = corners[1];
    range_ref_text_named(text, a.name, b.name, a.position, b.position, a.row, b.row, a.column,
                         b.column, 0, REF_TEXT_DOCUMENT_STYLE);
  }
  vm_pop_values(top, 5, 1);
  if (code != 0) {
    sysfn_set_error(first, code);
  } else {
    sysfn_set_text(first, text);
  }
  return first;
}

// 191: 1 when both arguments give one range. The second is read and let
// go first, so that a name the first runs has the stack above it.
ValueRecord *same_range(ValueRecord *top, const uint8_t **, int) {
  RangeRef a;
  RangeRef b;
  // The place of the first argument is kept as an index because reading the second may run a
  // name's code and move the stack, which would leave a pointer stale.
  const uint32_t first_index = vstack_index(top - 1);
  ValueRecord *second = top;
  // The second's error code is saved before its record is popped, and reported only after the
  // first argument has been read.
  const int second_code = sysfn_reference_argument(&second, &b, true) ? 0 : second->error;
  vm_pop_values(second, 1, 1);
  ValueRecord *first = vstack_at(first_index);
  // An error in the first argument returns here, so it wins over one in the second.
  if (!sysfn_reference_argument(&first, &a, true)) return first;
  if (second_code != 0) {
    sysfn_set_error(first, second_code);
    return first;
  }
  // Equal cells are not enough: the document and both sheets must match too, so A1 on two
  // different sheets gives 0.
  const bool same = a.document == b.document && a.first_sheet == b.first_sheet &&
                    a.last_sheet == b.last_sheet && a.first_row == b.first_row &&
                    a.last_row == b.last_row && a.first_column == b.first_column &&
                    a.last_column == b.last_column;
  sysfn_set_number(first, same);
  return first;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

// Every id handled above needs its row here. A new row that shares a handler also needs a branch
// there, since document_word, document_list and sheet_function send ids they do not name to their
// last branch.
const FunctionEntry rows[] = {
    {row(FN_LINKED_DOCUMENTS), linked_documents},
    {row(FN_SETTING_1), document_word},
    {row(FN_NUMBER_FORMATS), document_list},
    {row(FN_SETTING_2), document_word},
    {row(FN_SETTING_3), document_word},
    {row(77), stored_range},
    {row(78), stored_range},
    {row(79), stored_range},
    {row(80), stored_range},
    {row(81), stored_range},
    {row(82), stored_range},
    {row(FN_PRINT_RANGE), stored_range},
    {row(85), stored_range},
    {row(86), stored_range},
    {row(FN_LAST_STORED_RANGE), stored_range},
    {row(FN_NAME_BY_NUMBER), name_by_number},
    {row(FN_SETTING_4), document_word},
    {row(FN_NAME_COUNT), document_word},
    {row(FN_KEY_COUNT), document_word},
    {row(FN_KEY_TABLE), key_table},
    {row(FN_NAMES), document_list},
    {row(FN_DOCUMENT_NAME), document_name},
    {row(FN_NAME_REFERENCE), name_reference},
    {row(FN_USED_RANGE), used_range},
    {row(FN_REFERENCE_PART), reference_part_function},
    {row(FN_REFERENCE_FRACTION), reference_part_function},
    {row(FN_SHEET_CELLS), sheet_function},
    {row(FN_SHEET_FORMULAS), sheet_function},
    {row(FN_SHEET_NAMES), document_list},
    {row(FN_SHEET_COUNT), document_word},
    {row(FN_DOCUMENT_NAME_2), document_name},
    {row(FN_SHEETS_SPANNED), reference_sheets},
    {row(FN_FIRST_SHEET_NAME), reference_sheets},
    {row(FN_CELL_TEXT), cell_text},
    {row(FN_RANGE_TEXT), range_text},
    {row(FN_SAME_RANGE), same_range},
    {row(FN_SHEET_NAME_COUNT), sheet_function},
    {row(FN_SHEET_NAME_LIST), sheet_function},
};

}  // namespace

// The length is taken from the array itself, so a row added or removed needs no count changed
// here.
const FunctionList document_function_list = {rows, std::size(rows)};
