// Base worksheet functions: the shared helpers, type tests, mathematical
// functions, choice, positions and references, colours, and the rows that
// tie every handler of the module to its opcode.
#include "formula/fn_base.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "formula/arg_fetch.h"
#include "formula/array_ops.h"
#include "formula/fn_base_impl.h"
#include "formula/function_table.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "formula/vm_math.h"
#include "foundation/errors.h"
#include "foundation/stream.h"
#include "graphics/colour_settings.h"
#include "objects/control_item_readers.h"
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

void fn_take_error(ValueRecord *v, const ValueRecord *from) { fn_set_error(v, from->error); }

int fn_fetch_real(ValueRecord *v, double *x) {
  if (v->tag == VAL_NUMBER) {
    *x = v->number;
    return 1;
  }
  if (!val_fetch_numbers(v, 1)) return 0;
  *x = vm_num_args[0];
  return 1;
}

int fn_fetch_args(ValueRecord *top, const char *kinds, FnArgs *args) {
  int argc = static_cast<int>(std::strlen(kinds));
  ValueRecord *first = fn_first_arg(top, argc);
  int counts[128] = {};
  for (const char *k = kinds; *k != 0; k++) counts[static_cast<unsigned char>(*k)]++;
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
      error = v->error;
      if (kinds[i] == 't') texts--;
      else if (kinds[i] == 'x') numbers--;
      else ints--;
    }
  }
  if (argc > 1) vm_pop_values(top, static_cast<uint32_t>(argc - 1), 1);
  if (error != 0) {
    fn_set_error(first, error);
    return 0;
  }
  return 1;
}

int fn_to_reference(ValueRecord **v) {
  uint32_t index = vstack_index(*v);
  bool heap_text = (*v)->tag == VAL_HEAP_TEXT;
  uint32_t offset = (*v)->heap_offset;
  int ok = val_to_reference(*v);
  *v = vstack_at(index);
  if (ok) {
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
    case 79: truth = v->tag == VAL_ERROR && v->error >= 1; break;
    case 80: truth = v->tag == VAL_ERROR && v->error == VALERR_NOT_AVAILABLE; break;
    case 81: truth = v->tag == VAL_NUMBER || fn_is_empty(v); break;
    default: truth = fn_is_text(v) || fn_is_empty(v); break;
  }
  fn_set_truth(v, truth);
  return v;
}

// Opcode 83: the first cell of a reference is empty.
ValueRecord *fn_is_blank(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = top;
  if (v->tag == VAL_LOCAL_REFERENCE && !val_to_reference(v)) return v;
  if (v->tag != VAL_REFERENCE) {
    if (v->tag != VAL_ERROR) fn_set_error(v, 23);
    return v;
  }
  RangeRef range;
  val_reference_range(v, &range);
  ValueRecord cell = {};
  int loaded = vm_push_cell_value(&cell, range.document, range.first_sheet, range.first_row,
                                  range.first_column);
  if (!loaded && cell.tag == VAL_ERROR) {
    fn_set_error(v, cell.error);
    return v;
  }
  vm_release_value(&cell);
  fn_set_truth(v, !loaded);
  return v;
}

// Opcode 84: 0 no file, 1 a file found, 2 a URL.
ValueRecord *fn_file_exists(ValueRecord *top, const uint8_t **, int) {
  if (!val_fetch_strings(top, 1)) return top;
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
  switch (opcode) {
    case 136: return x >= 1.0;
    case 138: return x > -1.0 && x < 1.0;
    case 192: return x < 709.72683689323;
    case 193:
    case 194: return x > 0.0;
    case 196: return x >= 0.0;
    case 197:
    case 198: return x >= -1.0 && x <= 1.0;
    case 204: return x != 1.5707963267948966;
    default: return true;
  }
}

void math_trunc(const double *x, double *out) { *out = *x >= 0 ? std::floor(*x) : std::ceil(*x); }
void math_sign(const double *x, double *out) { *out = real_sign(*x); }
void math_ln(const double *x, double *out) { math_log_or_log10(x, 1, out); }
void math_log10(const double *x, double *out) { math_log_or_log10(x, 0, out); }
void math_degrees(const double *x, double *out) { *out = *x * 180.0 / M_PI; }
void math_radians(const double *x, double *out) { *out = *x * M_PI / 180.0; }

RealFunction1 real1_function(int opcode) {
  switch (opcode) {
    case 136: return math_acosh;
    case 137: return math_asinh;
    case 138: return math_atanh;
    case 139: return math_cosh;
    case 140: return math_sinh;
    case 141: return math_tanh;
    case 147: return math_fabs;
    case 149: return math_trunc;
    case 150: return math_sign;
    case 192: return math_exp;
    case 193: return math_ln;
    case 194: return math_log10;
    case 196: return math_sqrt;
    case 197: return math_acos;
    case 198: return math_asin;
    case 199: return math_atan;
    case 200: return math_cos;
    case 201: return math_degrees;
    case 202: return math_radians;
    case 203: return math_sin;
    default: return math_tan;  // 204
  }
}

ValueRecord *fn_real1(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = top;
  // acosh and ln refuse anything that is not a number outright.
  if ((opcode == 136 || opcode == 193) && v->tag != VAL_NUMBER && v->tag != VAL_ERROR) {
    fn_set_error(v, VALERR_INVALID);
    return v;
  }
  double x;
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
    if (opcode == 154) fn_set_error(first, VALERR_INVALID);
    return first;
  }
  double x1 = vm_num_args[0], x2 = vm_num_args[1], result = 0;
  switch (opcode) {
    case 154:
      if (x2 == 0) {
        val_set_error(first, VALERR_INVALID);
        return first;
      }
      math_fmod(&x1, &x2, &result);
      break;
    case 155: math_round_digits(&x1, &x2, &result); break;
    case 195:
      if (!(x1 > 0 && x2 > 0 && x2 != 1)) {
        val_set_error(first, VALERR_INVALID);
        return first;
      }
      result = std::log(x1) / std::log(x2);
      break;
    default: math_atan2(&x1, &x2, &result); break;  // 205
  }
  val_set_real(first, result);
  return first;
}

// Opcodes 151 to 153: bitwise and, or, exclusive or.
ValueRecord *fn_bits(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (!val_fetch_ints(first, 2)) return first;
  uint32_t a = static_cast<uint32_t>(vm_int_args[0]), b = static_cast<uint32_t>(vm_int_args[1]);
  uint32_t r = opcode == 151 ? (a & b) : opcode == 152 ? (a | b) : (a ^ b);
  val_set_real(first, static_cast<int32_t>(r));
  return first;
}

// Choice and error values

// Opcode 143: a count byte (the index and k values), the index counting
// from 0.
ValueRecord *fn_choose(ValueRecord *top, const uint8_t **cursor, int) {
  int argc = *(*cursor)++;
  ValueRecord *first = fn_first_arg(top, argc);
  int k = argc - 1;
  // A text index reads as 0; it is released only after the values, whose
  // heap texts lie above it and must stay readable until one is copied.
  int index = 0;
  bool index_is_text = fn_is_text(first);
  if (!index_is_text) {
    if (!val_fetch_int16s(first, 1)) {
      if (k > 0) vm_pop_values(top, k, 1);
      return first;
    }
    index = vm_int16_args[0];
  }
  if (index < 0 || index >= k) {
    if (k > 0) vm_pop_values(top, k, 1);
    fn_set_error(first, 20);
    return first;
  }
  ValueRecord *chosen = first + 1 + index;
  ValueRecord kept = *chosen;
  LenString text[PSTR_MAX_LEN + 2];
  bool heap_text = chosen->tag == VAL_HEAP_TEXT;
  if (heap_text) {
    const LenString *s = string_heap_text(chosen->heap_offset);
    text[0] = 0;
    if (s != nullptr) std::memcpy(text, s, s[0] + 1u);
  } else {
    *chosen = ValueRecord{};  // the chosen value moves: it is not released
  }
  vm_pop_values(top, k, 1);
  vm_release_value(first);
  if (heap_text) {
    val_set_string(first, text);
  } else {
    *first = kept;
  }
  return first;
}

ValueRecord *fn_error_value(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;  // the stack cannot grow: error 21
  val_set_error(v, opcode == 144 ? 26 : VALERR_NOT_AVAILABLE);
  return v;
}

// Positions and references

ValueRecord *fn_current_position(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;  // the stack cannot grow: error 21
  val_set_real(v, (opcode == 206 ? current_column : current_row) + 1);
  return v;
}

// Opcodes 208, 209: the columns or rows of a reference.
ValueRecord *fn_extent(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = top;
  if (v->tag != VAL_REFERENCE && v->tag != VAL_LOCAL_REFERENCE) {
    if (v->tag != VAL_ERROR) fn_set_error(v, 23);
    return v;
  }
  RangeRef range;
  val_reference_range(v, &range);
  int n = opcode == 208 ? range.last_column - range.first_column : range.last_row - range.first_row;
  val_set_real(v, n + 1);
  v->flags = 0;
  return v;
}

// Opcode 211: the reference a value or a reference text names.
ValueRecord *fn_indirect_ref(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = top;
  fn_to_reference(&v);
  return v;
}

// Opcode 210: the value of one cell, or the values of a range as an array.
ValueRecord *fn_indirect(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = top;
  if (!fn_to_reference(&v)) return v;
  RangeRef r;
  val_reference_range(v, &r);
  if (r.document == nullptr) {
    fn_set_error(v, VALERR_NO_DOCUMENT);
    return v;
  }
  if (r.first_row == r.last_row && r.first_column == r.last_column && r.first_sheet == r.last_sheet) {
    *v = ValueRecord{};
    vm_push_cell_value(v, r.document, r.first_sheet, r.first_row, r.first_column);
    return v;
  }
  // The range's values (or the error that stopped their reading).
  range_to_array(v, &r);
  return v;
}

// Opcodes 218 to 226: the application's colour settings.
ValueRecord *fn_colour_setting(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;
  val_set_uint24(v, colour_settings[opcode - 218]);
  return v;
}

// Opcode 212: the reference text of a cell of the current sheet.
ValueRecord *fn_cell_text(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (!val_fetch_ints(first, 2)) return first;
  int column = vm_int_args[0], row = vm_int_args[1];
  if (column < 1 || column > 32768 || row < 1 || row > 32768) {
    fn_set_error(first, VALERR_INVALID);
    return first;
  }
  LenString text[REF_TEXT_SIZE];
  cell_ref_text(text, REF_TEXT_NO_SHEET, row - 1, column - 1, 0, REF_TEXT_DOCUMENT_STYLE);
  fn_set_text(first, text);
  return first;
}

// Opcode 233: what the current cell holds before this computation.
ValueRecord *fn_own_value(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;  // the stack cannot grow: error 21
  vm_push_cell_value(v, current_document, -2, current_row, current_column);
  return v;
}

// Colours

// Opcode 217: red, green and blue, each 0 to 255.
ValueRecord *fn_rgb(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 3);
  if (!val_fetch_int16s(first, 3)) return first;
  uint32_t word = 0;
  for (int i = 0; i < 3; i++) {
    int c = vm_int16_args[i];
    if (c < 0 || c > 255) {
      fn_set_error(first, VALERR_INVALID);
      return first;
    }
    word |= static_cast<uint32_t>(c) << (8 * i);
  }
  val_set_uint24(first, word);
  return first;
}

// Others

// Opcodes 228 and 229: data of item i of the current control.
ValueRecord *fn_control_item(ValueRecord *top, const uint8_t **, int opcode) {
  if (!val_fetch_ints(top, 1)) return top;
  int item = vm_int_args[0];
  vm_release_value(top);
  *top = ValueRecord{};
  int error = control_item_read(opcode == 228 ? CONTROL_ITEM_TEXT : CONTROL_ITEM_OTHER, item, top);
  if (error != 0) fn_set_error(top, error);
  return top;
}

// Opcode 230: the text of the pending error.
ValueRecord *fn_error_text(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = push_result(top);
  if (v == nullptr) return v;  // the stack cannot grow: error 21
  LenString text[PSTR_MAX_LEN + 2];
  std::memcpy(text, pending_error.text, pending_error.text[0] + 1u);
  val_set_string(v, pending_error.pending_code != 0 ? text : nullptr);
  return v;
}

const FunctionEntry fn_base_functions[] = {
    {79, fn_type_test},        {80, fn_type_test},     {81, fn_type_test},
    {82, fn_type_test},        {83, fn_is_blank},      {84, fn_file_exists},
    {95, fn_now},              {96, fn_month_name},    {97, fn_weekday_name},
    {98, fn_date_value},       {99, fn_date_field},    {100, fn_weekday_name},
    {101, fn_date_field},      {102, fn_date_field},   {103, fn_date_field},
    {104, fn_date_text},       {108, fn_date},         {109, fn_time_field},
    {110, fn_time_field},      {111, fn_time_field},   {112, fn_time_value},
    {113, fn_add_time},        {114, fn_add_time},     {115, fn_add_time},
    {116, fn_date_text},       {117, fn_time},         {130, fn_ddb_syd},
    {131, fn_ddb_syd},         {136, fn_real1},        {137, fn_real1},
    {138, fn_real1},           {139, fn_real1},        {140, fn_real1},
    {141, fn_real1},           {143, fn_choose},       {144, fn_error_value},
    {145, fn_error_value},     {147, fn_real1},        {149, fn_real1},
    {150, fn_real1},           {151, fn_bits},         {152, fn_bits},
    {153, fn_bits},            {154, fn_real2},        {155, fn_real2},
    {171, fn_char},            {172, fn_code_len},     {173, fn_code_len},
    {174, fn_case},            {175, fn_to_text},      {176, fn_case},
    {177, fn_value},           {178, fn_dollar},       {179, fn_case},
    {180, fn_case},            {181, fn_exact},        {182, fn_format_value},
    {183, fn_left_right},      {184, fn_left_right},   {185, fn_fixed},
    {186, fn_collate},         {187, fn_repeat},          {188, fn_find},         {189, fn_search},
    {190, fn_mid},             {192, fn_real1},        {193, fn_real1},
    {194, fn_real1},           {195, fn_real2},        {196, fn_real1},
    {197, fn_real1},           {198, fn_real1},        {199, fn_real1},
    {200, fn_real1},           {201, fn_real1},        {202, fn_real1},
    {203, fn_real1},           {204, fn_real1},        {205, fn_real2},
    {206, fn_current_position}, {207, fn_current_position}, {208, fn_extent},
    {209, fn_extent},          {210, fn_indirect},     {211, fn_indirect_ref},
    {212, fn_cell_text},       {217, fn_rgb},          {218, fn_colour_setting},
    {219, fn_colour_setting},  {220, fn_colour_setting}, {221, fn_colour_setting},
    {222, fn_colour_setting},  {223, fn_colour_setting}, {224, fn_colour_setting},
    {225, fn_colour_setting},  {226, fn_colour_setting},
    {228, fn_control_item},    {229, fn_control_item},
    {230, fn_error_text},      {233, fn_own_value},    {234, fn_contains},
    // Page 239 id 75, for the extended-function dispatch.
    {OP_ARRAY_SEARCH, vm_array_search},
};

}  // namespace

const FunctionList fn_base_function_list = {fn_base_functions, std::size(fn_base_functions)};
