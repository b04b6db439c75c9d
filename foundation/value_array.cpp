// Array element trees: the store, fetch and bounds test of single
// elements, and freeing and deep-copying whole trees.
#include <cassert>
#include <cstring>

#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "foundation/value_impl.h"

namespace {

const LenString kOneBlank[] = {1, ' '};

bool head_valid(const ArrayHead *h) { return h->dims >= 1 && h->dims <= ARRAY_MAX_DIMS; }

// Every subscript below its extent, tested from the last dimension.
bool subs_in_bounds(const ArrayHead *h, const uint16_t *subs) {
  for (int d = h->dims - 1; d >= 0; d--)
    if (subs[d] >= h->extent[d]) return false;
  return true;
}

void make_blank_zero(ValueRecord *v) {
  v->number = 0.0;
  v->tag = VAL_NUMBER;
  v->flags |= VAL_FLAG_BLANK;
}

// A zero-filled block for the tree level that has `levels_below` levels
// under it and `extent` entries: pointers above the last level, else
// ValueRecords that read as blank zeros when `blank` is set.
void *new_block(int levels_below, uint16_t extent, bool blank) {
  if (levels_below > 0) return mem_alloc_zero(extent * sizeof(void *));
  auto *leaf = static_cast<ValueRecord *>(mem_alloc_zero(extent * sizeof(ValueRecord)));
  if (leaf && blank)
    for (int i = 0; i < extent; i++) leaf[i].flags = VAL_FLAG_BLANK;
  return leaf;
}

// The element at `subs` (in bounds). A missing block on the way gives null
// unless `make` is set, which makes it; null then means out of memory
// (error 21 posted), the blocks made so far staying in the tree.
ValueRecord *element_slot(ArrayHead *h, const uint16_t *subs, bool make) {
  int last = h->dims - 1;
  void *block = array_root(h);
  if (!block) {
    if (!make) return nullptr;
    block = new_block(last, h->extent[0], true);
    if (!block) return nullptr;
    if (!array_set_root(h, block)) {
      mem_free_and_null(&block);
      return nullptr;
    }
  }
  for (int d = 0; d < last; d++) {
    void *&child = static_cast<void **>(block)[subs[d]];
    if (!child) {
      if (!make) return nullptr;
      child = new_block(last - d - 1, h->extent[d + 1], true);
      if (!child) return nullptr;
    }
    block = child;
  }
  return &static_cast<ValueRecord *>(block)[subs[last]];
}

int array_set_full(ValueRecord *a, const uint16_t *subs, const ValueRecord *src) {
  bool is_array = a->tag == VAL_ARRAY;
  // Storing the number 0 (-0.0 too) never needs a block.
  bool zero = src->tag == VAL_NUMBER && src->number == 0.0;
  ValueRecord *target = a;
  if (is_array) {
    bool storable = src->tag != VAL_ARRAY && src->tag != VAL_DATUM;
    assert(storable);
    if (!storable || !head_valid(&a->array)) return 0;
    // Nothing changes for subscripts outside the extents.
    if (!subs_in_bounds(&a->array, subs)) return 0;
    // Walk down, making blocks unless a zero goes where none is.
    target = element_slot(&a->array, subs, !zero);
    if (!target) return zero ? 1 : 0;
  }
  // The target's own text goes, unless it is the very text being
  // stored (a borrowed copy stored back where it came from).
  if (target->tag == VAL_OWNED_TEXT && !(src->tag == VAL_OWNED_TEXT && src->text == target->text))
    val_drop_text(target);
  const LenString *heap_text =
      src->tag == VAL_HEAP_TEXT ? foundation_hooks.heap_text(src->heap_offset) : nullptr;
  *target = *src;
  // An element keeps its own copy of a heap text.
  if (is_array && target->tag == VAL_HEAP_TEXT) return val_set_text_copy(target, heap_text);
  return 1;
}

// array_free below the root: depth first, texts of the leaves, then blocks.
void free_tree(void *block, int dims, const uint16_t *extents) {
  for (int i = 0; i < extents[0]; i++) {
    if (dims > 1) {
      void *child = static_cast<void **>(block)[i];
      if (child) free_tree(child, dims - 1, extents + 1);
    } else {
      ValueRecord *element = &static_cast<ValueRecord *>(block)[i];
      if (element->tag == VAL_OWNED_TEXT) val_drop_text(element);
    }
  }
  mem_free_and_null(&block);
}

// Fills the zeroed block `dst` from `src` of the same level. 0 on out of
// memory: what is not yet copied stays zero.
int copy_tree(void *dst, const void *src, int dims, const uint16_t *extents) {
  for (int i = 0; i < extents[0]; i++) {
    if (dims > 1) {
      const void *child = static_cast<void *const *>(src)[i];
      if (!child) continue;
      void *copy = new_block(dims - 2, extents[1], false);
      if (!copy) return 0;
      static_cast<void **>(dst)[i] = copy;
      if (!copy_tree(copy, child, dims - 1, extents + 1)) return 0;
    } else {
      const ValueRecord *element = &static_cast<const ValueRecord *>(src)[i];
      ValueRecord *out = &static_cast<ValueRecord *>(dst)[i];
      *out = *element;
      if (element->tag == VAL_OWNED_TEXT && !val_set_text_copy(out, val_owned_text(element)))
        return 0;
    }
  }
  return 1;
}

}  // namespace

// Elements

int val_array_set(ValueRecord *a, const uint16_t *subs, const ValueRecord *src) {
  ValueRecord a_full, src_full;
  ValueRecord *array = value_arg_in(a, &a_full);
  int result = array_set_full(array, subs, value_arg_in(src, &src_full));
  value_arg_out(a, array);
  return result;
}

int val_array_set_number(ValueRecord *a, const uint16_t *subs, const double *number) {
  ValueRecord a_full;
  ValueRecord *array = value_arg_in(a, &a_full);
  ValueRecord src = {};
  src.number = *number;
  int result = array_set_full(array, subs, &src);
  value_arg_out(a, array);
  return result;
}

int val_array_set_string(ValueRecord *a, const uint16_t *subs, const LenString *text) {
  ValueRecord a_full;
  ValueRecord *array = value_arg_in(a, &a_full);
  ValueRecord src = {};
  // A failed copy leaves the error value 21 in `src`, which is stored.
  int copied = val_set_text_copy(&src, text ? text : kOneBlank);
  int stored = array_set_full(array, subs, &src);
  if (!stored) val_clear_full(&src);
  value_arg_out(a, array);
  return copied && stored;
}

int val_array_get(const ValueRecord *a, const uint16_t *subs, ValueRecord *out) {
  ValueRecord a_full, out_full;
  const ValueRecord *array = value_arg_in(a, &a_full);
  ValueRecord *result = value_arg_in(out, &out_full);
  int status = 1;
  if (array->tag != VAL_ARRAY) {
    *result = *array;
  } else if (!head_valid(&array->array) || !subs_in_bounds(&array->array, subs)) {
    make_blank_zero(result);
    status = 0;
  } else {
    ArrayHead head = array->array;
    const ValueRecord *element = element_slot(&head, subs, false);
    if (!element) {
      make_blank_zero(result);
    } else {
      *result = *element;
      if (element->tag == VAL_OWNED_TEXT) foundation_hooks.lend_text_arg(val_owned_text(element));
    }
  }
  value_arg_out(out, result);
  return status;
}

ValueRecord *array_element_make(ArrayHead *head, const uint16_t *subs) {
  return element_slot(head, subs, true);
}

int val_array_in_bounds(const ValueRecord *a, const uint16_t *subs) {
  ValueRecord a_full;
  const ValueRecord *array = value_arg_in(a, &a_full);
  return array->tag == VAL_ARRAY && head_valid(&array->array) &&
         subs_in_bounds(&array->array, subs);
}

// Element trees

void *array_root(const ArrayHead *head) {
  return value_handle_get(head->block, VALUE_HANDLE_ARRAY);
}

int array_set_root(ArrayHead *head, void *root) {
  if (array_root(head)) {
    if (root) {
      value_handle_retarget(head->block, root);
      return 1;
    }
    value_handle_release(head->block);
  }
  head->block = root ? value_handle_new(root, VALUE_HANDLE_ARRAY) : 0;
  return !root || head->block;
}

void array_free(uint32_t *block, int dims, const uint16_t *extents) {
  if (!*block) return;
  assert(dims >= 1 && dims <= ARRAY_MAX_DIMS);
  void *root = value_handle_get(*block, VALUE_HANDLE_ARRAY);
  if (root && dims >= 1 && dims <= ARRAY_MAX_DIMS) free_tree(root, dims, extents);
  value_handle_release(*block);
  *block = 0;
}

void val_free_array_if_owned(ValueRecord *a) {
  if (a->tag == VAL_ARRAY && !a->array.held)
    array_free(&a->array.block, a->array.dims, a->array.extent);
}

int val_own_array(ValueRecord *a) {
  assert(a->tag == VAL_ARRAY);
  if (a->tag != VAL_ARRAY) return 1;
  ArrayHead *head = &a->array;
  if (head->held && head->block) {
    uint32_t copy = 0;
    int copied = array_deep_copy(&copy, head->block, head->dims, head->extent);
    if (!copied) array_free(&copy, head->dims, head->extent);
    // Either way the value stops naming the variable's tree.
    head->block = copy;
    head->held = 0;
    return copied;
  }
  head->held = 0;
  return 1;
}

int array_deep_copy(uint32_t *out, uint32_t src, int dims, const uint16_t *extents) {
  *out = 0;
  const void *root = value_handle_get(src, VALUE_HANDLE_ARRAY);
  if (!root) return 1;
  assert(dims >= 1 && dims <= ARRAY_MAX_DIMS);
  if (dims < 1 || dims > ARRAY_MAX_DIMS) return 0;
  void *copy = new_block(dims - 1, extents[0], false);
  if (!copy) return 0;
  *out = value_handle_new(copy, VALUE_HANDLE_ARRAY);
  if (!*out) {
    mem_free_and_null(&copy);
    return 0;
  }
  return copy_tree(copy, root, dims, extents);
}
