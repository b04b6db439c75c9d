// Shared inside the argument decoders: reading one item, and the
// conversions of values that the scalar decoders and the list iterator
// both use.
#ifndef VORLA_SCRIPT_ARGS_IMPL_H
#define VORLA_SCRIPT_ARGS_IMPL_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"
#include "script/args.h"

// The heap offset of a text value whose characters are elsewhere (a
// literal text, or the iterator's current string): reads as no text.
constexpr uint32_t ARG_NO_HEAP_TEXT = UINT32_MAX;

// What one item reads as before coercion.
enum ArgReadKind { ARG_READ_TEXT, ARG_READ_INTEGER, ARG_READ_REAL, ARG_READ_RESULT };

struct ArgRead {
  ArgReadKind kind;
  bool text_flag;         // text decoders only: append the separator byte
  int32_t integer;        // ARG_READ_INTEGER
  double real;            // ARG_READ_REAL
  const LenString *text;  // ARG_READ_TEXT: in the command block
  ValueRecord *result;    // ARG_READ_RESULT: the entry above vm_sp
};

// The bytes of an item of kind `kind` at p (its kind byte possibly
// flagged), or 0 when it reaches past arg_block_end.
size_t arg_item_length(const uint8_t *p, uint8_t kind);
// Refuses an item that reaches past the block: error 12, the cursor moved
// to the block's end. Returns 0.
int arg_refuse_overrun(const uint8_t **cursor);

// Reads one item; an embedded expression is run. `text_decoder` reads bit
// 3 of the kind byte as the text flag. 0 when the expression failed.
int arg_read_item(const uint8_t **cursor, ArgRead *item, bool text_decoder);

// An expression result is held in use (vm_sp on it) while it is coerced,
// so that nothing pushed meanwhile lands on it. Returns its entry index.
uint32_t arg_hold_result(ValueRecord *result);
// Releases the held result and gives its entry back.
void arg_drop_result(uint32_t index);

// Makes `v` a text value whose characters live outside the heap.
void arg_set_outside_text(ValueRecord *v);

// Conversions

// A decimal prefix as atol reads it (blanks, a sign, digits), saturated to
// 32 bits; no digits give 0.
int32_t arg_text_to_int(const LenString *text);
// A real truncated toward zero; NaN, infinities and magnitudes of
// 2147483647 and more give the limit of their sign (NaN the upper).
int32_t arg_real_to_int(double x);
// The text of a value as the text decoders give it: numbers in the general
// format, errors as their message, references as reference text. An array
// of one element gives that element's text, a larger one message 34. With
// `iter_rules` an empty value gives "0" and an array the empty text.
void arg_value_text(const ValueRecord *v, LenString *out, bool iter_rules);
// Appends the separator byte of flagged texts, within 255 characters.
void arg_append_flag_byte(LenString *text);
// The range a value names, bounds as written: a reference (its document
// validated), a position reference and empty (the current document and
// sheet), a text parsed as reference text. 0 when it names none.
int arg_value_range(const ValueRecord *v, const LenString *text, RangeRef *out);
// Puts rows, columns and sheets in order (rows and columns only when
// `order_cells`).
void arg_order_range(RangeRef *range, bool order_cells);
// The anchored range a value names, fractions by the written direction.
int arg_value_anchored(const ValueRecord *v, const LenString *text, AnchoredRange *out);
// Checks that `range` lies in the current document on one sheet (the
// current one when `current_sheet_only`): errors 13, 65, 1019 / 1396.
int arg_check_current_document(const RangeRef *range, bool current_sheet_only);

#endif
