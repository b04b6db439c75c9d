// Base worksheet functions: the shared helpers, type tests, mathematical
// functions, choice, positions and references, colours, and the rows that
// tie every handler of the module to its opcode.
#include "formula/fn_base.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "data/opcodes.h"
#include "formula/arg_fetch.h"
#include "formula/array_ops.h"
#include "formula/control_hooks.h"
#include "formula/fn_base_impl.h"
#include "formula/function_table.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "formula/vm_math.h"
#include "foundation/errors.h"
#include "foundation/stream.h"
#include "graphics/colour_settings.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"

// Shared helpers

int fn_is_empty(const ValueRecord *v) {
  return v->tag == VAL_EMPTY || (v->tag == VAL_NUMBER && (v->flags & VAL_FLAG_BLANK) != 0);
}

int fn_is_text(const ValueRecord *v) { return v->tag == VAL_HEAP_TEXT || v->tag == VAL_OWNED_TEXT; }

void fn_set_truth(ValueRecord *v, int truth) {
  vm_release_value(v);
  val_set_real(v, truth ? 1 : 0);
  // Clears the blank flag as well, so that a false result, the number 0, is not taken for an empty
  // cell by fn_is_empty.
  v->flags = 0;
}

void fn_set_text(ValueRecord *v, const LenString *text) {
  vm_release_value(v);
  val_set_string(v, text);
}

void fn_set_error(ValueRecord *v, int code) {
  vm_release_value(v);
  val_set_error(v, code);
}

// The code is read before `v` is released, so `from` may even be the same entry as `v`.
void fn_take_error(ValueRecord *v, const ValueRecord *from) { fn_set_error(v, from->error); }

int fn_fetch_real(ValueRecord *v, double *x) {
  // A plain number skips the fetch, so vm_num_args keeps its old contents in that case; callers
  // must use *x.
  if (v->tag == VAL_NUMBER) {
    *x = v->number;
    return 1;
  }
  if (!val_fetch_numbers(v, 1)) return 0;
  *x = vm_num_args[0];
  return 1;
}

// Counts the kinds first, then fills each array of `args` from its end while walking the arguments
// backwards. With "txt" there are two texts: the third argument goes to text[1], the second to
// x[0] and the first to text[0]. `kinds` may name at most 4 texts, 12 integers and 12 numbers, the
// sizes of the arrays in FnArgs.
int fn_fetch_args(ValueRecord *top, const char *kinds, FnArgs *args) {
  int argc = static_cast<int>(std::strlen(kinds));
  ValueRecord *first = fn_first_arg(top, argc);
  int counts[128] = {};
  for (const char *k = kinds; *k != 0; k++) counts[static_cast<unsigned char>(*k)]++;
  // 'n' and 'i' share one array and one count, so "ni" fills n[0] and n[1] in argument order.
  int texts = counts['t'], numbers = counts['x'], ints = counts['n'] + counts['i'];
  // From the last argument down, so that each text is copied before the
  // fetch of an argument below it lowers the heap's used mark.
  int error = 0;
  for (int i = argc - 1; i >= 0; i--) {
    ValueRecord *v = first + i;
    int ok = 1;
    switch (kinds[i]) {
      case 't':
        ok = val_fetch_strings(v, 1);
        if (ok) {
          const LenString *s = vm_text_args[0];
          // Copies the length byte and the characters; the zero stored after them lets the copy
          // serve as a C string from its second byte on.
          std::memcpy(args->text[--texts], s, s[0] + 1u);
          args->text[texts][s[0] + 1] = 0;
        }
        break;
      case 'x':
        ok = val_fetch_numbers(v, 1);
        if (ok) args->x[--numbers] = vm_num_args[0];
        break;
      case 'n':
        ok = val_fetch_int16s(v, 1);
        if (ok) args->n[--ints] = vm_int16_args[0];
        break;
      default:
        ok = val_fetch_ints(v, 1);
        if (ok) args->n[--ints] = vm_int_args[0];
        break;
    }
    if (!ok) {
      // The walk runs towards the first argument, so a later assignment comes from an argument
      // further left, and the leftmost error is the one that remains.
      error = v->error;
      // The slot of a failed argument is passed over all the same; otherwise the arguments still
      // to come would land one place too high.
      if (kinds[i] == 't')
        texts--;
      else if (kinds[i] == 'x')
        numbers--;
      else
        ints--;
    }
  }
  // The upper arguments are popped on success and on failure alike, so the caller finds one entry
  // left, `first`, in both cases.
  if (argc > 1) vm_pop_values(top, static_cast<uint32_t>(argc - 1), 1);
  if (error != 0) {
    fn_set_error(first, error);
    return 0;
  }
  return 1;
}

int fn_to_reference(ValueRecord **v) {
  // The index outlasts the call below, while the pointer may not: the entry is looked up again
  // before it is touched.
  uint32_t index = vstack_index(*v);
  // Tag and heap offset are noted before the conversion, because a success turns the entry into a
  // reference and the offset of its text could no longer be read from it.
  bool heap_text = (*v)->tag == VAL_HEAP_TEXT;
  uint32_t offset = (*v)->heap_offset;
  int ok = val_to_reference(*v);
  *v = vstack_at(index);
  if (ok) {
    // Only a success releases the text here. After a failure the text still belongs to the entry,
    // and fn_set_error releases it together with the value.
    if (heap_text) string_heap_release(offset);
    return 1;
  }
  if (fn_is_text(*v)) {
    fn_set_error(*v, 64);
  } else if ((*v)->tag != VAL_ERROR) {
    fn_set_error(*v, 23);
  }
  return 0;
}

int fn_to_range(ValueRecord **v, RangeRef *range) {
  // A reference runs no code: its document is looked up once.
  if ((*v)->tag == VAL_REFERENCE) return val_to_range(*v, range);
  if (!fn_to_reference(v)) return 0;
  val_reference_range(*v, range);
  return 1;
}

namespace {

// Pushes an entry above `top` for a function without arguments; null when
// the stack cannot grow (error 21 posted), which the caller returns as is.
ValueRecord *push_result(ValueRecord *top) { return vstack_push(top); }

// Type tests

ValueRecord *fn_type_test(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = top;
  val_array_single(v);
  int truth = 0;
  switch (opcode) {
    case OP_ISERR:
      // An error value whose code is below 1 does not count as an error for iserr.
      truth = v->tag == VAL_ERROR && v->error >= 1;
      break;
    case OP_ISNA:
      truth = v->tag == VAL_ERROR && v->error == VALERR_NOT_AVAILABLE;
      break;
    case OP_ISNUMBER:
      // An empty value counts as a number here and as a text in the default branch, so isnumber
      // and istext are both true for an empty cell.
      truth = v->tag == VAL_NUMBER || fn_is_empty(v);
      break;
    default:
      truth = fn_is_text(v) || fn_is_empty(v);
      break;
  }
  fn_set_truth(v, truth);
  return v;
}

// isblank: the first cell of a reference is empty.
ValueRecord *fn_is_blank(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = top;
  // A local reference must become a full one before its range is read; if that fails, the entry is
  // returned as the conversion left it.
  if (v->tag == VAL_LOCAL_REFERENCE && !val_to_reference(v)) return v;
  // Values that are no reference give error 23, but an error that came in is kept.
  if (v->tag != VAL_REFERENCE) {
    if (v->tag != VAL_ERROR) fn_set_error(v, 23);
    return v;
  }
  RangeRef range;
  val_reference_range(v, &range);
  // The cell is read into a record outside the stack, so `v` stays a reference until the answer is
  // known.
  ValueRecord cell = {};
  int loaded = vm_push_cell_value(&cell, range.document, range.first_sheet, range.first_row,
                                  range.first_column);
  // A cell that was not loaded has two meanings: with an error in the record the reading failed,
  // without one the cell is empty.
  if (!loaded && cell.tag == VAL_ERROR) {
    fn_set_error(v, cell.error);
    return v;
  }
  // No pop reaches this local record, so whatever the cell gave it must be released here.
  vm_release_value(&cell);
  fn_set_truth(v, !loaded);
  return v;
}

// fileexists: 0 no file, 1 a file found, 2 a URL.
ValueRecord *fn_file_exists(ValueRecord *top, const uint8_t **, int) {
  if (!val_fetch_strings(top, 1)) return top;
  // The path is copied aside because vm_text_args points to text that releasing `top` may give
  // back.
  LenString path[PSTR_MAX_LEN + 2];
  std::memcpy(path, vm_text_args[0], vm_text_args[0][0] + 1u);
  int found = file_exists(path);
  vm_release_value(top);
  val_set_real(top, found);
  return top;
}

// Mathematical functions of one argument

// Reports whether x lies in the function's domain.
bool real1_domain_ok(int opcode, double x) {
  // The limits keep the math functions from arguments without a finite real result. NaN fails the
  // ordered comparisons and is refused there, while functions in the default branch accept every
  // number.
  switch (opcode) {
    case OP_ACOSH:
      return x >= 1.0;
    // Both ends are excluded, since atanh grows without bound towards -1 and 1, whereas acos and
    // asin accept them.
    case OP_ATANH:
      return x > -1.0 && x < 1.0;
    case OP_EXP:
      // A power of e only slightly above this bound exceeds the largest double.
      return x < 709.72683689323;
    case OP_LN:
    case OP_LOG10:
      return x > 0.0;
    case OP_SQRT:
      return x >= 0.0;
    case OP_ACOS:
    case OP_ASIN:
      return x >= -1.0 && x <= 1.0;
    case OP_TAN:
      // The comparison is exact: the double nearest to pi/2 is refused, and its neighbours still
      // go to math_tan.
      return x != 1.5707963267948966;
    default:
      return true;
  }
}

// Rounds towards zero, not down: 2.7 gives 2 and -2.7 gives -2. OP_INT is computed by this
// function.
void math_trunc(const double *x, double *out) { *out = *x >= 0 ? std::floor(*x) : std::ceil(*x); }
void math_sign(const double *x, double *out) { *out = real_sign(*x); }
// This function and the next fix the middle argument of math_log_or_log10, 1 for the natural and 0
// for the decimal logarithm, so that both fit the RealFunction1 signature.
void math_ln(const double *x, double *out) { math_log_or_log10(x, 1, out); }
void math_log10(const double *x, double *out) { math_log_or_log10(x, 0, out); }
void math_degrees(const double *x, double *out) { *out = *x * 180.0 / M_PI; }
void math_radians(const double *x, double *out) { *out = *x * M_PI / 180.0; }

// An opcode without a case falls through to the tangent, so each new row that names fn_real1 needs
// a case here, and one in real1_domain_ok if its domain is limited.
RealFunction1 real1_function(int opcode) {
  switch (opcode) {
    case OP_ACOSH:
      return math_acosh;
    case OP_ASINH:
      return math_asinh;
    case OP_ATANH:
      return math_atanh;
    case OP_COSH:
      return math_cosh;
    case OP_SINH:
      return math_sinh;
    case OP_TANH:
      return math_tanh;
    case OP_ABS:
      return math_fabs;
    case OP_INT:
      return math_trunc;
    case OP_SIGN:
      return math_sign;
    case OP_EXP:
      return math_exp;
    case OP_LN:
      return math_ln;
    case OP_LOG10:
      return math_log10;
    case OP_SQRT:
      return math_sqrt;
    case OP_ACOS:
      return math_acos;
    case OP_ASIN:
      return math_asin;
    case OP_ATAN:
      return math_atan;
    case OP_COS:
      return math_cos;
    case OP_DEGREES:
      return math_degrees;
    case OP_RADIANS:
      return math_radians;
    case OP_SIN:
      return math_sin;
    default:
      return math_tan;  // tan
  }
}

// Works in place on the one argument: fetch, domain test, computation. The test has to come before
// the call, because the math functions return no failure through this signature.
ValueRecord *fn_real1(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = top;
  // acosh and ln refuse anything that is not a number outright.
  if ((opcode == OP_ACOSH || opcode == OP_LN) && v->tag != VAL_NUMBER && v->tag != VAL_ERROR) {
    fn_set_error(v, VALERR_INVALID);
    return v;
  }
  double x;
  // A failed fetch has already turned `v` into the error that becomes the result.
  if (!fn_fetch_real(v, &x)) return v;
  if (!real1_domain_ok(opcode, x)) {
    fn_set_error(v, VALERR_INVALID);
    return v;
  }
  double result;
  real1_function(opcode)(&x, &result);
  val_set_real(v, result);
  return v;
}

// Mathematical functions of two arguments

ValueRecord *fn_real2(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (!val_fetch_numbers(first, 2)) {
    // mod answers any argument it cannot read with VALERR_INVALID; the other functions keep the
    // error the fetch left in `first`.
    if (opcode == OP_MOD) fn_set_error(first, VALERR_INVALID);
    return first;
  }
  double x1 = vm_num_args[0], x2 = vm_num_args[1], result = 0;
  switch (opcode) {
    case OP_MOD:
      if (x2 == 0) {
        val_set_error(first, VALERR_INVALID);
        return first;
      }
      math_fmod(&x1, &x2, &result);
      break;
    case OP_ROUND:
      math_round_digits(&x1, &x2, &result);
      break;
    case OP_LOG:
      // Base 1 is refused because its logarithm is 0 and would be the divisor below. Written as a
      // negated condition, the test also refuses NaN.
      if (!(x1 > 0 && x2 > 0 && x2 != 1)) {
        val_set_error(first, VALERR_INVALID);
        return first;
      }
      // The second argument is the base: 8 and 2 give 3.
      result = std::log(x1) / std::log(x2);
      break;
    default:
      math_atan2(&x1, &x2, &result);
      break;  // 205
  }
  val_set_real(first, result);
  return first;
}

// bitand, bitor and bitxor: bitwise and, or, exclusive or.
ValueRecord *fn_bits(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (!val_fetch_ints(first, 2)) return first;
  // The bits are combined as unsigned words and turned back to signed for the result, so negative
  // arguments work in two's complement: bitor of -8 and 1 is -7.
  uint32_t a = static_cast<uint32_t>(vm_int_args[0]), b = static_cast<uint32_t>(vm_int_args[1]);
  uint32_t r = opcode == OP_BITAND ? (a & b) : opcode == OP_BITOR ? (a | b) : (a ^ b);
  val_set_real(first, static_cast<int32_t>(r));
  return first;
}

// Choice and error values

// choose: a count byte (the index and k values), the index counting
// from 0.
ValueRecord *fn_choose(ValueRecord *top, const uint8_t **cursor, int) {
  // The count byte is taken from the code before anything can fail, so the cursor stands behind it
  // on every return.
  int argc = *(*cursor)++;
  ValueRecord *first = fn_first_arg(top, argc);
  // Of `argc` entries one is the index and `k` are values. With index 1 and the values "a" and
  // "b", argc is 3, k is 2, and the entry chosen is first + 2, which holds "b".
  int k = argc - 1;
  // A text index reads as 0; it is released only after the values, whose
  // heap texts lie above it and must stay readable until one is copied.
  int index = 0;
  bool index_is_text = fn_is_text(first);
  if (!index_is_text) {
    if (!val_fetch_int16s(first, 1)) {
      // The error now stands in `first`, so only the values above it are removed.
      if (k > 0) vm_pop_values(top, k, 1);
      return first;
    }
    index = vm_int16_args[0];
  }
  // With no values at all k is 0, and this test refuses every index.
  if (index < 0 || index >= k) {
    if (k > 0) vm_pop_values(top, k, 1);
    fn_set_error(first, 20);
    return first;
  }
  ValueRecord *chosen = first + 1 + index;
  // A plain copy of the record takes over whatever the chosen value owns. The entry itself is then
  // emptied, so that the pop below does not release the same thing twice.
  ValueRecord kept = *chosen;
  LenString text[PSTR_MAX_LEN + 2];
  bool heap_text = chosen->tag == VAL_HEAP_TEXT;
  if (heap_text) {
    const LenString *s = string_heap_text(chosen->heap_offset);
    // Covers the case where the heap returns no text for the offset: the result is then the empty
    // text.
    text[0] = 0;
    if (s != nullptr) std::memcpy(text, s, s[0] + 1u);
  } else {
    *chosen = ValueRecord{};  // the chosen value moves: it is not released
  }
  vm_pop_values(top, k, 1);
  vm_release_value(first);
  if (heap_text) {
    // Stored from the local copy, after the releases, because the chosen entry and its heap text
    // went with the pop.
    val_set_string(first, text);
  } else {
    *first = kept;
  }
  return first;
}

ValueRecord *fn_error_value(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;  // the stack cannot grow: error 21
  // The code given to na is the one isna tests for; err gives 26, which iserr accepts and isna
  // does not.
  val_set_error(v, opcode == OP_ERR ? 26 : VALERR_NOT_AVAILABLE);
  return v;
}

// Positions and references

ValueRecord *fn_current_position(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;  // the stack cannot grow: error 21
  // Positions are kept counting from 0 and shown counting from 1: in the first row current_row is
  // 0 and the result is 1.
  val_set_real(v, (opcode == OP_COLUMN ? current_column : current_row) + 1);
  return v;
}

// columns, rows: the columns or rows of a reference.
ValueRecord *fn_extent(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = top;
  // Only the two reference tags are accepted. A text that names a range is not converted here,
  // unlike in indirect, and gives error 23.
  if (v->tag != VAL_REFERENCE && v->tag != VAL_LOCAL_REFERENCE) {
    if (v->tag != VAL_ERROR) fn_set_error(v, 23);
    return v;
  }
  RangeRef range;
  val_reference_range(v, &range);
  int n = opcode == OP_COLUMNS ? range.last_column - range.first_column
                               : range.last_row - range.first_row;
  // Both ends belong to the range, hence the 1: rows 2 to 5 give 5 - 2 + 1 = 4.
  val_set_real(v, n + 1);
  v->flags = 0;
  return v;
}

// indirectref: the reference a value or a reference text names.
ValueRecord *fn_indirect_ref(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = top;
  // The outcome needs no test, since a failure leaves its error in the entry and that is the
  // result too. The entry may have moved, so `v` is returned and not `top`.
  fn_to_reference(&v);
  return v;
}

// indirect: the value of one cell, or the values of a range as an array.
ValueRecord *fn_indirect(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = top;
  if (!fn_to_reference(&v)) return v;
  RangeRef r;
  val_reference_range(v, &r);
  // The range can come back without a document, and then there is no cell to read.
  if (r.document == nullptr) {
    fn_set_error(v, VALERR_NO_DOCUMENT);
    return v;
  }
  // The sheets are compared too: one cell position across several sheets is a range and becomes an
  // array.
  if (r.first_row == r.last_row && r.first_column == r.last_column &&
      r.first_sheet == r.last_sheet) {
    *v = ValueRecord{};
    // The return value is not tested: what the call leaves in the entry, a value or an error, is
    // the result.
    vm_push_cell_value(v, r.document, r.first_sheet, r.first_row, r.first_column);
    return v;
  }
  // The range's values (or the error that stopped their reading).
  range_to_array(v, &r);
  return v;
}

// color1 to color9: the application's colour settings.
ValueRecord *fn_colour_setting(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;
  // The distance of the opcode from 218 is the index into the settings, so the opcodes of color1
  // to color9 must keep their values and their order.
  val_set_uint24(v, colour_settings[opcode - 218]);
  return v;
}

// cellref: the reference text of a cell of the current sheet.
ValueRecord *fn_cell_text(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (!val_fetch_ints(first, 2)) return first;
  int column = vm_int_args[0], row = vm_int_args[1];
  // The arguments count from 1 and the SHEET_LAST_ limits from 0, so the highest number accepted
  // is one more than the limit.
  if (column < 1 || column > SHEET_LAST_COLUMN + 1 || row < 1 || row > SHEET_LAST_ROW + 1) {
    fn_set_error(first, VALERR_INVALID);
    return first;
  }
  LenString text[REF_TEXT_SIZE];
  // Goes back to positions from 0, with the row ahead of the column: column 3 and row 5 are passed
  // as 4, 2.
  cell_ref_text(text, REF_TEXT_NO_SHEET, row - 1, column - 1, 0, REF_TEXT_DOCUMENT_STYLE);
  fn_set_text(first, text);
  return first;
}

// previous: what the current cell holds before this computation.
ValueRecord *fn_own_value(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;  // the stack cannot grow: error 21
  vm_push_cell_value(v, current_document, -2, current_row, current_column);
  return v;
}

// Colours

// rgb: red, green and blue, each 0 to 255.
ValueRecord *fn_rgb(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 3);
  if (!val_fetch_int16s(first, 3)) return first;
  uint32_t word = 0;
  for (int i = 0; i < 3; i++) {
    // Each part is checked before it is merged, because a value outside 0 to 255 would spill into
    // the bits of its neighbours.
    int c = vm_int16_args[i];
    if (c < 0 || c > 255) {
      fn_set_error(first, VALERR_INVALID);
      return first;
    }
    // Red takes the lowest byte, green the next, blue the third: 255, 128, 0 gives 255 + 128 * 256
    // = 33023.
    word |= static_cast<uint32_t>(c) << (8 * i);
  }
  val_set_uint24(first, word);
  return first;
}

// Others

// itemtext and itemvalue: data of item i of the current control.
ValueRecord *fn_control_item(ValueRecord *top, const uint8_t **, int opcode) {
  if (!val_fetch_ints(top, 1)) return top;
  int item = vm_int_args[0];
  // The item number is already copied out, so the argument can be released; the entry is then
  // emptied for the hook to write its result into.
  vm_release_value(top);
  *top = ValueRecord{};
  int error = control_hooks.read_item(
      opcode == OP_ITEMTEXT ? CONTROL_ITEM_TEXT : CONTROL_ITEM_OTHER, item, top);
  // fn_set_error releases whatever the hook may have stored before it reported the error.
  if (error != 0) fn_set_error(top, error);
  return top;
}

// errortext: the text of the pending error.
ValueRecord *fn_error_text(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;  // the stack cannot grow: error 21
  LenString text[PSTR_MAX_LEN + 2];
  std::memcpy(text, pending_error.text, pending_error.text[0] + 1u);
  // The pending code decides, not the text: while it is 0 the copied text is ignored and a null is
  // passed on.
  val_set_string(v, pending_error.pending_code != 0 ? text : nullptr);
  return v;
}

// Many rows share a handler, which tells its functions apart by the opcode it receives. Several of
// these handlers treat an opcode they do not test for as their last case, istext in fn_type_test
// or atan2 in fn_real2, so a new row for a shared handler also needs its own branch there.
const FunctionEntry fn_base_functions[] = {
    {OP_ISERR, fn_type_test},
    {OP_ISNA, fn_type_test},
    {OP_ISNUMBER, fn_type_test},
    {OP_ISTEXT, fn_type_test},
    {OP_ISBLANK, fn_is_blank},
    {OP_FILEEXISTS, fn_file_exists},
    {OP_NOW, fn_now},
    {OP_MONTHNAME, fn_month_name},
    {OP_WEEKDAYNAME, fn_weekday_name},
    {OP_DATEVALUE, fn_date_value},
    {OP_DAY, fn_date_field},
    {OP_DAYNAME, fn_weekday_name},
    {OP_MONTH, fn_date_field},
    {OP_DATEMONTHNAME, fn_date_field},
    {OP_YEAR, fn_date_field},
    {OP_DATETEXT, fn_date_text},
    {OP_DATE, fn_date},
    {OP_HOUR, fn_time_field},
    {OP_MINUTE, fn_time_field},
    {OP_SECOND, fn_time_field},
    {OP_TIMEVALUE, fn_time_value},
    {OP_ADDHOURS, fn_add_time},
    {OP_ADDMINUTES, fn_add_time},
    {OP_ADDSECONDS, fn_add_time},
    {OP_TIMETEXT, fn_date_text},
    {OP_TIME, fn_time},
    {OP_DDB, fn_ddb_syd},
    {OP_SYD, fn_ddb_syd},
    {OP_ACOSH, fn_real1},
    {OP_ASINH, fn_real1},
    {OP_ATANH, fn_real1},
    {OP_COSH, fn_real1},
    {OP_SINH, fn_real1},
    {OP_TANH, fn_real1},
    {OP_CHOOSE, fn_choose},
    {OP_ERR, fn_error_value},
    {OP_NA, fn_error_value},
    {OP_ABS, fn_real1},
    {OP_INT, fn_real1},
    {OP_SIGN, fn_real1},
    {OP_BITAND, fn_bits},
    {OP_BITOR, fn_bits},
    {OP_BITXOR, fn_bits},
    {OP_MOD, fn_real2},
    {OP_ROUND, fn_real2},
    {OP_CHAR, fn_char},
    {OP_CODE, fn_code_len},
    {OP_LEN, fn_code_len},
    {OP_LOWER, fn_case},
    {OP_TOTEXT, fn_to_text},
    {OP_TRIM, fn_case},
    {OP_VALUE, fn_value},
    {OP_DOLLAR, fn_dollar},
    {OP_PROPER, fn_case},
    {OP_UPPER, fn_case},
    {OP_EXACT, fn_exact},
    {OP_FORMATVALUE, fn_format_value},
    {OP_LEFT, fn_left_right},
    {OP_RIGHT, fn_left_right},
    {OP_FIXED, fn_fixed},
    {OP_COLLATE, fn_collate},
    {OP_COLLATION, fn_collation},
    {OP_COLLATIONTEXTS, fn_collation_texts},
    {OP_REPT, fn_repeat},
    {OP_FIND, fn_find},
    {OP_POSITION, fn_search},
    {OP_MID, fn_mid},
    {OP_EXP, fn_real1},
    {OP_LN, fn_real1},
    {OP_LOG10, fn_real1},
    {OP_LOG, fn_real2},
    {OP_SQRT, fn_real1},
    {OP_ACOS, fn_real1},
    {OP_ASIN, fn_real1},
    {OP_ATAN, fn_real1},
    {OP_COS, fn_real1},
    {OP_DEGREES, fn_real1},
    {OP_RADIANS, fn_real1},
    {OP_SIN, fn_real1},
    {OP_TAN, fn_real1},
    {OP_ATAN2, fn_real2},
    {OP_COLUMN, fn_current_position},
    {OP_ROW, fn_current_position},
    {OP_COLUMNS, fn_extent},
    {OP_ROWS, fn_extent},
    {OP_INDIRECT, fn_indirect},
    {OP_INDIRECTREF, fn_indirect_ref},
    {OP_CELLREF, fn_cell_text},
    {OP_RGB, fn_rgb},
    {OP_COLOR1, fn_colour_setting},
    {OP_COLOR2, fn_colour_setting},
    {OP_COLOR3, fn_colour_setting},
    {OP_COLOR4, fn_colour_setting},
    {OP_COLOR5, fn_colour_setting},
    {OP_COLOR6, fn_colour_setting},
    {OP_COLOR7, fn_colour_setting},
    {OP_COLOR8, fn_colour_setting},
    {OP_COLOR9, fn_colour_setting},
    {OP_ITEMTEXT, fn_control_item},
    {OP_ITEMVALUE, fn_control_item},
    {OP_ERRORTEXT, fn_error_text},
    {OP_PREVIOUS, fn_own_value},
    {OP_CONTAINS, fn_contains},
    // Page 239 id 75, for the extended-function dispatch.
    {OP_ARRAYSEARCH, vm_array_search},
};

}  // namespace

// The count is taken from the array itself, so adding or removing a row needs no change here.
const FunctionList fn_base_function_list = {fn_base_functions, std::size(fn_base_functions)};
