/*
 * Sets, reads and clears value records, and converts between the full 24-byte form and the 16-byte
 * one. val_clear and val_make_array work on a full record obtained from value_arg_in and hand it
 * back through value_arg_out, so the same code serves both forms. Texts are reached through
 * handles: val_take_text makes one for a block, val_owned_text looks it up and val_drop_text ends
 * it. The setters overwrite a record without freeing what it held, so a caller that owns the old
 * content clears it first.
 */
#include "foundation/value.h"

#include <cassert>
#include <cstring>

#include "data/messages.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/value_impl.h"

int16_t compact_value_mode;

namespace {

const LenString kEmptyText[] = {0};

CompactValueRecord *as_compact(ValueRecord *arg) {
  return reinterpret_cast<CompactValueRecord *>(arg);
}

}  // namespace

// Compact records

void val_from_compact(const CompactValueRecord *src, ValueRecord *dst) {
  std::memset(dst, 0, sizeof *dst);
  std::memcpy(dst->payload, src->bytes, COMPACT_VALUE_PAYLOAD);
  dst->tag = static_cast<int16_t>(le_get_u16(src->bytes + COMPACT_VALUE_TAG));
}

void val_to_compact(const ValueRecord *src, CompactValueRecord *dst) {
  std::memcpy(dst->bytes, src->payload, COMPACT_VALUE_PAYLOAD);
  le_put_u16(dst->bytes + COMPACT_VALUE_TAG, static_cast<uint16_t>(src->tag));
}

// In full mode this is the caller's own record, so changes land in place; in compact mode it is
// `scratch`, and changes are lost unless value_arg_out follows.
ValueRecord *value_arg_in(const ValueRecord *arg, ValueRecord *scratch) {
  if (!compact_value_mode || !arg) return const_cast<ValueRecord *>(arg);
  val_from_compact(reinterpret_cast<const CompactValueRecord *>(arg), scratch);
  return scratch;
}

void value_arg_out(ValueRecord *arg, const ValueRecord *full) {
  if (compact_value_mode && arg) val_to_compact(full, as_compact(arg));
}

// Owned texts

LenString *val_owned_text(const ValueRecord *v) {
  if (v->tag != VAL_OWNED_TEXT) return nullptr;
  return static_cast<LenString *>(value_handle_get(v->text, VALUE_HANDLE_TEXT));
}

int val_take_text(ValueRecord *v, LenString *block) {
  assert(block);
  uint32_t handle = value_handle_new(block, VALUE_HANDLE_TEXT);
  if (!handle) {
    mem_free_and_null(&block);
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return 0;
  }
  std::memset(v->payload, 0, sizeof v->payload);
  v->text = handle;
  v->tag = VAL_OWNED_TEXT;
  return 1;
}

int val_set_text_copy(ValueRecord *v, const LenString *text) {
  // The old text is not freed because `v` may only borrow it: copy_tree calls this on a record
  // that still carries the source element's handle.
  LenString *copy = pstr_dup(text ? text : kEmptyText);
  if (!copy) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return 0;
  }
  return val_take_text(v, copy);
}

int val_set_error(ValueRecord *v, int code) {
  std::memset(v, 0, sizeof *v);
  v->error = static_cast<int16_t>(code);
  v->tag = VAL_ERROR;
  return code;
}

const LenString *val_text(const ValueRecord *v) {
  if (v->tag == VAL_HEAP_TEXT) return foundation_hooks.heap_text(v->heap_offset);
  return val_owned_text(v);
}

// Call this only on an owned text, since for other tags the same bytes hold other data. Ending the
// handle makes borrowed copies read as null; the tag stays 8, so callers clear, overwrite or free
// the record next.
void val_drop_text(ValueRecord *v) {
  LenString *block = val_owned_text(v);
  mem_free_and_null(&block);
  value_handle_release(v->text);
  v->text = 0;
}

// Clearing

void val_clear_full(ValueRecord *v) {
  if (v->tag == VAL_OWNED_TEXT) val_drop_text(v);
  if (v->tag == VAL_ARRAY) val_free_array_if_owned(v);
  std::memset(v, 0, sizeof *v);
}

void val_clear(ValueRecord *v) {
  ValueRecord full;
  ValueRecord *rec = value_arg_in(v, &full);
  val_clear_full(rec);
  value_arg_out(v, rec);
}

// Array heads

int val_make_array(ValueRecord *v, int dims, const uint16_t *extents) {
  if (!v || dims < 1) return 0;
  if (dims > ARRAY_MAX_DIMS) {
    report_error(ERR_WRONG_DIMENSIONS);
    return 0;
  }
  for (int d = 0; d < dims; d++)
    if (extents[d] > ARRAY_MAX_EXTENT) return 0;
  ValueRecord full;
  ValueRecord *rec = value_arg_in(v, &full);
  std::memset(rec->payload, 0, sizeof rec->payload);
  rec->array.dims = static_cast<uint8_t>(dims);
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) rec->array.extent[d] = d < dims ? extents[d] : 1;
  rec->tag = VAL_ARRAY;
  value_arg_out(v, rec);
  return 1;
}

void val_init_array_head(ValueRecord *v, int held, int dims, const uint16_t *extents) {
  bool valid = dims >= 1 && dims <= ARRAY_MAX_DIMS;
  // `valid` is tested first, so extents are not read when dims is out of range.
  for (int d = 0; valid && d < dims; d++) valid = extents[d] <= ARRAY_MAX_EXTENT;
  assert(valid);
  if (!valid) return;
  std::memset(v->payload, 0, sizeof v->payload);
  v->array.held = static_cast<uint8_t>(held);
  v->array.dims = static_cast<uint8_t>(dims);
  for (int d = 0; d < dims; d++) v->array.extent[d] = extents[d];
  v->tag = VAL_ARRAY;
}
