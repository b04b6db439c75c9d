// Base text functions. Texts are at most 255 bytes; positions count from 0
// unless a function says otherwise. Every argument text is copied aside
// before the result is stored, since the result overwrites the texts the
// fetch consumed in the string heap.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/opcodes.h"
#include "formula/arg_fetch.h"
#include "formula/fn_base.h"
#include "formula/fn_base_impl.h"
#include "formula/value_stack.h"
#include "foundation/blank_skip.h"
#include "foundation/collate.h"
#include "foundation/collate_order.h"
#include "foundation/numtext.h"
#include "foundation/picture.h"
#include "foundation/picture_format.h"

namespace {

// A text buffer: a LenString and its NUL.
typedef LenString TextBuffer[PSTR_MAX_LEN + 2];

void copy_text(LenString *dst, const LenString *src) {
  std::memcpy(dst, src, src[0] + 1u);
  dst[src[0] + 1] = 0;
}

// Stores `text` as the result in the first argument's slot.
ValueRecord *text_result(ValueRecord *first, const LenString *text) {
  fn_set_text(first, text);
  return first;
}

// The 0-based position of `part` in `text` at or after `start`, or -1.
int find_bytes(const LenString *text, const LenString *part, int start) {
  int n = text[0], m = part[0];
  for (int i = start; i + m <= n; i++) {
    if (std::memcmp(text + 1 + i, part + 1, static_cast<size_t>(m)) == 0) return i;
  }
  return -1;
}

void text_lower(const LenString *in, LenString *out) {
  pstr_to_lower(static_cast<LenString *>(std::memcpy(out, in, in[0] + 1u)));
}
void text_upper(const LenString *in, LenString *out) {
  pstr_to_upper(static_cast<LenString *>(std::memcpy(out, in, in[0] + 1u)));
}
void text_proper(const LenString *in, LenString *out) {
  pstr_capitalize_words(static_cast<LenString *>(std::memcpy(out, in, in[0] + 1u)));
}
void text_trim(const LenString *in, LenString *out) {
  pstr_squeeze_blanks(static_cast<LenString *>(std::memcpy(out, in, in[0] + 1u)));
}

// Formats x by a number-format code into the first argument's slot.
ValueRecord *number_text_result(ValueRecord *first, double x, uint16_t code,
                                const FormatPicture *picture) {
  TextBuffer out;
  format_number(&x, out, code, picture);
  return text_result(first, out);
}

}  // namespace

// char: the one-byte text of byte n; a code that is no byte is refused
// rather than wrapped.
ValueRecord *fn_char(ValueRecord *top, const uint8_t **, int) {
  if (!val_fetch_int16s(top, 1)) return top;
  int code = vm_int16_args[0];
  if (code < 0 || code > 0xFF) {
    fn_set_error(top, VALERR_INVALID);
    return top;
  }
  LenString text[3] = {1, static_cast<LenString>(code), 0};
  return text_result(top, text);
}

// code (the code of the first byte) and len (the length).
ValueRecord *fn_code_len(ValueRecord *top, const uint8_t **, int opcode) {
  if (!val_fetch_strings(top, 1)) return top;
  const LenString *text = vm_text_args[0];
  int n = opcode == OP_LEN ? text[0] : (text[0] > 0 ? text[1] : 0);
  vm_release_value(top);
  val_set_real(top, n);
  return top;
}

// lower, trim, proper and upper.
ValueRecord *fn_case(ValueRecord *top, const uint8_t **, int opcode) {
  TextFunction f = opcode == OP_LOWER    ? text_lower
                   : opcode == OP_TRIM   ? text_trim
                   : opcode == OP_PROPER ? text_proper
                                         : text_upper;
  vm_apply_text_function(top, f);
  return top;
}

// totext: a number in the general format; any other value as a text.
ValueRecord *fn_to_text(ValueRecord *top, const uint8_t **, int) {
  TextBuffer out;
  if (top->tag == VAL_NUMBER && !fn_is_empty(top)) {
    real_to_pstr(out, top->number);
  } else {
    if (!val_fetch_strings(top, 1)) return top;
    copy_text(out, vm_text_args[0]);
  }
  return text_result(top, out);
}

// value: a text read as a number after leading blanks and comments.
ValueRecord *fn_value(ValueRecord *top, const uint8_t **, int) {
  double x = 0;
  if (fn_is_text(top)) {
    if (!val_fetch_strings(top, 1)) return top;
    char text[PSTR_MAX_LEN + 1];
    pstr_to_c(vm_text_args[0], text);
    const char *cursor = text;
    text_skip_blanks_comments(&cursor);
    text_to_real(&cursor, &x);
    vm_release_value(top);
  } else if (!fn_fetch_real(top, &x)) {
    return top;
  }
  val_set_real(top, x);
  return top;
}

// dollar: a number in the currency format.
ValueRecord *fn_dollar(ValueRecord *top, const uint8_t **, int) {
  double x;
  if (!fn_fetch_real(top, &x)) return top;
  return number_text_result(top, x, 802, nullptr);
}

// exact: two texts equal byte for byte; other values by comparison.
ValueRecord *fn_exact(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (fn_is_text(first) && fn_is_text(top)) {
    const LenString *a = val_text(first), *b = val_text(top);
    int equal =
        a != nullptr && b != nullptr && a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
    vm_pop_values(top, 1, 1);
    fn_set_truth(first, equal);
    return first;
  }
  int order = val_compare(first);
  *top = ValueRecord{};
  if (first->tag != VAL_ERROR) fn_set_truth(first, order == 0);
  return first;
}

// formatvalue: a value formatted by a format code or a picture.
ValueRecord *fn_format_value(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (first->tag == VAL_ERROR) {
    vm_pop_values(top, 1, 1);
    return first;
  }
  if (top->tag == VAL_ERROR) {
    fn_take_error(first, top);
    vm_pop_values(top, 1, 1);
    return first;
  }
  if (!fn_is_text(top)) {
    double code_real = 0, x = 0;
    int ok = fn_fetch_real(top, &code_real);
    if (!ok) fn_take_error(first, top);
    vm_pop_values(top, 1, 1);
    if (!ok || !fn_fetch_real(first, &x)) return first;
    double code = std::trunc(code_real);
    int high = (static_cast<int>(code) >> 4) & 0xF;
    if (code < 0 || code > 0xFFFF || high == 0xE || high == 0xF) {
      fn_set_error(first, VALERR_INVALID);
      return first;
    }
    uint16_t c = static_cast<uint16_t>(code);
    if ((c & 0xFF) < 16) c = static_cast<uint16_t>((c & ~0xFu) | 10u);
    return number_text_result(first, x, c, nullptr);
  }
  // A picture: compiled in place in a buffer of its own.
  TextBuffer picture;
  copy_text(picture, val_text(top) != nullptr ? val_text(top) : vm_empty_text);
  vm_pop_values(top, 1, 1);
  if (compile_format_picture(picture) != PICTURE_COMPILED) {
    fn_set_error(first, VALERR_INVALID);
    return first;
  }
  if (fn_is_text(first)) {
    TextBuffer text, out;
    copy_text(text, val_text(first) != nullptr ? val_text(first) : vm_empty_text);
    format_value_by_picture(text, 1, picture, out);
    return text_result(first, out);
  }
  double x;
  if (!fn_fetch_real(first, &x)) return first;
  return number_text_result(first, x, 224, picture);
}

// left and right: the first or the last n bytes.
ValueRecord *fn_left_right(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = fn_first_arg(top, 2);
  FnArgs a;
  if (!fn_fetch_args(top, "tn", &a)) return first;
  int len = a.text[0][0];
  int n = std::clamp(a.n[0], 0, len);
  TextBuffer out;
  out[0] = static_cast<LenString>(n);
  std::memcpy(out + 1, a.text[0] + 1 + (opcode == OP_LEFT ? 0 : len - n), static_cast<size_t>(n));
  return text_result(first, out);
}

// fixed: x with n decimals (negative n: shown divided by 10^-n).
ValueRecord *fn_fixed(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (!val_fetch_numbers(first, 2)) return first;
  double x = vm_num_args[0];
  double n = std::trunc(vm_num_args[1]);
  uint16_t code = n >= 0 ? static_cast<uint16_t>(std::min(n, 15.0) + 0x10)
                         : static_cast<uint16_t>(-std::max(n, -15.0) + 0x8010);
  vm_pop_values(top, 1, 1);
  return number_text_result(first, x, code, nullptr);
}

// rept: the text n times, clipped at 255 bytes.
ValueRecord *fn_repeat(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 2);
  FnArgs a;
  if (!fn_fetch_args(top, "tn", &a)) return first;
  TextBuffer out;
  pstr_repeat(out, a.text[0], a.n[0]);
  return text_result(first, out);
}

// find: find, within, 0-based start: the 0-based position.
ValueRecord *fn_find(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 3);
  FnArgs a;
  if (!fn_fetch_args(top, "ttn", &a)) return first;
  int start = a.n[0];
  int at = start < 0 ? -1 : find_bytes(a.text[1], a.text[0], start);
  vm_release_value(first);
  if (at < 0) {
    val_set_error(first, VALERR_INVALID);
  } else {
    val_set_real(first, at);
  }
  return first;
}

// position: text, part, 1-based start: the 1-based position, 0 absent.
ValueRecord *fn_search(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 3);
  FnArgs a;
  if (!fn_fetch_args(top, "ttn", &a)) return first;
  int start = a.n[0];
  vm_release_value(first);
  if (start < 1) {
    val_set_error(first, VALERR_INVALID);
  } else {
    val_set_real(first, find_bytes(a.text[0], a.text[1], start - 1) + 1);
  }
  return first;
}

// mid: count bytes from the 0-based start.
ValueRecord *fn_mid(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 3);
  FnArgs a;
  if (!fn_fetch_args(top, "tnn", &a)) return first;
  if (a.n[0] < 0 || a.n[1] < 0) {
    fn_set_error(first, VALERR_INVALID);
    return first;
  }
  int len = a.text[0][0];
  int start = std::min(a.n[0], len);
  int count = std::min(a.n[1], len - start);
  TextBuffer out;
  out[0] = static_cast<LenString>(count);
  std::memcpy(out + 1, a.text[0] + 1 + start, static_cast<size_t>(count));
  return text_result(first, out);
}

// contains: the part occurs in the text.
ValueRecord *fn_contains(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 2);
  FnArgs a;
  if (!fn_fetch_args(top, "tt", &a)) return first;
  fn_set_truth(first, find_bytes(a.text[0], a.text[1], 0) >= 0);
  return first;
}

// collate: -1, 0 or 1 by the collation order.
ValueRecord *fn_collate(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 2);
  FnArgs a;
  if (!fn_fetch_args(top, "tt", &a)) return first;
  vm_release_value(first);
  val_set_real(first, collate_compare(a.text[0], a.text[1]));
  return first;
}

// collation: the collation mode.
ValueRecord *fn_collation(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = vstack_push(top);
  if (v != nullptr) val_set_real(v, collate_get_mode());
  return v;
}

// collationtexts: the lines of the default definition (0) or of the
// loaded one (the default's while none is loaded) as an array; 0 when
// there is none.
ValueRecord *fn_collation_texts(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 1);
  FnArgs a;
  if (!fn_fetch_args(top, "n", &a)) return first;
  vm_release_value(first);
  if (a.n[0] == 0 || !collate_definition_array(1, first)) collate_definition_array(0, first);
  return first;
}
