// Writing command arguments: the canonical byte forms of the items of a
// compiled statement's argument stream, which the decoders of
// script/args.h read back. The statement compiler writes every argument
// through these functions, so the stream has one writer and one reader.
//
// Item forms (little-endian, unaligned; stored in script files and
// documents: do not change):
//   kind 0      a LenString                      literal text
//   kind 1      L (2..254), L - 1 code bytes      embedded expression, short
//               or 255, u16 M, M - 3 code bytes   embedded expression, long
//   kind 2      i16    kind 3  double    kind 4  i32    kind 5  u16
//   0x80 + n    nothing: the number n, 0 <= n <= 127
//
// Each writer puts its bytes at `out`, which the caller has made room for
// (the ..._MAX sizes below), and returns the number of bytes written.
// Nothing here allocates or posts errors.
#ifndef VORLA_FORMULA_ARG_ENCODE_H
#define VORLA_FORMULA_ARG_ENCODE_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

struct ValueRecord;

// Kind bytes of argument items.
enum ArgItemKind : uint8_t {
  ARG_KIND_TEXT = 0,
  ARG_KIND_EXPRESSION = 1,
  ARG_KIND_INT16 = 2,
  ARG_KIND_REAL = 3,
  ARG_KIND_INT32 = 4,
  ARG_KIND_UINT16 = 5,
  ARG_KIND_SMALL = 0x80,  // 0x80 + n for 0 <= n <= 127
};

// Set on a kind byte 0..5, it asks a text decoder to append the separator
// byte after the text (kinds 8..13). Only text decoders may read such an
// item; small integers never carry it (their bit 3 is part of the number).
constexpr uint8_t ARG_TEXT_FLAG = 0x08;

// Mode byte of a point: the two coordinates are absolute, or relative to
// the previous point.
enum ArgPointMode : uint8_t { ARG_POINT_ABSOLUTE = 0, ARG_POINT_RELATIVE = 1 };

// Sizes
constexpr size_t ARG_TEXT_ITEM_MAX = 2 + PSTR_MAX_LEN;  // kind, length, text
constexpr size_t ARG_NUMBER_ITEM_MAX = 9;               // kind 3 and its double
constexpr size_t ARG_EXPR_SHORT_HEADER = 2;             // kind, L
constexpr size_t ARG_EXPR_LONG_HEADER = 4;              // kind, 255, M
constexpr size_t ARG_EXPR_SHORT_CODE_MAX = 253;         // code bytes of the short form
constexpr size_t ARG_EXPR_CODE_MAX = 0xFFFF - 3;        // code bytes of the long form
constexpr size_t ARG_POINT_MAX = 1 + 2 * ARG_NUMBER_ITEM_MAX;

// Literals

// Kind 0 with `text` (its length byte and characters).
size_t arg_encode_text(uint8_t *out, const LenString *text);
// A constant number by the canonical rule: an integer 0..127 as 0x80 + n,
// -32768..32767 as kind 2, 32768..65535 as kind 5, other integers of
// magnitude below 2147483647 as kind 4; fractions, infinities, NaN and
// larger magnitudes as kind 3. At most ARG_NUMBER_ITEM_MAX bytes.
size_t arg_encode_number(uint8_t *out, double x);
// The literal form of a constant expression's result: a text (tag 1 or 8)
// as kind 0, a number as arg_encode_number. 0 (nothing written) for any
// other value: the caller writes the expression as kind 1 instead.
size_t arg_encode_constant(uint8_t *out, const ValueRecord *value);
// Marks the item written at `item` (kinds 0 to 5) for text decoders.
void arg_set_text_flag(uint8_t *item);

// Embedded expressions. `code` is formula bytecode ending with its end
// opcode 255; code_len counts that 255.

// Header bytes the item needs in front of code_len bytes of code: 2 up to
// ARG_EXPR_SHORT_CODE_MAX, 4 up to ARG_EXPR_CODE_MAX, 0 when too long.
size_t arg_expression_header_size(size_t code_len);
// Kind 1 with a copy of the code (which may overlap `out`); 0 (nothing
// written) when the code is longer than ARG_EXPR_CODE_MAX.
size_t arg_encode_expression(uint8_t *out, const uint8_t *code, size_t code_len);
// For code compiled in place at item + ARG_EXPR_LONG_HEADER: writes the
// header at `item` and moves the code up to it when the short form
// applies. Returns the item's length, or 0 when the code is too long
// (nothing is written).
size_t arg_finish_expression(uint8_t *item, size_t code_len);

// List arguments: a count byte, the first item, a byte 1 before every
// further item, a byte 0 at the end. The count byte stops at 255 so that
// it never reads as the end marker.

// Writes the count byte for the first item (1) at `out`; 1 byte.
size_t arg_encode_list_first(uint8_t *out);
// Before a further item: raises the count byte at `count_byte` and writes
// the byte 1 at `out`; 1 byte.
size_t arg_encode_list_more(uint8_t *count_byte, uint8_t *out);
// The end marker 0 at `out` (also the whole of an empty list); 1 byte.
size_t arg_encode_list_end(uint8_t *out);

// Points: the mode byte, then horizontal and vertical as numbers.
size_t arg_encode_point(uint8_t *out, ArgPointMode mode, int32_t horizontal, int32_t vertical);

#endif
