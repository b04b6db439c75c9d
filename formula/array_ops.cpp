#include "formula/array_ops.h"

#include <algorithm>
#include <cmath>

#include "formula/arg_fetch.h"
#include "formula/ref_operands.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "formula/vm_math.h"
#include "foundation/byteorder.h"
#include "foundation/collate_order.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

bool kind_known(int kind) {
  switch (kind) {
    case SUBSCRIPT_ONE:
    case SUBSCRIPT_RANGE:
    case SUBSCRIPT_ALL:
    case SUBSCRIPT_FROM:
    case SUBSCRIPT_FIT:
    case SUBSCRIPT_FROM_FIT:
    case SUBSCRIPT_RESIZE:
    case SUBSCRIPT_RANGE_RESIZE:
      return true;
    default:
      return false;
  }
}

int kind_values(int kind) { return kind & 3; }
int kind_mode(int kind) { return kind >> 2; }

// A real truncated into *out when it lies in the 32-bit range.
bool truncate_int(double x, int32_t *out) {
  double t = std::trunc(x);
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return false;
  *out = static_cast<int32_t>(t);
  return true;
}

// Trees

// The element at `subs` (inside the extents), or null when a block on the
// way was never made.
ValueRecord *element_at(const ArrayHead *head, const uint16_t *subs) {
  void *block = array_root(head);
  for (int d = 0; block != nullptr && d < head->dims - 1; d++)
    block = static_cast<void **>(block)[subs[d]];
  return block != nullptr ? &static_cast<ValueRecord *>(block)[subs[head->dims - 1]] : nullptr;
}

// Frees a sub-tree of `levels` levels whose top block has extents[0]
// entries.
void free_subtree(void *block, int levels, const uint16_t *extents) {
  for (int i = 0; i < extents[0]; i++) {
    if (levels > 1) {
      void *child = static_cast<void **>(block)[i];
      if (child != nullptr) free_subtree(child, levels - 1, extents + 1);
    } else {
      val_clear(&static_cast<ValueRecord *>(block)[i]);
    }
  }
  mem_free_and_null(&block);
}

// A walk over the elements of a region of a tree in row order (the last
// dimension fastest), skipping blocks that were never made: `visit` gets
// each element, or null once for a missing sub-tree with `subs` at its
// first position. With `restart`, every pass of a loop after its first
// starts at 0 rather than at lo (a search from a start position).
struct RegionWalk {
  const ArrayHead *head;
  int lo[ARRAY_MAX_DIMS];
  int hi[ARRAY_MAX_DIMS];
  bool restart;
  bool (*visit)(RegionWalk *walk, const uint16_t *subs, ValueRecord *element);
  void *context;
};

int walk_start(const RegionWalk *w, int level, bool first_pass) {
  return first_pass || !w->restart ? w->lo[level] : 0;
}

// Sets the subscripts from `level` down to where a pass starts; false when
// the region below is empty.
bool walk_set_starts(const RegionWalk *w, int level, uint16_t *subs, bool first_pass) {
  for (int l = level; l < w->head->dims && l < ARRAY_MAX_DIMS; l++) {
    int start = walk_start(w, l, first_pass);
    if (start >= w->hi[l]) return false;
    subs[l] = static_cast<uint16_t>(start);
  }
  return true;
}

bool walk_level(RegionWalk *w, int level, void *block, uint16_t *subs, bool first_pass) {
  if (level >= ARRAY_MAX_DIMS) return false;  // dims is at most 3; tells the optimiser so
  int from = walk_start(w, level, first_pass);
  for (int i = from; i < w->hi[level]; i++) {
    subs[level] = static_cast<uint16_t>(i);
    bool first = first_pass && i == from;
    if (level == w->head->dims - 1) {
      if (!w->visit(w, subs, &static_cast<ValueRecord *>(block)[i])) return false;
      continue;
    }
    void *child = static_cast<void **>(block)[i];
    if (child != nullptr) {
      if (!walk_level(w, level + 1, child, subs, first)) return false;
    } else if (walk_set_starts(w, level + 1, subs, first) && !w->visit(w, subs, nullptr)) {
      return false;
    }
  }
  return true;
}

// False when `visit` stopped the walk.
bool walk_region(RegionWalk *w) {
  uint16_t subs[ARRAY_MAX_DIMS] = {0, 0, 0};
  void *root = array_root(w->head);
  if (root != nullptr) return walk_level(w, 0, root, subs, true);
  return !walk_set_starts(w, 0, subs, true) || w->visit(w, subs, nullptr);
}

struct CopyContext {
  ValueRecord *target;
  const SliceDescriptor *slice;  // extraction: the ranged dimensions
  int target_dims;               // redimensioning: the new count
  bool failed;
};

// Extraction: element (k1, ..) of the slice is the source element at the
// ranged positions lo + k.
bool visit_extract(RegionWalk *w, const uint16_t *subs, ValueRecord *element) {
  auto *c = static_cast<CopyContext *>(w->context);
  if (element == nullptr) return true;
  uint16_t out[ARRAY_MAX_DIMS] = {0, 0, 0};
  for (int k = 0; k < c->slice->ranged; k++) {
    int d = c->slice->ranged_dim[k];
    out[k] = static_cast<uint16_t>(subs[d] - c->slice->lo[d]);
  }
  if (array_store_value(c->target, out, element) == 0) return true;
  c->failed = true;
  return false;
}

// Redimensioning: the element moves to the same subscripts of the new
// tree; an owned text changes owner.
bool visit_move(RegionWalk *w, const uint16_t *subs, ValueRecord *element) {
  auto *c = static_cast<CopyContext *>(w->context);
  if (element == nullptr) return true;
  uint16_t out[ARRAY_MAX_DIMS] = {0, 0, 0};
  for (int d = 0; d < c->target_dims && d < w->head->dims; d++) out[d] = subs[d];
  if (!val_array_set(c->target, out, element)) {
    c->failed = true;
    return false;
  }
  // The new tree holds the text now: the old one must not free it.
  if (element->tag == VAL_OWNED_TEXT) *element = ValueRecord{};
  return true;
}

// Resizing one level

struct ResizeJob {
  ArrayHead *head;
  int level;  // 0-based dimension being resized
  int extent;
};

// Resizes the block held in *slot (a block of the job's level).
bool resize_block(const ResizeJob *job, void **slot) {
  const ArrayHead *h = job->head;
  bool leaf = job->level == h->dims - 1;
  size_t entry = leaf ? sizeof(ValueRecord) : sizeof(void *);
  int old = h->extent[job->level];
  if (job->extent > old) return mem_resize(slot, old * entry, job->extent * entry) == 1;
  for (int i = job->extent; i < old; i++) {
    if (leaf) {
      val_clear(&static_cast<ValueRecord *>(*slot)[i]);
    } else {
      void *&child = static_cast<void **>(*slot)[i];
      if (child != nullptr)
        free_subtree(child, h->dims - job->level - 1, h->extent + job->level + 1);
      child = nullptr;
    }
  }
  return true;
}

// Applies resize_block to every block of the job's level below `block`
// (at `level`).
bool resize_below(const ResizeJob *job, void *block, int level) {
  if (level >= ARRAY_MAX_DIMS) return false;  // dims is at most 3; tells the optimiser so
  for (int i = 0; i < job->head->extent[level]; i++) {
    void **child = &static_cast<void **>(block)[i];
    if (*child == nullptr) continue;
    bool ok =
        level + 1 == job->level ? resize_block(job, child) : resize_below(job, *child, level + 1);
    if (!ok) return false;
  }
  return true;
}

// Range to array

bool store_range_cell(ValueRecord *out, const uint16_t *subs, ValueRecord *cell) {
  int error = array_store_value(out, subs, cell);
  vm_release_value(cell);
  return error == 0;
}

// The subscripts of the cell at (sheet offset, row, column) in the array
// of range `r`, which has `dims` dimensions.
void range_element_subs(int dims, const RangeRef *r, int s, int row, int column, uint16_t *subs) {
  uint16_t y = static_cast<uint16_t>(row - r->first_row);
  uint16_t x = static_cast<uint16_t>(column - r->first_column);
  subs[0] = static_cast<uint16_t>(s);
  subs[1] = y;
  subs[2] = x;
  if (dims == 2) {
    subs[0] = y;
    subs[1] = x;
  } else if (dims == 1) {
    subs[0] = r->first_row == r->last_row ? x : y;
  }
}

// 0 or 21. Only stored cells are read: a row without a vector, and the
// columns outside a row's vector, hold nothing, so a whole-sheet range
// costs what the sheet holds.
int fill_from_range(ValueRecord *out, WorksheetDocument *document, const RangeRef *r,
                    int first_position, int last_position) {
  for (int position = first_position; position <= last_position; position++) {
    int sheet = sheet_at_position(document, position);
    const SheetRecord *record = sheet >= 0 ? sheet_record_of(document, sheet) : nullptr;
    if (record == nullptr || record->rows == nullptr) continue;
    int last_row = std::min<int>(r->last_row, record->last_row);
    for (int row = r->first_row; row <= last_row; row++) {
      const RowVector *v = record->rows[row];
      if (v == nullptr) continue;
      int last_column = std::min<int>(r->last_column, v->last);
      for (int column = std::max<int>(r->first_column, v->first); column <= last_column; column++) {
        ValueRecord cell{};
        if (!vm_push_cell_value(&cell, document, sheet, row, column)) continue;
        uint16_t subs[ARRAY_MAX_DIMS];
        range_element_subs(out->array.dims, r, position - first_position, row, column, subs);
        if (!store_range_cell(out, subs, &cell)) return ERR_OUT_OF_MEMORY;
      }
    }
  }
  return 0;
}

// Stores

struct StoreContext {
  ValueRecord *target;
  const ValueRecord *value;  // a zero stored over a region
  const SliceDescriptor *slice;
  int paired[ARRAY_MAX_DIMS];  // the source dimension of each target dimension, or -1
  int error;
};

// Puts the context's zero into an element that exists: a zero needs no
// block, so the elements below missing blocks already read as one.
bool visit_store_zero(RegionWalk *w, const uint16_t *subs, ValueRecord *element) {
  auto *c = static_cast<StoreContext *>(w->context);
  if (element == nullptr) return true;
  c->error = array_store_value(c->target, subs, c->value);
  return c->error == 0;
}

// Stores `zero` (a number 0) into the region lo to hi of the array,
// visiting only the blocks that exist. 0 or an error number.
int store_zero_region(ValueRecord *array, const int *lo, const int *hi, const ValueRecord *zero) {
  StoreContext c{array, zero, nullptr, {-1, -1, -1}, 0};
  RegionWalk w{&array->array, {0, 0, 0}, {1, 1, 1}, false, visit_store_zero, &c};
  for (int d = 0; d < array->array.dims; d++) {
    w.lo[d] = lo[d];
    w.hi[d] = hi[d];
  }
  walk_region(&w);
  return c.error;
}

// Copies a stored element of the source to its place in the target: the
// target's first position in every dimension, moved along the paired ones.
bool visit_copy_source(RegionWalk *w, const uint16_t *subs, ValueRecord *element) {
  auto *c = static_cast<StoreContext *>(w->context);
  if (element == nullptr) return true;
  uint16_t t[ARRAY_MAX_DIMS];
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) {
    int k = c->paired[d];
    t[d] = static_cast<uint16_t>(c->slice->lo[d] + (k >= 0 ? subs[k] : 0));
  }
  c->error = array_store_value(c->target, t, element);
  return c->error == 0;
}

// The fit and copy of an array source (steps of vm_array_store for an
// array value under ranged subscripts). Every target element of the copied
// region takes its source element, a blank zero where the source has no
// block; both trees are walked over their existing blocks only, so a
// sparse source costs what it holds.
int store_array_source(ValueRecord *array, SliceDescriptor *s, const ValueRecord *source) {
  const ArrayHead &src = source->array;
  int ranged = s->ranged;
  // Surplus ranged dimensions keep only their first position.
  while (ranged > src.dims) {
    int d = s->ranged_dim[--ranged];
    s->hi[d] = s->lo[d] + 1;
  }
  bool any_zero = false;
  for (int d = 0; d < src.dims; d++) any_zero = any_zero || src.extent[d] == 0;
  StoreContext c{array, nullptr, s, {-1, -1, -1}, 0};
  RegionWalk from{&src, {0, 0, 0}, {1, 1, 1}, false, visit_copy_source, &c};
  for (int k = 0; k < ranged; k++) {
    int d = s->ranged_dim[k];
    c.paired[d] = k;
    int extent = any_zero ? 0 : src.extent[k];
    if (s->fit[d]) {
      if (s->lo[d] + extent > ARRAY_MAX_EXTENT) return ARRERR_OUT_OF_RANGE;
      int error = array_resize_dim(array, d + 1, s->lo[d] + extent);
      if (error != 0) return error;
      s->hi[d] = s->lo[d] + extent;
    }
    // A paired dimension stops at the end of the source's.
    s->hi[d] = std::min(s->hi[d], s->lo[d] + extent);
    from.hi[k] = s->hi[d] - s->lo[d];
  }
  for (int d = 0; d < ARRAY_MAX_DIMS; d++)
    if (s->hi[d] <= s->lo[d]) return 0;
  ValueRecord blank{};
  blank.flags = VAL_FLAG_BLANK;
  int error = store_zero_region(array, s->lo, s->hi, &blank);
  if (error == 0) {
    walk_region(&from);
    error = c.error;
  }
  return error;
}

// Stores `source` into the checked selection of the variable's array.
// 0 or an error number.
int store_selection(ValueRecord *array, SubscriptDescriptor desc, ValueRecord *source) {
  SliceDescriptor s;
  array_slice_describe(&array->array, desc, &s);
  uint16_t at[ARRAY_MAX_DIMS] = {static_cast<uint16_t>(s.lo[0]), static_cast<uint16_t>(s.lo[1]),
                                 static_cast<uint16_t>(s.lo[2])};
  if (s.ranged == 0) {
    ValueRecord element{};
    const uint16_t first[ARRAY_MAX_DIMS] = {0, 0, 0};
    val_array_get(source, first, &element);
    return array_store_value(array, at, &element);
  }
  if (source->tag == VAL_ARRAY) {
    // A source that shares the target's tree is copied first.
    if (source->array.block != 0 && source->array.block == array->array.block) {
      source->array.held = 1;
      if (!val_own_array(source)) return ERR_OUT_OF_MEMORY;
    }
    return store_array_source(array, &s, source);
  }
  for (int k = 0; k < s.ranged; k++) {
    int d = s.ranged_dim[k];
    if (!s.fit[d]) continue;
    s.hi[d] = s.lo[d] + 1;
    int error = array_resize_dim(array, d + 1, s.hi[d]);
    if (error != 0) return error;
  }
  if (source->tag == VAL_NUMBER && source->number == 0.0)
    return store_zero_region(array, s.lo, s.hi, source);
  if (!array_region_fits(&array->array, &s)) return ERR_OUT_OF_MEMORY;
  uint16_t t[ARRAY_MAX_DIMS];
  for (t[2] = at[2]; t[2] < s.hi[2]; t[2]++)
    for (t[1] = at[1]; t[1] < s.hi[1]; t[1]++)
      for (t[0] = at[0]; t[0] < s.hi[0]; t[0]++) {
        int error = array_store_value(array, t, source);
        if (error != 0) return error;
      }
  return 0;
}

// Moves the cursor past a variable operand.
void skip_variable(const uint8_t **cursor) {
  ValueRecord *slot;
  int kind;
  script_decode_var_ref(cursor, &slot, &kind);
}

// Search

struct SearchContext {
  const ValueRecord *value;
  uint16_t found[ARRAY_MAX_DIMS];
};

bool is_text(const ValueRecord *v) { return v->tag == VAL_HEAP_TEXT || v->tag == VAL_OWNED_TEXT; }

bool element_matches(const ValueRecord *element, const ValueRecord *v) {
  if (element == nullptr) return v->tag == VAL_NUMBER && v->number == 0.0;
  if (element->tag == VAL_NUMBER && v->tag == VAL_NUMBER)
    return real_compare_tolerant(element->number, v->number) == 0;
  if (is_text(element) && is_text(v)) {
    const LenString *a = val_text(element);
    const LenString *b = val_text(v);
    return a != nullptr && b != nullptr && collate_compare(a, b) == 0;
  }
  if (element->tag == VAL_ERROR && v->tag == VAL_ERROR)
    return (element->error == VALERR_NOT_AVAILABLE) == (v->error == VALERR_NOT_AVAILABLE);
  return element->tag == v->tag && element->tag != VAL_NUMBER && !is_text(element);
}

bool visit_search(RegionWalk *w, const uint16_t *subs, ValueRecord *element) {
  auto *c = static_cast<SearchContext *>(w->context);
  if (!element_matches(element, c->value)) return true;
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) c->found[d] = subs[d];
  return false;
}

// The 0-based start position of the search in each dimension of `a`, from
// the position argument. 0 or an error number.
int search_start(const ArrayHead *a, const ValueRecord *position, int *start) {
  int n = a->dims;
  int32_t p[ARRAY_MAX_DIMS] = {0, 0, 0};
  if (position->tag == VAL_NUMBER) {
    if (n > 1) return ARRERR_NOT_AN_ARRAY;
    if (!truncate_int(position->number, &p[0])) return ARRERR_OUT_OF_RANGE;
  } else if (position->tag == VAL_ARRAY) {
    const ArrayHead *h = &position->array;
    if (h->dims != 1 || h->extent[0] < n) return ARRERR_DIMENSIONS;
    if (array_root(h) == nullptr) return ARRERR_NO_BLOCKS;
    for (int d = 0; d < n; d++) {
      uint16_t at[ARRAY_MAX_DIMS] = {static_cast<uint16_t>(d), 0, 0};
      ValueRecord e;
      val_array_get(position, at, &e);
      if (e.tag != VAL_NUMBER || !truncate_int(e.number, &p[d])) return ARRERR_OUT_OF_RANGE;
    }
  } else {
    return VALERR_INVALID;
  }
  for (int d = 0; d < n; d++) {
    if (p[d] < 1 || p[d] > a->extent[d]) return ARRERR_OUT_OF_RANGE;
    start[d] = p[d] - 1;
  }
  return 0;
}

// Makes `out` the search's answer for the array `a` (0-based start).
void search_array(ValueRecord *out, const ValueRecord *a, const ValueRecord *v, const int *start) {
  SearchContext c{v, {0, 0, 0}};
  RegionWalk w{&a->array, {0, 0, 0}, {1, 1, 1}, true, visit_search, &c};
  for (int d = 0; d < a->array.dims; d++) {
    w.lo[d] = start[d];
    w.hi[d] = a->array.extent[d];
  }
  *out = ValueRecord{};
  if (walk_region(&w)) return;  // not found: 0
  uint16_t n = a->array.dims;
  val_init_array_head(out, 0, 1, &n);
  for (uint16_t d = 0; d < n; d++) {
    double position = c.found[d] + 1.0;
    uint16_t at[ARRAY_MAX_DIMS] = {d, 0, 0};
    if (!val_array_set_number(out, at, &position)) {
      val_clear(out);
      val_set_error(out, ERR_OUT_OF_MEMORY);
      return;
    }
  }
}

}  // namespace

// Element stores

int array_store_value(ValueRecord *array, const uint16_t *subs, const ValueRecord *v) {
  switch (v->tag) {
    case VAL_OWNED_TEXT: {
      const LenString *text = val_owned_text(v);
      return val_array_set_string(array, subs, text != nullptr ? text : vm_empty_text)
                 ? 0
                 : ERR_OUT_OF_MEMORY;
    }
    case VAL_NUMBER:
    case VAL_HEAP_TEXT:
    case VAL_ERROR:
    case VAL_EMPTY:
    case VAL_NULL:
      return val_array_set(array, subs, v) ? 0 : ERR_OUT_OF_MEMORY;
    default:
      return VALERR_INVALID;
  }
}

// Subscripts

int array_index_values(SubscriptDescriptor desc) {
  int total = 0;
  for (int k = 1; k <= subscript_count(desc); k++) total += kind_values(subscript_kind(desc, k));
  return total;
}

int array_read_indexes(SubscriptDescriptor desc, const ValueRecord *values) {
  int n = subscript_count(desc);
  if (n == 0) return ARRERR_OUT_OF_RANGE;
  int slot = 0;
  for (int k = 1; k <= n; k++) {
    int kind = subscript_kind(desc, k);
    if (!kind_known(kind)) return ARRERR_OUT_OF_RANGE;
    for (int v = 0; v < kind_values(kind); v++, slot++) {
      const ValueRecord *value = values + slot;
      if (value->tag != VAL_NUMBER || !truncate_int(value->number, &vm_int_args[slot]))
        return ARRERR_OUT_OF_RANGE;
      int32_t x = vm_int_args[slot];
      bool fits = v == 0 ? x >= 0 && x <= ARRAY_MAX_EXTENT
                         : x <= ARRAY_MAX_EXTENT && x >= vm_int_args[slot - 1];
      if (!fits) return ARRERR_OUT_OF_RANGE;
    }
  }
  return 0;
}

int array_pop_subscripts(SubscriptDescriptor desc, ValueRecord **top) {
  int total = array_index_values(desc);
  ValueRecord *first = *top - total + 1;
  int error = array_read_indexes(desc, first);
  if (total > 0) vm_pop_values(*top, static_cast<uint32_t>(total), 1);
  *top = first - 1;
  return error;
}

int array_check_subscripts(SubscriptDescriptor desc, ValueRecord *array) {
  if (array->tag != VAL_ARRAY) return ARRERR_NOT_AN_ARRAY;
  int n = subscript_count(desc);
  if (array->array.dims != n) return ARRERR_DIMENSIONS;
  int slot = 0;
  for (int k = 1; k <= n; k++) {
    int kind = subscript_kind(desc, k);
    int values = kind_values(kind);
    if (kind_mode(kind) == SUBSCRIPT_MODE_RESIZE && values > 0) {
      int error = array_resize_dim(array, k, vm_int_args[slot + values - 1]);
      if (error != 0) return error;
    }
    slot += values;
  }
  slot = 0;
  for (int k = 1; k <= n; k++) {
    int values = kind_values(subscript_kind(desc, k));
    for (int v = 0; v < values; v++, slot++) {
      if (vm_int_args[slot] < 1 || vm_int_args[slot] > array->array.extent[k - 1])
        return ARRERR_OUT_OF_RANGE;
    }
  }
  return 0;
}

int array_resolve_variable(const uint8_t **cursor, SubscriptDescriptor desc, ValueRecord **array) {
  int kind;
  *array = nullptr;
  int error = script_decode_var_ref(cursor, array, &kind);
  if (error != 0) return error;
  return array_check_subscripts(desc, *array);
}

void subscript_bounds(int kind, int i, int j, int extent, int *lo, int *hi) {
  switch (kind) {
    case SUBSCRIPT_ONE:
      *lo = i - 1;
      *hi = i;
      break;
    case SUBSCRIPT_RANGE:
    case SUBSCRIPT_RANGE_RESIZE:
      *lo = i - 1;
      *hi = j;
      break;
    case SUBSCRIPT_RESIZE:
      *lo = 0;
      *hi = i;
      break;
    case SUBSCRIPT_FROM:
    case SUBSCRIPT_FROM_FIT:
      *lo = i - 1;
      *hi = extent;
      break;
    default:  // all, fit
      *lo = 0;
      *hi = extent;
      break;
  }
}

void array_slice_describe(const ArrayHead *head, SubscriptDescriptor desc, SliceDescriptor *out) {
  *out = SliceDescriptor{};
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) out->hi[d] = 1;
  int slot = 0;
  for (int k = 1; k <= subscript_count(desc); k++) {
    int d = k - 1;
    int kind = subscript_kind(desc, k);
    int values = kind_values(kind);
    int i = values > 0 ? vm_int_args[slot] : 0;
    int j = values > 1 ? vm_int_args[slot + 1] : 0;
    slot += values;
    subscript_bounds(kind, i, j, head->extent[d], &out->lo[d], &out->hi[d]);
    out->fit[d] = kind_mode(kind) == SUBSCRIPT_MODE_FIT;
    if (kind != SUBSCRIPT_ONE) out->ranged_dim[out->ranged++] = d;
  }
}

void array_extract(ValueRecord *out, const ValueRecord *array, const SliceDescriptor *slice) {
  *out = ValueRecord{};
  if (slice->ranged == 0) {
    uint16_t at[ARRAY_MAX_DIMS] = {static_cast<uint16_t>(slice->lo[0]),
                                   static_cast<uint16_t>(slice->lo[1]),
                                   static_cast<uint16_t>(slice->lo[2])};
    const ValueRecord *element = element_at(&array->array, at);
    if (element == nullptr) return;  // the number 0, not marked blank
    if (element->tag == VAL_OWNED_TEXT) {
      val_set_string(out, val_owned_text(element));
    } else {
      *out = *element;
    }
    return;
  }
  uint16_t extents[ARRAY_MAX_DIMS] = {0, 0, 0};
  for (int k = 0; k < slice->ranged; k++) {
    int d = slice->ranged_dim[k];
    extents[k] = static_cast<uint16_t>(slice->hi[d] - slice->lo[d]);
  }
  ValueRecord result{};
  val_init_array_head(&result, 0, slice->ranged, extents);
  CopyContext c{&result, slice, 0, false};
  RegionWalk w{&array->array, {0, 0, 0}, {1, 1, 1}, false, visit_extract, &c};
  for (int d = 0; d < array->array.dims; d++) {
    w.lo[d] = slice->lo[d];
    w.hi[d] = slice->hi[d];
  }
  walk_region(&w);
  if (c.failed) {
    val_clear(&result);
    val_set_error(out, ERR_OUT_OF_MEMORY);
    return;
  }
  *out = result;
}

int array_region_fits(const ArrayHead *head, const SliceDescriptor *region) {
  // Each level holds one block of its full extent per position of the
  // levels above it within the region.
  uint64_t blocks = 1, bytes = 0;
  for (int d = 0; d < head->dims && d < ARRAY_MAX_DIMS; d++) {
    size_t entry = d == head->dims - 1 ? sizeof(ValueRecord) : sizeof(void *);
    bytes += blocks * head->extent[d] * entry;
    blocks *= static_cast<uint64_t>(region->hi[d] - region->lo[d]);
  }
  return mem_bulk_fits(bytes);
}

// Reshaping

int array_resize_dim(ValueRecord *array, int dim, int extent) {
  ArrayHead *h = &array->array;
  int level = dim - 1;
  if (extent == 0) {
    array_free(&h->block, h->dims, h->extent);
    h->extent[level] = 0;
    return 0;
  }
  ResizeJob job{h, level, extent};
  void *root = array_root(h);
  bool ok = true;
  if (root != nullptr && level == 0) {
    void *moved = root;
    ok = resize_block(&job, &moved);
    if (ok && moved != root) value_handle_retarget(h->block, moved);
  } else if (root != nullptr) {
    ok = resize_below(&job, root, 0);
  }
  if (!ok) {
    // Blocks already grown hold zeros past the old extent: freeing with
    // the old extents reaches everything.
    array_free(&h->block, h->dims, h->extent);
    val_clear(array);
    return val_set_error(array, ERR_OUT_OF_MEMORY);
  }
  h->extent[level] = static_cast<uint16_t>(extent);
  return 0;
}

int array_redim(ValueRecord *array, int dims, const uint16_t *extents) {
  ArrayHead old = array->array;
  if (old.dims == dims) {
    for (int d = 1; d <= dims; d++) {
      int error = array_resize_dim(array, d, extents[d - 1]);
      if (error != 0) return error;
    }
    return 0;
  }
  ValueRecord fresh{};
  val_init_array_head(&fresh, old.held, dims, extents);
  CopyContext c{&fresh, nullptr, dims, false};
  RegionWalk w{&array->array, {0, 0, 0}, {1, 1, 1}, false, visit_move, &c};
  bool copy = true;
  for (int d = 0; d < old.dims; d++) w.hi[d] = d < dims ? std::min(old.extent[d], extents[d]) : 1;
  for (int d = old.dims; d < dims; d++) copy = copy && extents[d] != 0;
  if (copy) walk_region(&w);
  array_free(&array->array.block, old.dims, old.extent);
  if (c.failed) {
    array_free(&fresh.array.block, dims, fresh.array.extent);
    val_clear(array);
    return val_set_error(array, ERR_OUT_OF_MEMORY);
  }
  *array = fresh;
  return 0;
}

// Ranges

void range_to_array(ValueRecord *out, const RangeRef *range) {
  *out = ValueRecord{};
  RangeRef r = *range;
  range_normalize_sheets(&r, nullptr);
  WorksheetDocument *document = r.document;
  if (document == nullptr || !doc_validate_ptr(&document)) {
    val_set_error(out, VALERR_NO_DOCUMENT);
    return;
  }
  int first = sheet_position(document, r.first_sheet);
  int last = sheet_position(document, r.last_sheet);
  if (first < 0 || last < first) {
    val_set_error(out, VALERR_NO_SHEET);
    return;
  }
  uint16_t sheets = static_cast<uint16_t>(last - first + 1);
  uint16_t rows = static_cast<uint16_t>(r.last_row - r.first_row + 1);
  uint16_t columns = static_cast<uint16_t>(r.last_column - r.first_column + 1);
  if (sheets > 1) {
    const uint16_t extents[] = {sheets, rows, columns};
    val_init_array_head(out, 0, 3, extents);
  } else if (rows == 1 || columns == 1) {
    uint16_t extent = rows == 1 ? columns : rows;
    val_init_array_head(out, 0, 1, &extent);
  } else {
    const uint16_t extents[] = {rows, columns};
    val_init_array_head(out, 0, 2, extents);
  }
  if (fill_from_range(out, document, &r, first, last) != 0) {
    val_clear(out);
    val_set_error(out, ERR_OUT_OF_MEMORY);
  }
}

// Page-254 opcodes

int array_read_extents(int n, const ValueRecord *values, uint16_t *extents) {
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) extents[d] = 0;
  for (int i = 0; i < n; i++) {
    int32_t x;
    if (values[i].tag != VAL_NUMBER || !truncate_int(values[i].number, &x) || x < 0 ||
        x > ARRAY_MAX_EXTENT)
      return ARRERR_OUT_OF_RANGE;
    extents[i] = static_cast<uint16_t>(x);
  }
  return 0;
}

ValueRecord *vm_make_array_from_extents(ValueRecord *top, const uint8_t **cursor) {
  SubscriptDescriptor desc = le_get_u16(*cursor);
  *cursor += 2;
  int n = subscript_count(desc);
  if (n == 0) {
    ValueRecord *result = vstack_push(top);
    if (result != nullptr) val_set_error(result, ARRERR_OUT_OF_RANGE);
    return result;
  }
  ValueRecord *first = top - n + 1;
  uint16_t extents[ARRAY_MAX_DIMS];
  bool valid = array_read_extents(n, first, extents) == 0;
  vm_pop_values(top, static_cast<uint32_t>(n), 1);
  if (valid) {
    val_init_array_head(first, 0, n, extents);
  } else {
    val_set_error(first, ARRERR_OUT_OF_RANGE);
  }
  return first;
}

ValueRecord *vm_array_fetch(ValueRecord *top, const uint8_t **cursor) {
  SubscriptDescriptor desc = le_get_u16(*cursor);
  *cursor += 2;
  ValueRecord *below = top;
  int error = array_pop_subscripts(desc, &below);
  // The result slot first: a push may move the stack, and with it a local
  // variable.
  ValueRecord *result = vstack_push(below);
  if (result == nullptr) {
    skip_variable(cursor);
    return nullptr;
  }
  vm_sp = result;
  ValueRecord *array = nullptr;
  if (error != 0) {
    skip_variable(cursor);
  } else {
    error = array_resolve_variable(cursor, desc, &array);
  }
  if (error != 0) {
    val_set_error(result, error);
    return result;
  }
  SliceDescriptor slice;
  array_slice_describe(&array->array, desc, &slice);
  array_extract(result, array, &slice);
  return result;
}

ValueRecord *vm_array_store(ValueRecord *top, const uint8_t **cursor) {
  SubscriptDescriptor desc = le_get_u16(*cursor);
  *cursor += 2;
  ValueRecord *source = top;
  int error = array_pop_subscripts(desc, &source);
  ValueRecord *array = nullptr;
  if (error != 0) {
    skip_variable(cursor);
  } else {
    error = array_resolve_variable(cursor, desc, &array);
  }
  if (error == 0) error = store_selection(array, desc, source);
  vm_pop_values(source, 1, 1);
  if (error != 0) {
    // A failed store stops the script: its error replaces a pending one.
    pending_error.pending_code = 0;
    report_error(error);
  }
  return source - 1;
}

ValueRecord *vm_array_dims(ValueRecord *top, const uint8_t **) {
  int dims = top->tag == VAL_ARRAY ? top->array.dims : 0;
  vm_release_value(top);
  *top = ValueRecord{};
  top->number = dims;
  return top;
}

ValueRecord *vm_array_size(ValueRecord *top, const uint8_t **cursor) {
  int count = *(*cursor)++;
  if (count < 1 || count > 2) {
    ValueRecord *result =
        count > 0 ? vm_pop_values(top, static_cast<uint32_t>(count), 1) : vstack_push(top);
    if (result != nullptr) val_set_error(result, ARRERR_ARGUMENT_COUNT);
    return result;
  }
  ValueRecord *a = top - count + 1;
  int dim = 0;
  int error = 0;
  if (count == 2) {
    ValueRecord *d = a + 1;
    if (!val_fetch_ints(d, 1)) {
      error = d->error;
    } else if (vm_int_args[0] < 1) {
      error = ARRERR_OUT_OF_RANGE;
    } else {
      dim = vm_int_args[0];
    }
    vm_pop_values(d, 1, 1);
  }
  double size = 0;
  if (error == 0) {
    if (a->tag == VAL_ERROR) {
      error = a->error;
    } else if (a->tag != VAL_ARRAY) {
      error = ARRERR_NOT_AN_ARRAY;
    } else if (dim > a->array.dims) {
      error = ARRERR_DIMENSIONS;
    } else if (dim > 0) {
      size = a->array.extent[dim - 1];
    } else {
      size = 1;
      for (int d = 0; d < a->array.dims; d++) size *= a->array.extent[d];
    }
  }
  vm_release_value(a);
  *a = ValueRecord{};
  if (error != 0) {
    val_set_error(a, error);
  } else {
    a->number = size;
  }
  return a;
}

ValueRecord *vm_array_search(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *a = top - 2;
  const ValueRecord *v = top - 1;
  const ValueRecord *position = top;
  int start[ARRAY_MAX_DIMS] = {0, 0, 0};
  int error = 0;
  if (a->tag == VAL_ERROR) {
    error = a->error;
  } else if (a->tag != VAL_ARRAY) {
    error = ARRERR_NOT_AN_ARRAY;
  } else if (position->tag == VAL_ERROR) {
    error = position->error;
  } else {
    error = search_start(&a->array, position, start);
  }
  ValueRecord answer{};
  if (error == 0) search_array(&answer, a, v, start);
  vm_pop_values(top, 3, 1);
  if (error != 0) {
    val_set_error(a, error);
  } else {
    *a = answer;
  }
  return a;
}
