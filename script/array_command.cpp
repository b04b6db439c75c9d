// The array command of scripts (command 48): filling an array variable
// from a list, dimensioning or redimensioning one, and sorting one. The
// command reads its arguments here; the work on the arrays is the formula
// layer's (formula/array_ops.h).
#include "script/array_command.h"

#include "formula/arg_fetch.h"
#include "formula/array_ops.h"
#include "formula/interpreter.h"
#include "formula/ref_operands.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "script/args.h"
#include "script/array_fill_targets.h"

int array_read_subscript_args(const uint8_t **p, bool extents, SubscriptDescriptor *desc,
                              ValueRecord *values) {
  *desc = 0;
  if (**p == 0) {
    (*p)++;
    return 0;
  }
  *desc = le_get_u16(*p);
  *p += 2;
  int count = extents ? subscript_count(*desc) : array_index_values(*desc);
  if (count > ARRAY_MAX_INDEX_VALUES) return ARRERR_OUT_OF_RANGE;
  for (int i = 0; i < count; i++) {
    LenString text[PSTR_MAX_LEN + 2];
    ValueRecord v{};
    if (!arg_as_value(p, &v, text)) return ARRAY_ERROR_POSTED;
    bool number = v.tag == VAL_NUMBER;
    if (!number) val_clear(&v);
    if (!number) return VALERR_INVALID;
    values[i] = v;
  }
  return 0;
}

namespace {

// Sub-commands: the first byte of the arguments. Stored in scripts: do
// not renumber.
enum ArraySubcommand {
  ARRAY_FILL = 0,
  ARRAY_DIMENSION = 1,
  ARRAY_NO_OPERATION = 2,
  ARRAY_SORT = 3,
  ARRAY_FILL_TARGETS = 4,
};

// The variable the operand at `ref` names. Reading arguments runs
// expressions that may move the stack, and locals with it, so the slot is
// looked up again after each.
int variable_at(const uint8_t *ref, ValueRecord **slot) {
  int kind;
  return script_decode_var_ref(&ref, slot, &kind);
}

// Steps over the variable operand at *p, then reads its subscript part
// (array_read_subscript_args). The variable itself is looked up afterwards, with
// variable_at.
int read_target(const uint8_t **p, bool extents, SubscriptDescriptor *desc, ValueRecord *values) {
  ValueRecord *slot;
  int kind;
  int error = script_decode_var_ref(p, &slot, &kind);
  if (error != 0) return error;
  return array_read_subscript_args(p, extents, desc, values);
}

// Stores the list's current item into element `at` of the variable's
// array: a text as an owned copy, an item that cannot be read as error 12.
// 0, or 21 when memory runs out.
int store_item(ArgIterator *it, ValueRecord *array, const uint16_t *at) {
  LenString text[PSTR_MAX_LEN + 2];
  ValueRecord item{};
  int error = 0;
  if (!arg_iter_value(it, &item, text)) {
    ValueRecord bad;
    val_set_error(&bad, VALERR_INVALID);
    error = val_array_set(array, at, &bad) ? 0 : ERR_OUT_OF_MEMORY;
  } else if (item.tag == VAL_HEAP_TEXT) {
    error = val_array_set_string(array, at, text) ? 0 : ERR_OUT_OF_MEMORY;
  } else {
    error = array_store_value(array, at, &item);
    if (error == VALERR_INVALID) {
      ValueRecord bad;
      val_set_error(&bad, VALERR_INVALID);
      error = val_array_set(array, at, &bad) ? 0 : ERR_OUT_OF_MEMORY;
    }
  }
  val_clear(&item);
  return error;
}

// Makes every block of the region of `head`: 0, or 21 when memory runs
// out, or at once when the region could not fit at all.
int array_prealloc_region(ArrayHead *head, const SliceDescriptor *region) {
  if (!array_region_fits(head, region)) return ERR_OUT_OF_MEMORY;
  uint16_t at[ARRAY_MAX_DIMS];
  for (at[0] = static_cast<uint16_t>(region->lo[0]); at[0] < region->hi[0]; at[0]++)
    for (at[1] = static_cast<uint16_t>(region->lo[1]); at[1] < region->hi[1]; at[1]++)
      for (at[2] = static_cast<uint16_t>(region->lo[2]); at[2] < region->hi[2]; at[2]++)
        if (!array_element_make(head, at)) return ERR_OUT_OF_MEMORY;
  return 0;
}

// Fills the region of the variable's array from the list at `list`, the
// last dimension fastest, starting the list again when it runs out.
int fill_region(const uint8_t *ref, const SliceDescriptor *region, const uint8_t *list) {
  const uint8_t *cursor = list;
  ArgIterator it;
  arg_iter_begin(&cursor, &it, 0);
  bool any = false;
  int error = 0;
  uint16_t at[ARRAY_MAX_DIMS];
  for (at[0] = region->lo[0]; error == 0 && at[0] < region->hi[0]; at[0]++) {
    for (at[1] = region->lo[1]; error == 0 && at[1] < region->hi[1]; at[1]++) {
      for (at[2] = region->lo[2]; error == 0 && at[2] < region->hi[2]; at[2]++) {
        if (!arg_iter_next(&it)) {
          // An empty list fills nothing; a short one repeats.
          arg_iter_end(&it);
          if (!any) return 0;
          cursor = list;
          arg_iter_begin(&cursor, &it, 0);
          if (!arg_iter_next(&it)) {
            arg_iter_end(&it);
            return 0;
          }
        }
        any = true;
        ValueRecord *array;
        error = variable_at(ref, &array);
        if (error == 0 && array->tag != VAL_ARRAY) error = ARRERR_NOT_AN_ARRAY;
        if (error == 0) error = store_item(&it, array, at);
      }
    }
  }
  arg_iter_end(&it);
  return error;
}

// Sub-command 0.
int array_fill(const uint8_t *p) {
  const uint8_t *ref = p;
  ValueRecord *array;
  SubscriptDescriptor desc;
  ValueRecord values[ARRAY_MAX_INDEX_VALUES];
  int error = read_target(&p, false, &desc, values);
  if (error == 0) error = variable_at(ref, &array);
  if (error != 0) return error;
  if (array->tag != VAL_ARRAY) return ARRERR_NOT_AN_ARRAY;
  SliceDescriptor region{};
  if (desc != 0) {
    error = array_read_indexes(desc, values);
    if (error == 0) error = array_check_subscripts(desc, array);
    if (error != 0) return error;
    array_slice_describe(&array->array, desc, &region);
  } else {
    for (int d = 0; d < ARRAY_MAX_DIMS; d++)
      region.hi[d] = d < array->array.dims ? array->array.extent[d] : 1;
  }
  for (int d = 0; d < array->array.dims; d++)
    if (array->array.extent[d] == 0) return 0;
  // Every block first, so that running out of memory fills nothing.
  error = array_prealloc_region(&array->array, &region);
  return error != 0 ? error : fill_region(ref, &region, p);
}

// Sub-command 1.
int array_redim_command(const uint8_t *p) {
  const uint8_t *ref = p;
  ValueRecord *variable;
  SubscriptDescriptor desc;
  ValueRecord values[ARRAY_MAX_INDEX_VALUES];
  int error = read_target(&p, true, &desc, values);
  if (error != 0) return error;
  int dims = subscript_count(desc);
  uint16_t extents[ARRAY_MAX_DIMS];
  if (dims == 0 || array_read_extents(dims, values, extents) != 0) return ARRERR_OUT_OF_RANGE;
  if ((error = variable_at(ref, &variable)) != 0) return error;
  if (variable->tag == VAL_ARRAY) return array_redim(variable, dims, extents);
  val_clear(variable);
  val_init_array_head(variable, 1, dims, extents);
  return 0;
}

// The array the variable operand at `ref` holds.
int array_at(const uint8_t *ref, ValueRecord **array) {
  int error = variable_at(ref, array);
  if (error == 0 && (*array)->tag != VAL_ARRAY) error = ARRERR_NOT_AN_ARRAY;
  return error;
}

// Sub-command 3: the subscripts are read but select nothing. The sort
// arguments depend on the array's dimensions, which reading them must not
// change.
int array_sort_command(const uint8_t *p) {
  const uint8_t *ref = p;
  SubscriptDescriptor desc;
  ValueRecord values[ARRAY_MAX_INDEX_VALUES];
  ValueRecord *array;
  int error = read_target(&p, false, &desc, values);
  if (error == 0) error = array_at(ref, &array);
  if (error != 0) return error;
  const int dims = array->array.dims;
  const int along = *p++;
  int key[2] = {0, 0};
  if (dims == 1) {
    if (along != 0) return ARRERR_DIMENSIONS;
  } else {
    if (along < 1 || along > dims) return ARRERR_DIMENSIONS;
    int32_t position;
    if (!arg_as_integer(&p, &position)) return VALERR_INVALID;
    key[0] = position;
    if (*p++ != dims) return ARRERR_DIMENSIONS;
    if (dims == 3) {
      if (!arg_as_integer(&p, &position)) return VALERR_INVALID;
      key[1] = position;
    }
  }
  const bool descending = *p++ != 0;
  if ((error = array_at(ref, &array)) != 0) return error;
  if (array->array.dims != dims) return ARRERR_DIMENSIONS;
  return array_sort(&array->array, along, key, descending);
}

}  // namespace

int array_command(const uint8_t *block) {
  const uint8_t *p = block;
  int error;
  switch (*p++) {
    case ARRAY_FILL:
      error = array_fill(p);
      break;
    case ARRAY_DIMENSION:
      error = array_redim_command(p);
      break;
    case ARRAY_NO_OPERATION:
      error = 0;
      break;
    case ARRAY_SORT:
      error = array_sort_command(p);
      break;
    case ARRAY_FILL_TARGETS:
      return array_fill_targets(p);
    default:
      error = VMERR_UNAVAILABLE;
      break;
  }
  if (error > 0) report_error(error);
  return pending_error.pending_code == 0;
}
