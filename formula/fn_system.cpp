/*
 * Builds results and reads arguments for the system-information functions, working directly on
 * value-stack slots. The setters release what a slot holds before writing, and the array builders
 * turn a failed store into error 21 in the same slot. Reading a reference can run code that moves
 * the stack, so that call sits between the bracket functions and the slot pointer is taken afresh
 * afterwards. The argument readers leave an error in the slot when they fail, so a caller can
 * return it as the result.
 */
#include "formula/fn_system.h"

#include "formula/arg_fetch.h"
#include "formula/pages_impl.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/reference_text.h"
#include "sheet/sheets.h"

ValueRecord *sysfn_push(ValueRecord *top) {
  ValueRecord *v = vstack_push(top);
  if (v != nullptr) val_clear(v);
  return v;
}

// The page functions' setters serve here too.
void sysfn_set_number(ValueRecord *v, double x) { page_set_number(v, x); }

void sysfn_set_error(ValueRecord *v, int code) { page_set_error(v, code); }

// The old value goes before `text` is read, so `text` must not be storage that `v` itself owns.
void sysfn_set_text(ValueRecord *v, const LenString *text) {
  vm_release_value(v);
  val_clear(v);
  val_set_string(v, text);
}

int sysfn_make_array(ValueRecord *v, int rows, int columns) {
  vm_release_value(v);
  val_clear(v);
  const uint16_t extents[2] = {static_cast<uint16_t>(rows), static_cast<uint16_t>(columns)};
  // The row test reads the int, not the narrowed extent: 65537 rows would narrow to 1 and pass.
  // Zero columns selects one dimension, so the second extent then goes unused.
  if (rows > ARRAY_MAX_EXTENT || !val_make_array(v, columns > 0 ? 2 : 1, extents)) {
    val_set_error(v, SYSERR_NO_MEMORY);
    return 0;
  }
  return 1;
}

namespace {

// An element store that failed: the array goes, error 21 stays.
int store_failed(ValueRecord *v) {
  val_clear(v);
  val_set_error(v, SYSERR_NO_MEMORY);
  return 0;
}

}  // namespace

int sysfn_array_number(ValueRecord *v, int row, int column, double x) {
  const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
  return val_array_set_number(v, subs, &x) ? 1 : store_failed(v);
}

int sysfn_array_text(ValueRecord *v, int row, int column, const LenString *text) {
  const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
  return val_array_set_string(v, subs, text) ? 1 : store_failed(v);
}

void sysfn_set_text_list(ValueRecord *v, LenString **list, int32_t count) {
  if (count < 0) return sysfn_set_error(v, SYSERR_NO_MEMORY);
  bool stored = sysfn_make_array(v, count, 0) != 0;
  // The loop runs on after a failed store because each text must still be freed; `stored` stops
  // further stores, as `v` is then an error and no longer an array.
  for (int32_t i = 0; i < count; i++) {
    if (stored) stored = sysfn_array_text(v, i, 0, list[i]) != 0;
    mem_free_and_null(&list[i]);
  }
  mem_free_and_null(&list);
}

void sysfn_bracket_begin(SysfnBracket *bracket, ValueRecord *slot) {
  // Positions are kept as indices because a pointer would dangle if the stack moved.
  bracket->slot = vstack_index(slot);
  bracket->saved_top = vstack_index(vm_sp);
  bracket->saved_code = vm_pc;
  vm_sp = slot;
}

ValueRecord *sysfn_bracket_end(const SysfnBracket *bracket) {
  vm_sp = vstack_at(bracket->saved_top);
  vm_pc = bracket->saved_code;
  return vstack_at(bracket->slot);
}

int sysfn_reference_argument(ValueRecord **v, RangeRef *range, bool text_error) {
  const bool text = (*v)->tag == VAL_HEAP_TEXT || (*v)->tag == VAL_OWNED_TEXT;
  // Copied before the conversion overwrites the slot; afterwards this is the only record of the
  // text's heap room.
  ValueRecord parsed_text = **v;
  SysfnBracket bracket;
  sysfn_bracket_begin(&bracket, *v);
  const int made = val_to_reference(*v);
  *v = sysfn_bracket_end(&bracket);
  if (made) {
    // The text parsed gives its room in the string heap back.
    if (parsed_text.tag == VAL_HEAP_TEXT) vm_release_value(&parsed_text);
    val_reference_range(*v, range);
    range_normalize_sheets(range, nullptr);
    return 1;
  }
  if ((*v)->tag == VAL_ERROR) return 0;
  if (text) {
    sysfn_set_error(*v, text_error ? SYSERR_BAD_REFERENCE : SYSERR_NOT_REFERENCE);
    return 0;
  }
  // A successful fetch means a plain number, which is no reference; a failed one leaves the slot
  // as the fetch left it.
  if (val_fetch_numbers(*v, 1)) {
    sysfn_set_error(*v, current_document == nullptr ? SYSERR_NO_DOCUMENT : SYSERR_NOT_REFERENCE);
  }
  return 0;
}

int sysfn_sheet_argument(ValueRecord *v) {
  WorksheetDocument *d = current_document;
  int sheet = -1;
  if (v->tag == VAL_ERROR) return -1;
  if (d == nullptr) {
    sysfn_set_error(v, SYSERR_NO_DOCUMENT);
    return -1;
  }
  if (v->tag == VAL_EMPTY) {
    sheet = current_sheet;
  } else if (v->tag == VAL_HEAP_TEXT || v->tag == VAL_OWNED_TEXT) {
    const LenString *name = val_text(v);
    sheet = name != nullptr ? sheet_find_by_name(d, name) : -1;
  } else if (val_fetch_numbers(v, 1)) {
    const double n = vm_num_args[0];
    // The range is checked on the double before truncation: with 3 sheets, 2.7 gives index 1,
    // while 3.5 is refused and ends as error 12.
    if (n >= 1 && n <= doc_sheet_count(d)) sheet = sheet_at_position(d, static_cast<int>(n) - 1);
  } else {
    return -1;
  }
  if (sheet < 0) sysfn_set_error(v, SYSERR_OUT_OF_RANGE);
  return sheet;
}

void sysfn_set_range_text(ValueRecord *v, int first_row, int last_row, int first_column,
                          int last_column) {
  if (first_row == BOUNDS_UNSET) first_row = last_row = first_column = last_column = 0;
  LenString text[REF_TEXT_SIZE];
  range_ref_text(text, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, first_row, last_row, first_column,
                 last_column, 0, REF_TEXT_DOCUMENT_STYLE);
  sysfn_set_text(v, text);
}
