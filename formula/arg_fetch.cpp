#include "formula/arg_fetch.h"

#include <cmath>
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/value.h"
#include "sheet/current_cell.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"

double vm_num_args[VM_ARG_SLOTS];
int16_t vm_int16_args[VM_ARG_SLOTS];
int32_t vm_int_args[VM_ARG_SLOTS];
const LenString *vm_text_args[VM_TEXT_ARG_SLOTS];
const LenString vm_empty_text[1] = {0};

namespace {

bool is_text(const ValueRecord *v) { return v->tag == VAL_HEAP_TEXT || v->tag == VAL_OWNED_TEXT; }

bool is_range(const ValueRecord *v) {
  return v->tag == VAL_REFERENCE || v->tag == VAL_LOCAL_REFERENCE;
}

// Releases what the value holds and makes it the number 0.
void release_and_clear(ValueRecord *v) {
  vm_release_value(v);
  std::memset(v, 0, sizeof *v);
}

void set_number(ValueRecord *v, double x) {
  std::memset(v->payload, 0, sizeof v->payload);
  v->number = x;
  v->tag = VAL_NUMBER;
}

// Replaces a one-cell reference by that cell's value. 1 when it was one
// cell (the value now holds the cell's value or the error of reading it);
// 0 for a range of several cells, left as it is.
int load_single_cell(ValueRecord *v) {
  val_to_reference(v);
  RangeRef r;
  val_reference_range(v, &r);
  if (r.first_sheet != r.last_sheet || r.first_row != r.last_row ||
      r.first_column != r.last_column) {
    return 0;
  }
  vm_push_cell_value(v, r.document, r.first_sheet, r.first_row, r.first_column);
  return 1;
}

// Coerces one value to a number into *slot: empty is 0, a number must be
// finite, a range gives its one cell. 0 with the error code in *error when
// it records one.
int coerce_number(ValueRecord *v, double *slot, int *error) {
  // A cell read or an array element is visited again. Neither gives a
  // range or an array; were one to, it is cleared and counts as 0.
  for (int visit = 0; visit < 2; visit++) {
    if (v->tag == VAL_EMPTY) std::memset(v, 0, sizeof *v);
    if (v->tag == VAL_NUMBER) {
      *slot = v->number;
      if (std::isfinite(v->number)) return 1;
      *slot = 0;
      *error = VALERR_INVALID;
      release_and_clear(v);
      return 0;
    }
    *slot = 0;
    if (is_range(v)) {
      if (load_single_cell(v)) continue;
      *error = VALERR_RANGE_NOT_SINGLE;
    } else if (v->tag == VAL_ARRAY) {
      if (val_array_single(v)) continue;
      *error = VALERR_ARRAY_NOT_SINGLE;
    } else if (v->tag == VAL_ERROR) {
      *error = v->error;
    } else {
      // A text and any other kind count as 0.
      release_and_clear(v);
      return 1;
    }
    release_and_clear(v);
    return 0;
  }
  release_and_clear(v);
  return 1;
}

// Makes the first value the recorded error.
int fail_with(ValueRecord *first, int error) {
  release_and_clear(first);
  val_set_error(first, error);
  return 0;
}

// val_fetch_numbers, then every stored number truncated into an integer
// array whose range is [low, high].
template <typename T>
int fetch_integers(ValueRecord *first, int n, T *out, double low, double high) {
  if (!val_fetch_numbers(first, n)) return 0;
  int count = n < VM_ARG_SLOTS ? n : VM_ARG_SLOTS;
  for (int i = 0; i < count; i++) {
    double t = std::trunc(vm_num_args[i]);
    if (t < low || t > high) return fail_with(first, VALERR_INVALID);
    out[i] = static_cast<T>(t);
  }
  return 1;
}

void append_char(LenString *text, unsigned char c) {
  if (text[0] < PSTR_MAX_LEN) text[++text[0]] = c;
}

void append_number(LenString *text, int n) {
  char digits[8];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (length > 0) append_char(text, static_cast<unsigned char>(digits[--length]));
}

// The text of a reference value (tag 3 or 5) into `out` (REF_TEXT_SIZE
// bytes), a NUL after it.
void reference_text(const ValueRecord *v, LenString *out) {
  LenString range[REF_TEXT_SIZE];
  const ValueRef &r = v->ref;
  out[0] = 0;
  if (v->tag == VAL_REFERENCE) {
    // Another open document's name first; its sheets are named from it.
    RangeRef range_of;
    val_reference_range(v, &range_of);
    WorksheetDocument *document = range_of.document;
    CurrentCellGuard saved_cell;
    if (document != nullptr && document != current_document) {
      const LenString *name = doc_name(document);
      if (name != nullptr) pstr_append(out, name);
      append_char(out, ':');
      current_document = document;
    }
    range_ref_text(range, r.first_sheet, r.last_sheet, r.first_row, r.last_row, r.first_col,
                   r.last_col, VALUE_REF_TEXT_FLAGS, REF_TEXT_DOCUMENT_STYLE);
    saved_cell.restore();
    pstr_append(out, range);
  } else {
    range_ref_text(out, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, r.first_row, r.last_row, r.first_col,
                   r.last_col, VALUE_REF_TEXT_FLAGS, REF_TEXT_DOCUMENT_STYLE);
    uint8_t bytes[4];
    val_position_bytes(v, bytes);
    unsigned char separator = intl.list_separator != 0 ? intl.list_separator : ',';
    for (uint8_t b : bytes) {
      append_char(out, separator);
      append_number(out, b);
    }
  }
  out[out[0] + 1] = 0;
}

// Where a text argument's slot points once the fetch is over: heap texts
// by offset, since a later scratch text may move the heap.
struct TextSource {
  const LenString *text;  // when not in the heap
  uint32_t offset;
  bool in_heap;
};

// Compares two texts through the upper-case table; a prefix is the
// smaller. Negative, 0 or positive.
int compare_texts_nocase(const LenString *a, const LenString *b) {
  int length = a[0] < b[0] ? a[0] : b[0];
  for (int i = 1; i <= length; i++) {
    int d = UpperCaseTable[a[i]] - UpperCaseTable[b[i]];
    if (d != 0) return d;
  }
  return a[0] - b[0];
}

// val_compare on two texts, case ignored.
int compare_as_texts(ValueRecord *a) {
  val_fetch_strings(a, 2);
  int d = compare_texts_nocase(vm_text_args[0], vm_text_args[1]);
  release_and_clear(a + 1);
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}

// A one-cell range or one-element array stands for its value.
void resolve_single(ValueRecord *v) {
  for (int visit = 0; visit < 2; visit++) {
    if (is_range(v)) {
      if (!load_single_cell(v)) return;
    } else if (v->tag == VAL_ARRAY) {
      if (!val_array_single(v)) return;
    } else {
      return;
    }
  }
}

}  // namespace

// Results

int val_set_string(ValueRecord *v, const LenString *text) {
  uint32_t offset;
  if (!string_heap_append(text != nullptr ? text : vm_empty_text, &offset)) {
    val_set_error(v, VALERR_HEAP_FULL);
    return 0;
  }
  std::memset(v->payload, 0, sizeof v->payload);
  v->heap_offset = offset;
  v->tag = VAL_HEAP_TEXT;
  return 1;
}

int val_set_cstring(ValueRecord *v, const char *text) {
  LenString buffer[PSTR_MAX_LEN + 1];
  return val_set_string(v, c_to_pstr(text != nullptr ? text : "", buffer));
}

void val_set_int16(ValueRecord *v, int16_t n) { set_number(v, n); }
void val_set_uint16(ValueRecord *v, uint16_t n) { set_number(v, n); }
void val_set_int(ValueRecord *v, int32_t n) { set_number(v, n); }
void val_set_uint24(ValueRecord *v, uint32_t word) { set_number(v, word & 0xFFFFFFu); }

void val_set_real_bits(ValueRecord *v, uint32_t low, uint32_t high) {
  uint64_t bits = (uint64_t{high} << 32) | low;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  if (std::isfinite(x)) {
    set_number(v, x);
  } else {
    val_set_error(v, VALERR_INVALID);
  }
}

int val_set_real(ValueRecord *v, double x) {
  if (!std::isfinite(x)) {
    val_set_error(v, VALERR_INVALID);
    return 0;
  }
  set_number(v, x);
  v->flags &= static_cast<uint16_t>(~VAL_FLAG_BLANK);
  return 1;
}

// Fetching

int val_fetch_numbers(ValueRecord *first, int n) {
  int error = 0;
  bool failed = false;
  int count = n < VM_ARG_SLOTS ? n : VM_ARG_SLOTS;
  // Right to left, so the error kept last is the leftmost argument's.
  for (int i = count - 1; i >= 0; i--) {
    int code = 0;
    if (!coerce_number(first + i, &vm_num_args[i], &code)) {
      failed = true;
      error = code;
    }
  }
  return failed ? fail_with(first, error) : 1;
}

int val_fetch_int16s(ValueRecord *first, int n) {
  return fetch_integers(first, n, vm_int16_args, INT16_MIN, INT16_MAX);
}

int val_fetch_ints(ValueRecord *first, int n) {
  return fetch_integers(first, n, vm_int_args, INT32_MIN, INT32_MAX);
}

int val_fetch_strings(ValueRecord *first, int n) {
  // Texts made for references go above the used mark of the entry.
  uint32_t scratch = vm_string_heap.used;
  TextSource sources[VM_TEXT_ARG_SLOTS] = {};
  int error = 0;
  bool failed = false;
  for (int i = n - 1; i >= 0; i--) {
    ValueRecord *v = first + i;
    bool slot = i < VM_TEXT_ARG_SLOTS;
    for (int visit = 0; visit < 2; visit++) {
      // Texts stay where they lie.
      if (v->tag == VAL_HEAP_TEXT) {
        if (slot) {
          string_heap_release(v->heap_offset);
          sources[i] = {nullptr, v->heap_offset, true};
        }
        break;
      }
      if (v->tag == VAL_OWNED_TEXT) {
        const LenString *owned = val_owned_text(v);
        if (slot) sources[i] = {owned != nullptr ? owned : vm_empty_text, 0, false};
        break;
      }
      // Other values beyond the fourth are skipped.
      if (!slot) break;
      sources[i] = {vm_empty_text, 0, false};
      if (v->tag == VAL_ARRAY) {
        if (val_array_single(v)) continue;
        failed = true;
        error = VALERR_ARRAY_NOT_SINGLE;
      } else if (v->tag == VAL_ERROR) {
        failed = true;
        error = v->error;
      } else if (is_range(v)) {
        // Grown first, then copied with its NUL from a local buffer.
        LenString text[REF_TEXT_SIZE];
        reference_text(v, text);
        if (string_heap_ensure(scratch + text[0] + 2)) {
          std::memcpy(vm_string_heap.base + scratch, text, text[0] + 2u);
          sources[i] = {nullptr, scratch, true};
          scratch += text[0] + 2u;
        } else {
          failed = true;
          error = VALERR_HEAP_FULL;
        }
      }
      release_and_clear(v);
      v->heap_offset = vm_string_heap.used;
      v->tag = VAL_HEAP_TEXT;
      break;
    }
  }
  // The heap may have moved while texts were made: point the slots now.
  int count = n < VM_TEXT_ARG_SLOTS ? n : VM_TEXT_ARG_SLOTS;
  for (int i = 0; i < count; i++) {
    vm_text_args[i] =
        sources[i].in_heap ? vm_string_heap.base + sources[i].offset : sources[i].text;
  }
  return failed ? fail_with(first, error) : 1;
}

int val_array_single(ValueRecord *v) {
  if (v->tag != VAL_ARRAY) return 0;
  const ArrayHead &head = v->array;
  if (head.extent[0] != 1) return 0;
  for (int d = 1; d < head.dims && d < ARRAY_MAX_DIMS; d++) {
    if (head.extent[d] > 1) return 0;
  }
  const uint16_t subscripts[ARRAY_MAX_DIMS] = {0, 0, 0};
  ValueRecord element;
  val_array_get(v, subscripts, &element);
  // An owned text stays with the array: the value gets a heap copy.
  if (element.tag == VAL_OWNED_TEXT) {
    const LenString *text = val_owned_text(&element);
    val_set_string(&element, text);
  }
  val_free_array_if_owned(v);
  *v = element;
  return 1;
}

// Truth and comparison

int val_truth(ValueRecord *v) {
  if (v->tag == VAL_EMPTY) {
    std::memset(v, 0, sizeof *v);
    return 0;
  }
  if (v->tag == VAL_NUMBER) return real_sign(v->number);
  if (!val_fetch_numbers(v, 1)) return 0;
  return real_sign(vm_num_args[0]);
}

// In this order:
// 1. An empty a is 0: equal to an empty b, compared as text with a text.
// 2. An empty b is 0: compared as text with a text.
// 3. Two numbers by real_compare_tolerant.
// 4. Two texts, case ignored.
// 5. Otherwise by kind; an error operand becomes the result in a.
int val_compare(ValueRecord *a) {
  ValueRecord *b = a + 1;
  resolve_single(a);
  resolve_single(b);
  // 1.
  if (a->tag == VAL_EMPTY) {
    std::memset(a, 0, sizeof *a);
    if (b->tag == VAL_EMPTY) {
      std::memset(b, 0, sizeof *b);
      return 0;
    }
    if (is_text(b)) return compare_as_texts(a);
  } else if (b->tag == VAL_EMPTY) {
    // 2.
    std::memset(b, 0, sizeof *b);
    if (is_text(a)) return compare_as_texts(a);
  }
  // 3.
  if (a->tag == VAL_NUMBER && b->tag == VAL_NUMBER) {
    return -real_compare_tolerant(a->number, b->number);
  }
  // 4.
  if (is_text(a) && is_text(b)) return compare_as_texts(a);
  // 5.
  int result = a->tag < b->tag ? 1 : -1;
  val_fetch_numbers(a, 2);
  release_and_clear(b);
  return result;
}
