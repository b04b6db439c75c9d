/*
 * Runs one function of page 254 or 241 against the value stack. dispatch_function reads the id,
 * turns away those it cannot run, then tries the reference loaders, the functions that rework the
 * top entry, those that push a new one, and last the chart, selection and document modules. The
 * helpers before it turn a single ValueRecord into its result in place. The cursor is shared with
 * the caller, so a function has to read its operands even when its result is an error.
 */
#include "formula/pages.h"

#include <cctype>

#include "formula/arg_fetch.h"
#include "formula/array_ops.h"
#include "formula/bytecode.h"
#include "formula/chart_query_page.h"
#include "formula/interpreter.h"
#include "formula/pages_impl.h"
#include "formula/ref_operands.h"
#include "formula/sheet_ref_decode.h"
#include "formula/standins.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/value.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

namespace {

enum : int16_t {
  PAGE_ERR_NOT_A_REFERENCE = 23,
  PAGE_ERR_97 = 97,
};

// A test's argument it does not otherwise use is coerced, so that a text
// or reference is released.
void release_argument(ValueRecord *v) {
  // The coercion can change the tag, so callers read what they need from v before calling this.
  if (v->tag != VAL_NUMBER && v->tag != VAL_ERROR && v->tag != VAL_EMPTY) val_fetch_numbers(v, 1);
}

// 162: a letter first, then letters, digits, blanks and "_".
bool is_valid_name(const LenString *text) {
  // text[0] is the length and the characters sit at 1 to text[0], so the loop includes its upper
  // bound. "A_1" passes, "1A" fails on its first character, and an empty text fails before text[1]
  // is read.
  if (text == nullptr || text[0] == 0 || !std::isalpha(text[1])) return false;
  for (int i = 2; i <= text[0]; i++) {
    int c = text[i];
    if (!std::isalnum(c) && c != ' ' && c != '_') return false;
  }
  return true;
}

// 39: a reference whose document is open and whose sheets exist.
bool reference_sheets_exist(const ValueRecord *v) {
  // A VAL_LOCAL_REFERENCE gives false here, although reference_corner accepts one.
  if (v->tag != VAL_REFERENCE) return false;
  RangeRef r;
  val_reference_range(v, &r);
  // The null test comes first so that sheet_position is not asked about a null document. The two
  // end sheets are looked up, not those between them.
  return r.document != nullptr && sheet_position(r.document, r.first_sheet) >= 0 &&
         sheet_position(r.document, r.last_sheet) >= 0;
}

// The type and error tests: one argument replaced by the result.
void type_test(ValueRecord *v, int id) {
  switch (id) {
    case PAGE254_ERROR_CODE: {
      // Read before the release. A value that is no error gives 0, just as error 0 does;
      // PAGE254_IS_ERROR_0 tells the two apart.
      int code = v->tag == VAL_ERROR ? v->error : 0;
      release_argument(v);
      page_set_number(v, code);
      return;
    }
    case PAGE254_IS_REFERENCE: {
      bool exists = reference_sheets_exist(v);
      release_argument(v);
      page_set_number(v, exists);
      return;
    }
    case PAGE254_IS_NAME: {
      // The text is examined before page_set_number releases it, so no release_argument is needed
      // here.
      bool valid =
          (v->tag == VAL_HEAP_TEXT || v->tag == VAL_OWNED_TEXT) && is_valid_name(val_text(v));
      page_set_number(v, valid);
      return;
    }
    case PAGE254_IS_ARRAY: {
      bool array = v->tag == VAL_ARRAY;
      page_set_number(v, array);
      return;
    }
    case PAGE254_IS_DATUM:
    case PAGE254_DATUM_TYPE:
    case PAGE254_DATUM_DOCUMENT: {
      bool datum = v->tag == VAL_DATUM;
      if (id == PAGE254_IS_DATUM) {
        release_argument(v);
        page_set_number(v, datum);
      } else if (datum && id == PAGE254_DATUM_TYPE) {
        Datum d;
        // d is filled before page_set_number releases the value it is read from.
        datum_from_value(v, &d);
        page_set_number(v, d.type);
      } else if (datum) {
        page_datum_document(v);
      } else {
        // Without a datum there is no type or document to give, so both ids end in error 97.
        release_argument(v);
        vm_release_value(v);
        val_set_error(v, PAGE_ERR_97);
      }
      return;
    }
    case PAGE254_ZERO:
      release_argument(v);
      page_set_number(v, 0);
      return;
    case PAGE254_IS_ERROR_0: {
      bool zero = v->tag == VAL_ERROR && v->error == 0;
      release_argument(v);
      page_set_number(v, zero);
      return;
    }
    case PAGE254_IS_EMPTY: {
      bool empty = v->tag == VAL_EMPTY;
      page_set_number(v, empty);
      return;
    }
    default:  // PAGE254_PERCENT: no command counts percent arguments yet.
      // A fetched 50 becomes 0.5. When the fetch fails, v stays as val_fetch_numbers left it.
      if (val_fetch_numbers(v, 1)) {
        v->flags = 0;
        val_set_real(v, vm_num_args[0] / 100);
      }
      return;
  }
}

// 146, 147: the first column or row of a reference, from 1.
void reference_corner(ValueRecord *v, int id) {
  if (v->tag != VAL_REFERENCE && v->tag != VAL_LOCAL_REFERENCE) {
    release_argument(v);
    vm_release_value(v);
    val_set_error(v, PAGE_ERR_NOT_A_REFERENCE);
    return;
  }
  RangeRef r;
  val_reference_range(v, &r);
  // Rows and columns are stored from 0, so a first_column of 2 gives 3.
  page_set_number(v, (id == PAGE254_REF_COLUMN ? r.first_column : r.first_row) + 1);
}

// 181 to 184 and 190 to 193: the value of a cell on a sheet the operand
// names.
void sheet_cell_value(ValueRecord *result, const uint8_t **cursor, int id) {
  WorksheetDocument *document = current_document;
  // The offset from the group's first id, 0 to 3, tells vm_read_cell_operand which form to read:
  // 183 and 192 both give 2. For a link id the value set here is replaced below.
  int absolute = id - PAGE254_SHEET_CELL;
  if (id >= PAGE254_LINK_SHEET_CELL) {
    document = vm_link_document(*(*cursor)++);
    absolute = id - PAGE254_LINK_SHEET_CELL;
  }
  int sheet, row, column;
  // The operands come in the order link byte, sheet, cell. All are read before an error is chosen,
  // so a missing document or sheet still leaves the cursor past the instruction.
  formula_read_sheet_ref(document, cursor, &sheet, current_sheet, 0);
  vm_read_cell_operand(cursor, absolute, &row, &column);
  if (document == nullptr) {
    val_set_error(result, REFERR_NO_DOCUMENT);
  } else if (sheet < 0) {
    val_set_error(result, REFERR_NO_SHEET);
  } else {
    vm_push_cell_value(result, document, sheet, row, column);
  }
}

// 199: the name of the current sheet.
void current_sheet_name(ValueRecord *result) {
  const LenString *name =
      current_document != nullptr ? sheet_name(current_document, current_sheet) : nullptr;
  // Having no current document and finding no name for the sheet end in the same error.
  if (name == nullptr) {
    val_set_error(result, REFERR_NO_DOCUMENT);
  } else {
    val_set_string(result, name);
  }
}

// Pops the arguments of extended opcode `function` and leaves error 35.
ValueRecord *unavailable(ValueRecord *top, int function, const uint8_t **cursor) {
  ValueRecord *result = vm_unsupported_function(top, function, cursor);
  // The error left by vm_unsupported_function is replaced; a null result, from a stack that could
  // not grow, is passed on untouched.
  if (result != nullptr) val_set_not_built(result);
  return result;
}

}  // namespace

ValueRecord *dispatch_function(ValueRecord *top, const uint8_t **cursor) {
  // Kept because bytecode_instruction_size measures a whole instruction from its page byte, while
  // the cursor already stands past it.
  const uint8_t *page_byte = *cursor - 1;
  int id = *(*cursor)++;
  int op = OP_PAGE254_BASE + id;
  if (id > PAGE254_LAST || id == PAGE254_UNAVAILABLE) {
    return unavailable(top, op, cursor);
  }
  // Reference operands.
  RefOperandLoader loader = vm_reference_loader(op);
  if (loader != nullptr) {
    ValueRecord *result = vstack_push(top);
    if (result == nullptr) return nullptr;
    // vm_sp takes in the new entry before the loader runs, so code reached from the loader that
    // looks at vm_sp counts the entry as in use.
    vm_sp = result;
    return loader(result, cursor, op);
  }
  switch (id) {
    case PAGE254_ERROR_CODE:
    case PAGE254_IS_REFERENCE:
    case PAGE254_IS_NAME:
    case PAGE254_IS_ARRAY:
    case PAGE254_IS_DATUM:
    case PAGE254_DATUM_TYPE:
    case PAGE254_DATUM_DOCUMENT:
    case PAGE254_ZERO:
    case PAGE254_IS_ERROR_0:
    case PAGE254_IS_EMPTY:
    case PAGE254_PERCENT:
      type_test(top, id);
      return top;
    case PAGE254_REF_COLUMN:
    case PAGE254_REF_ROW:
      reference_corner(top, id);
      return top;
    case PAGE254_SUBSCRIPT_ALL:
    case PAGE254_SUBSCRIPT_RANGE:
      // Markers of the subscript compiler: their operands only.
      *cursor = page_byte + bytecode_instruction_size(page_byte);
      return top;
    case PAGE254_ARRAY_NEW:
      return vm_make_array_from_extents(top, cursor);
    case PAGE254_ARRAY_STORE:
      return vm_array_store(top, cursor);
    case PAGE254_ARRAY_LOAD:
      return vm_array_fetch(top, cursor);
    case PAGE254_ARRAY_DIMS:
      return vm_array_dims(top, cursor);
    case PAGE254_ARRAY_SIZE:
      return vm_array_size(top, cursor);
    case PAGE254_ERROR_97: {
      // The operand byte tells whether an argument is on the stack: with 0 the error needs a new
      // entry, otherwise it replaces the top one.
      int count = *(*cursor)++;
      if (count != 0) {
        val_fetch_strings(top, 1);
        vm_release_value(top);
        val_set_error(top, PAGE_ERR_97);
        return top;
      }
      ValueRecord *result = vstack_push(top);
      if (result != nullptr) val_set_error(result, PAGE_ERR_97);
      return result;
    }
    default:
      break;
  }
  // Functions without arguments push their result.
  ValueRecord *result;
  switch (id) {
    case PAGE254_CONSTANT_8:
      // Only number is written, so this relies on vstack_push giving an entry already tagged as a
      // number.
      if ((result = vstack_push(top)) != nullptr) result->number = 8;
      return result;
    case PAGE254_MISSING:
      if ((result = vstack_push(top)) != nullptr) result->tag = VAL_EMPTY;
      return result;
    case PAGE254_SHEET_NAME:
      if ((result = vstack_push(top)) != nullptr) current_sheet_name(result);
      return result;
    default:
      break;
  }
  if ((id >= PAGE254_SHEET_CELL && id < PAGE254_SHEET_CELL + 4) ||
      (id >= PAGE254_LINK_SHEET_CELL && id < PAGE254_LINK_SHEET_CELL + 4)) {
    if ((result = vstack_push(top)) != nullptr) sheet_cell_value(result, cursor, id);
    return result;
  }
  if (chart_query_id(id)) return chart_vm_selected_chart_function(id, top);
  // The first module that accepts the id ends the search. It may have set top to null, which is
  // then returned as the stack failure.
  if (page_selection_function(&top, id) || page_document_function(&top, id)) return top;
  // Fields of documents and the application that no build provides.
  return vm_unsupported_function(top, op, cursor);
}

ValueRecord *(*db_function_hook)(ValueRecord *top, const uint8_t **cursor) = nullptr;

ValueRecord *dispatch_db_function(ValueRecord *top, const uint8_t **cursor) {
  // The id is only peeked at, so the hook finds the cursor still on it and reads it itself. Id 19
  // can go to the hook, 20 cannot.
  if (db_function_hook != nullptr && **cursor < PAGE241_DATABASE_IDS) {
    return db_function_hook(top, cursor);
  }
  int id = *(*cursor)++;
  return unavailable(top, OP_PAGE241_BASE + id, cursor);
}
