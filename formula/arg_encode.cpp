/*
 * Writes formula arguments as byte items: a kind byte, then a payload with its numbers in
 * little-endian order. Numbers take the shortest form that holds them, and text and compiled code
 * carry their length. Each encoder returns the bytes written, so calls can be chained by adding
 * the sizes. The caller must provide enough room, as nothing here checks it.
 */
#include "formula/arg_encode.h"

#include <cassert>
#include <cmath>
#include <cstring>

#include "data/opcodes.h"
#include "foundation/byteorder.h"
#include "foundation/value.h"

namespace {

constexpr uint8_t LONG_FORM_MARK = 255;

size_t put_real(uint8_t *out, double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  out[0] = ARG_KIND_REAL;
  le_put_u64(out + 1, bits);
  return 9;
}

}  // namespace

size_t arg_encode_text(uint8_t *out, const LenString *text) {
  out[0] = ARG_KIND_TEXT;
  std::memmove(out + 1, text, 1u + text[0]);
  return 2u + text[0];
}

// For example, 100 takes 1 byte, 300 and 40000 take 3, -40000 takes 5 and 0.5 takes 9.
size_t arg_encode_number(uint8_t *out, double x) {
  // Integers of magnitude 2147483647 and more keep their double, so the
  // 32-bit decoders' saturation never meets a canonical kind 4.
  if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) >= 2147483647.0)
    return put_real(out, x);
  const int32_t n = static_cast<int32_t>(x);
  if (n >= 0 && n <= 127) {
    out[0] = static_cast<uint8_t>(ARG_KIND_SMALL + n);
    return 1;
  }
  if (n >= -32768 && n <= 32767) {
    out[0] = ARG_KIND_INT16;
    le_put_u16(out + 1, static_cast<uint16_t>(n));
    return 3;
  }
  if (n >= 32768 && n <= 65535) {
    out[0] = ARG_KIND_UINT16;
    le_put_u16(out + 1, static_cast<uint16_t>(n));
    return 3;
  }
  out[0] = ARG_KIND_INT32;
  le_put_u32(out + 1, static_cast<uint32_t>(n));
  return 5;
}

// Returns 0, with nothing written, for a value that is neither a number nor available text.
size_t arg_encode_constant(uint8_t *out, const ValueRecord *value) {
  if (value->tag == VAL_NUMBER) return arg_encode_number(out, value->number);
  if (value->tag == VAL_HEAP_TEXT || value->tag == VAL_OWNED_TEXT) {
    const LenString *text = val_text(value);
    if (text == nullptr) return 0;
    return arg_encode_text(out, text);
  }
  return 0;
}

// Changes the kind byte of an item already encoded; kinds above the asserted limit cannot carry
// the flag.
void arg_set_text_flag(uint8_t *item) {
  assert(*item <= ARG_KIND_UINT16);
  *item |= ARG_TEXT_FLAG;
}

size_t arg_expression_header_size(size_t code_len) {
  if (code_len <= ARG_EXPR_SHORT_CODE_MAX) return ARG_EXPR_SHORT_HEADER;
  if (code_len <= ARG_EXPR_CODE_MAX) return ARG_EXPR_LONG_HEADER;
  return 0;
}

namespace {

// The header for code_len bytes of code; its size.
size_t put_expression_header(uint8_t *out, size_t code_len) {
  const size_t header = arg_expression_header_size(code_len);
  out[0] = ARG_KIND_EXPRESSION;
  if (header == ARG_EXPR_SHORT_HEADER) {
    // The length counts itself: 10 bytes of code give 11. The long form adds 3, for the mark and
    // the two length bytes.
    out[1] = static_cast<uint8_t>(code_len + 1);
  } else {
    out[1] = LONG_FORM_MARK;
    le_put_u16(out + 2, static_cast<uint16_t>(code_len + 3));
  }
  return header;
}

}  // namespace

size_t arg_encode_expression(uint8_t *out, const uint8_t *code, size_t code_len) {
  assert(code_len > 0 && code[code_len - 1] == OP_END);
  const size_t header = arg_expression_header_size(code_len);
  if (header == 0) return 0;
  // The code moves before the header is written, since the two may overlap.
  std::memmove(out + header, code, code_len);
  put_expression_header(out, code_len);
  return header + code_len;
}

// Expects the code to be built behind room for the long header; a short header pulls it forward.
size_t arg_finish_expression(uint8_t *item, size_t code_len) {
  return arg_encode_expression(item, item + ARG_EXPR_LONG_HEADER, code_len);
}

size_t arg_encode_list_first(uint8_t *out) {
  out[0] = 1;
  return 1;
}

// Three items read 3, item, 1, item, 1, item, 0. The count stops at 255 instead of wrapping.
size_t arg_encode_list_more(uint8_t *count_byte, uint8_t *out) {
  if (*count_byte < 255) ++*count_byte;
  out[0] = 1;
  return 1;
}

size_t arg_encode_list_end(uint8_t *out) {
  out[0] = 0;
  return 1;
}

size_t arg_encode_point(uint8_t *out, ArgPointMode mode, int32_t horizontal, int32_t vertical) {
  size_t n = 0;
  out[n++] = mode;
  n += arg_encode_number(out + n, horizontal);
  n += arg_encode_number(out + n, vertical);
  return n;
}
