/*
 * Decodes the scalar arguments of a compiled statement from its command block. arg_read_item turns
 * the bytes at the cursor into an ArgRead, running an embedded expression if it meets one, and the
 * arg_as_ functions coerce that to a value, text, integer, colour or real. Expression results live
 * on the value stack, so a coercing decoder brackets its work with arg_hold_result and
 * arg_drop_result, while arg_as_value moves the result out instead. Items are measured against the
 * shared arg_block_end before their contents are read; a null end turns these checks off.
 */
#include "script/args.h"

#include <cmath>
#include <cstring>

#include "formula/arg_encode.h"
#include "formula/arg_fetch.h"
#include "formula/value_stack.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/numtext.h"
#include "foundation/product_record.h"
#include "script/args_impl.h"

int16_t arg_eval_depth = 0;

namespace {

// In an expression's length byte, this value says that the real length follows as a 16-bit number.
constexpr uint8_t LONG_FORM_MARK = 255;

// Goes through an integer so that byte order is settled first; memcpy then reinterprets the bits
// without breaking aliasing rules.
double le_get_double(const uint8_t *p) {
  const uint64_t bits = le_get_u64(p);
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace

// Items

const uint8_t *arg_block_end = nullptr;

size_t arg_item_length(const uint8_t *p, uint8_t kind) {
  const uint8_t *end = arg_block_end;
  // Bytes needed to read the item's own length.
  const size_t head = kind == ARG_KIND_TEXT || kind == ARG_KIND_EXPRESSION ? 2 : 1;
  // Must come before the switch, which reads p[1] for these two kinds. Comparing the bytes left,
  // rather than computing p + length, avoids forming a pointer past the block.
  if (end != nullptr && (p >= end || static_cast<size_t>(end - p) < head)) return 0;
  size_t length;
  switch (kind) {
    case ARG_KIND_TEXT:
      length = 2u + p[1];
      break;
    case ARG_KIND_EXPRESSION:
      if (p[1] != LONG_FORM_MARK) {
        // With p[1] = 5 the item is 6 bytes: the kind byte, the length byte and 4 more.
        length = 1u + p[1];  // the length counts from the length byte itself
      } else if (end != nullptr && end - p < 4) {
        // The long form needs four bytes for its header alone: kind, mark and the 16-bit length.
        return 0;
      } else {
        length = 1u + le_get_u16(p + 2);
      }
      break;
    case ARG_KIND_INT16:
    case ARG_KIND_UINT16:
      length = 3;
      break;
    case ARG_KIND_REAL:
      length = 9;
      break;
    case ARG_KIND_INT32:
      length = 5;
      break;
    default:
      length = 1;
      break;
  }
  if (end != nullptr && static_cast<size_t>(end - p) < length) return 0;
  return length;
}

int arg_refuse_overrun(const uint8_t **cursor) {
  report_error(ARGERR_INVALID);
  // Moves the cursor forward only. With it at the end, later reads from this block are refused
  // too, instead of taking the middle of a damaged item for a new one.
  if (arg_block_end != nullptr && *cursor < arg_block_end) *cursor = arg_block_end;
  return 0;
}

uint8_t arg_raw_byte(const uint8_t **cursor) {
  if (arg_block_end != nullptr && *cursor >= arg_block_end) {
    arg_refuse_overrun(cursor);
    return 0;
  }
  return *(*cursor)++;
}

size_t arg_item_extent(const uint8_t *item) {
  if (arg_block_end != nullptr && item >= arg_block_end) return 0;
  return arg_item_length(item, item[0]);
}

void arg_skip(const uint8_t **cursor) {
  const size_t length = arg_item_extent(*cursor);
  if (length == 0) {
    arg_refuse_overrun(cursor);
    return;
  }
  *cursor += length;
}

int arg_read_item(const uint8_t **cursor, ArgRead *item, bool text_decoder) {
  const uint8_t *p = *cursor;
  *item = ArgRead{};
  if (arg_block_end != nullptr && p >= arg_block_end) return arg_refuse_overrun(cursor);
  const uint8_t kind_byte = *p;
  // Only kinds 0 to 5 carry the flag: a small integer's bit 3 is part of
  // its value (42 is 0xAA), so reading it as a flag would turn numbers
  // into texts with a separator.
  item->text_flag = text_decoder && kind_byte >= (ARG_KIND_TEXT | ARG_TEXT_FLAG) &&
                    kind_byte <= (ARG_KIND_UINT16 | ARG_TEXT_FLAG);
  const uint8_t kind =
      item->text_flag ? static_cast<uint8_t>(kind_byte & ~ARG_TEXT_FLAG) : kind_byte;
  // Measured with the flag removed; a flagged kind byte would otherwise fall to the one-byte
  // default.
  const size_t length = arg_item_length(p, kind);
  if (length == 0) return arg_refuse_overrun(cursor);
  switch (kind) {
    case ARG_KIND_TEXT:
      item->kind = ARG_READ_TEXT;
      // Points at the length byte inside the block, so the characters are not copied and the
      // pointer is good only as long as the block is.
      item->text = p + 1;
      *cursor = p + length;
      return 1;
    case ARG_KIND_EXPRESSION:
      item->kind = ARG_READ_RESULT;
      // The evaluator takes the cursor itself and moves it, so this case does not add length.
      item->result = eval_embedded_expression(cursor);
      return item->result != nullptr;
    case ARG_KIND_INT16:
      item->kind = ARG_READ_INTEGER;
      // The cast restores the sign: bytes FF FF give -1 here but 65535 as ARG_KIND_UINT16.
      item->integer = static_cast<int16_t>(le_get_u16(p + 1));
      break;
    case ARG_KIND_UINT16:
      item->kind = ARG_READ_INTEGER;
      item->integer = le_get_u16(p + 1);
      break;
    case ARG_KIND_REAL:
      item->kind = ARG_READ_REAL;
      item->real = le_get_double(p + 1);
      break;
    case ARG_KIND_INT32:
      item->kind = ARG_READ_INTEGER;
      item->integer = static_cast<int32_t>(le_get_u32(p + 1));
      break;
    default:
      item->kind = ARG_READ_INTEGER;
      item->integer = kind_byte & 0x7F;
      break;
  }
  *cursor = p + length;
  return 1;
}

// Callers keep an index, not a pointer, because evaluation during the coercion may move the stack.
uint32_t arg_hold_result(ValueRecord *result) {
  vm_sp = result;
  return vstack_index(result);
}

void arg_drop_result(uint32_t index) {
  ValueRecord *entry = vstack_at(index);
  vm_release_value(entry);
  *entry = ValueRecord{};
  // Back to where vm_sp stood before the hold, as the result was the entry just above it.
  vm_sp = entry - 1;
}

void arg_set_outside_text(ValueRecord *v) {
  *v = ValueRecord{};
  v->tag = VAL_HEAP_TEXT;
  v->heap_offset = ARG_NO_HEAP_TEXT;
}

// Conversions

int32_t arg_text_to_int(const LenString *text) {
  const unsigned char *p = text + 1;
  const unsigned char *end = p + text[0];
  while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) p++;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int64_t n = 0;
  for (; p < end && *p >= '0' && *p <= '9'; p++) {
    // Stops growing once past the 32-bit limit, so n cannot overflow 64 bits however many digits
    // follow. "99999999999" stays at 9999999999 after ten digits and is then clamped to
    // 2147483647.
    if (n <= INT32_MAX) n = n * 10 + (*p - '0');
  }
  if (negative) n = -n;
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(n);
}

int32_t arg_real_to_int(double x) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(x)) return INT32_MAX;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483647.0) return INT32_MIN;
  return static_cast<int32_t>(x);
}

void arg_append_flag_byte(LenString *text) {
  // A text already at full length stays as it is, without an error.
  if (text[0] < PSTR_MAX_LEN) text[++text[0]] = product_record.text_flag_byte;
}

// Scalar decoders

int arg_as_value(const uint8_t **cursor, ValueRecord *out, LenString *text) {
  *out = ValueRecord{};
  if (text != nullptr) text[0] = 0;
  ArgRead item;
  if (!arg_read_item(cursor, &item, false)) return 0;
  switch (item.kind) {
    case ARG_READ_TEXT:
      arg_set_outside_text(out);
      if (text != nullptr) std::memcpy(text, item.text, 1u + item.text[0]);
      return 1;
    case ARG_READ_INTEGER:
      out->number = item.integer;
      return 1;
    case ARG_READ_REAL:
      out->number = item.real;
      return 1;
    case ARG_READ_RESULT:
      break;
  }
  // The result is handed over whole: what it owns is the caller's now.
  *out = *item.result;
  *item.result = ValueRecord{};
  // A cleared record reads as the number 0, which is also why the integer and real cases above set
  // just the number.
  if (out->tag == VAL_EMPTY) {
    *out = ValueRecord{};
  } else if (text != nullptr) {
    const LenString *own = val_text(out);
    if (own != nullptr) std::memcpy(text, own, 1u + own[0]);
  }
  return 1;
}

int arg_as_string(const uint8_t **cursor, LenString *out) {
  out[0] = 0;
  ArgRead item;
  if (!arg_read_item(cursor, &item, true)) return 0;
  switch (item.kind) {
    case ARG_READ_TEXT:
      std::memcpy(out, item.text, 1u + item.text[0]);
      break;
    case ARG_READ_INTEGER:
      int_to_pstr(item.integer, out);
      break;
    case ARG_READ_REAL:
      real_to_pstr(out, item.real);
      break;
    case ARG_READ_RESULT: {
      const uint32_t held = arg_hold_result(item.result);
      arg_value_text(vstack_at(held), out, false);
      arg_drop_result(held);
      break;
    }
  }
  // Applies to whatever the item was, so a flagged number gets the byte after its digits.
  if (item.text_flag) arg_append_flag_byte(out);
  return 1;
}

int arg_as_string_n(const uint8_t **cursor, LenString *out, int n) {
  // A full-size buffer, since arg_as_string may write 256 bytes while the caller's may have room
  // for fewer.
  LenString text[PSTR_MAX_LEN + 2];
  out[0] = 0;
  if (!arg_as_string(cursor, text)) return 0;
  pstr_copy_n(out, text, n);
  return 1;
}

// When the argument cannot be read, the field keeps its old text.
int arg_as_heap_string(const uint8_t **cursor, LenString **field) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return 0;
  return pstr_assign(field, text);
}

int arg_as_integer(const uint8_t **cursor, int32_t *out) {
  *out = 0;
  ArgRead item;
  if (!arg_read_item(cursor, &item, false)) return 0;
  switch (item.kind) {
    case ARG_READ_TEXT:
      *out = arg_text_to_int(item.text);
      return 1;
    case ARG_READ_INTEGER:
      *out = item.integer;
      return 1;
    case ARG_READ_REAL:
      *out = arg_real_to_int(item.real);
      return 1;
    case ARG_READ_RESULT:
      break;
  }
  const uint32_t held = arg_hold_result(item.result);
  ValueRecord *v = vstack_at(held);
  int ok = 1;
  // An empty result matches neither branch and succeeds with the 0 set at the start.
  if (v->tag == VAL_NUMBER) {
    *out = arg_real_to_int(v->number);
  } else if (v->tag != VAL_EMPTY) {
    ok = val_fetch_strings(v, 1);
    // Uses the fetched text before the result it came from is dropped.
    if (ok) *out = arg_text_to_int(vm_text_args[0]);
  }
  arg_drop_result(held);
  return ok;
}

int arg_as_int16(const uint8_t **cursor, int16_t *out) {
  int32_t n;
  const int ok = arg_as_integer(cursor, &n);
  *out = static_cast<int16_t>(n < -32768 ? -32768 : n > 32767 ? 32767 : n);
  return ok;
}

int arg_as_byte(const uint8_t **cursor, uint8_t *out) {
  int32_t n;
  const int ok = arg_as_integer(cursor, &n);
  *out = static_cast<uint8_t>(n < 1 ? 0 : n >= 255 ? 255 : n);
  return ok;
}

int arg_as_rgb(const uint8_t **cursor, ColorSpec *out) {
  int32_t v;
  const int ok = arg_as_integer(cursor, &v);
  if (v < 1) v = 0;
  // Without the two limits the masks would wrap: 0x1000000 would come out black and -1 white.
  // Within them, 0x0080FF gives red 255, green 128, blue 0.
  if (v >= 0x1000000) v = 0xFFFFFF;
  out->red = static_cast<uint8_t>(v & 0xFF);
  out->green = static_cast<uint8_t>((v >> 8) & 0xFF);
  out->blue = static_cast<uint8_t>((v >> 16) & 0xFF);
  return ok;
}

int arg_as_real(const uint8_t **cursor, double *out) {
  *out = 0;
  ArgRead item;
  if (!arg_read_item(cursor, &item, false)) return 0;
  switch (item.kind) {
    case ARG_READ_TEXT: {
      char buf[PSTR_MAX_LEN + 2];
      const char *p = pstr_to_c_buf(item.text, buf);
      text_to_real(&p, out);
      // Infinity or NaN is turned into 0 with an error, so neither reaches the caller from a
      // literal text.
      if (std::isfinite(*out)) return 1;
      *out = 0;
      report_error(ARGERR_INVALID);
      return 0;
    }
    case ARG_READ_INTEGER:
      *out = item.integer;
      return 1;
    case ARG_READ_REAL:
      *out = item.real;
      return 1;
    case ARG_READ_RESULT:
      break;
  }
  const uint32_t held = arg_hold_result(item.result);
  const int ok = val_fetch_numbers(vstack_at(held), 1);
  // A failed fetch leaves the 0 from the start; the result is dropped either way.
  if (ok) *out = vm_num_args[0];
  arg_drop_result(held);
  return ok;
}

int arg_as_percent(const uint8_t **cursor, double *out) {
  product_record.percent_counter++;
  const int ok = arg_as_real(cursor, out);
  // Lowered before ok is looked at, so a failed read leaves the counter balanced. The division
  // then runs on failure too, where 0 stays 0.
  product_record.percent_counter--;
  *out /= 100;
  return ok;
}
