// The dealing state machine of the multi-target fill: which element takes
// the next value, by the number of targets and the shape of the source.
#include "formula/arg_fetch.h"
#include "formula/array_fill_targets_impl.h"
#include "foundation/errors.h"

namespace {

FillTarget *set_current(FillCursor *c, FillTarget *t) {
  c->current = t;
  c->kind = t != nullptr ? t->kind : FILL_VARIABLE;
  c->element = nullptr;
  return t;
}

bool whole(const FillTarget *t) { return t->kind != FILL_CONTROL && t->desc == 0; }
bool subscripted(const FillTarget *t) { return t->kind != FILL_CONTROL && t->desc != 0; }

// The target's array; null with error 33 when the variable holds none.
ValueRecord *target_array(FillCursor *c, FillTarget *t) {
  ValueRecord *v = fill_target_value(t);
  if (v != nullptr && v->tag == VAL_ARRAY) return v;
  fill_fail(c, ARRERR_NOT_AN_ARRAY);
  return nullptr;
}

// The current target's element at its position.
int locate_current(FillCursor *c) {
  FillTarget *t = c->current;
  ValueRecord *array = target_array(c, t);
  c->element = array != nullptr ? fill_locate(c, array, t->position) : nullptr;
  return c->element != nullptr;
}

// Resizes ranged dimension k of a subscripted target (when it has the fit
// flag) to lo + n; its high bound follows.
int fit_dimension(FillCursor *c, FillTarget *t, int k, int n) {
  SliceDescriptor &s = t->slice;
  if (k >= s.ranged) return 1;
  const int d = s.ranged_dim[k];
  if (!s.fit[d]) return 1;
  const int extent = s.lo[d] + n;
  if (extent > ARRAY_MAX_EXTENT) {
    fill_fail(c, ARRERR_OUT_OF_RANGE);
    return 0;
  }
  ValueRecord *array = target_array(c, t);
  if (array == nullptr) return 0;
  if (array_resize_dim(array, d + 1, extent) != 0) {
    fill_fail(c, ERR_OUT_OF_MEMORY);
    return 0;
  }
  s.hi[d] = extent;
  return 1;
}

// The element at the target's position while that lies in its region;
// past it the fill is finished.
int locate_in_region(FillCursor *c, FillTarget *t) {
  const ValueRecord *array = target_array(c, t);
  if (array == nullptr) return 0;
  if (!fill_position_ok(array->array.dims, t->position, t->slice.hi, t->slice.fit)) {
    c->state = FILL_FINISHED;
    return 0;
  }
  return locate_current(c);
}

// The first element of a subscripted target's region, which must lie in
// it.
int start_region(FillCursor *c, FillTarget *t) {
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) t->position[d] = t->slice.lo[d];
  return locate_in_region(c, t);
}

// Makes a whole-variable target an empty array held by it, of `dims`
// dimensions and `counts`. 0 (error 30) for an extent beyond the limit.
int make_held_array(FillCursor *c, FillTarget *t, int dims, const int *counts) {
  uint16_t extents[ARRAY_MAX_DIMS] = {0, 0, 0};
  for (int d = 0; d < dims; d++) {
    if (counts[d] > ARRAY_MAX_EXTENT) {
      fill_fail(c, ARRERR_OUT_OF_RANGE);
      return 0;
    }
    extents[d] = static_cast<uint16_t>(counts[d]);
  }
  ValueRecord *v = fill_target_value(t);
  if (v == nullptr) {
    fill_fail(c, ERR_NO_SUCH_SCRIPT);
    return 0;
  }
  fill_clear_value(v);
  val_init_array_head(v, 1, dims, extents);
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) t->position[d] = 0;
  return 1;
}

// A whole-variable target takes the value itself.
int take_as_value(FillCursor *c, FillTarget *t) {
  ValueRecord *v = fill_target_value(t);
  if (v == nullptr) {
    fill_fail(c, ERR_NO_SUCH_SCRIPT);
    return 0;
  }
  fill_clear_value(v);
  c->element = v;
  return 1;
}

// States 0 and 12: the first item for the one target (or the target of
// the current argument), by the source's shape.
int start_one(FillCursor *c) {
  FillTarget *t = c->current;
  if (t->kind == FILL_CONTROL) {
    c->state = FILL_SERVED;
    return 1;
  }
  if (subscripted(t)) {
    c->state = c->dims > 0 ? FILL_SHAPED_REGION : FILL_REPEAT_REGION;
    c->repeat = c->dims == 0;
    for (int k = 0; k < t->slice.ranged; k++) {
      if (k == 0 && c->dims > 0 && c->count[0] == 0) continue;  // an open length
      if (!fit_dimension(c, t, k, k < c->dims ? c->count[k] : 1)) return 0;
    }
    return start_region(c, t);
  }
  if (c->dims == 0) {
    c->state = FILL_SINGLE_DONE;
    return take_as_value(c, t);
  }
  c->state = FILL_SHAPED_WHOLE;
  return make_held_array(c, t, c->dims, c->count) && locate_current(c);
}

// State 5: the first item of a counted list of n items.
int start_counted(FillCursor *c) {
  FillTarget *t = c->current;
  const int n = c->count[0];
  if (t->kind == FILL_CONTROL) {
    c->state = FILL_SERVED;
    return 1;
  }
  if (subscripted(t)) {
    c->state = FILL_COUNTED_REGION;
    for (int k = 0; k < t->slice.ranged; k++)
      if (!fit_dimension(c, t, k, k == 0 ? n : 1)) return 0;
    c->first_ranged = t->slice.ranged > 0 ? t->slice.ranged_dim[0] : -1;
    return start_region(c, t);
  }
  c->state = FILL_COUNTED_WHOLE;
  return make_held_array(c, t, 1, &n) && locate_current(c);
}

// The item goes to target t as the first of several: a control directly,
// a region at its low corner (its fit dimensions first made one long), a
// whole variable as its value.
int start_target_of_several(FillCursor *c, FillTarget *t) {
  set_current(c, t);
  if (t->kind == FILL_CONTROL) return 1;
  if (whole(t)) return take_as_value(c, t);
  for (int k = 0; k < t->slice.ranged; k++)
    if (!fit_dimension(c, t, k, 1)) return 0;
  return start_region(c, t);
}

// The rows and columns a source of two or three dimensions is dealt as:
// lines along its last dimension, one column to each target.
int deal_rows(const FillCursor *c) {
  int rows = 1;
  for (int d = 0; d < c->dims - 1; d++) rows *= c->count[d];
  return rows;
}
int deal_columns(const FillCursor *c) { return c->count[c->dims - 1]; }

// State 11: target t takes the item at its position, while that lies in
// its region.
int deliver_in_column(FillCursor *c, FillTarget *t) {
  set_current(c, t);
  if (t->kind == FILL_CONTROL) return 1;
  return locate_in_region(c, t);
}

// Prepares every target for state 11: regions grow to the rows, whole
// variables become arrays of one element a row.
int start_columns(FillCursor *c) {
  const int rows = deal_rows(c);
  for (FillTarget *t = c->first; t != nullptr; t = t->next) {
    if (t->kind == FILL_CONTROL) continue;
    if (subscripted(t)) {
      if (!fit_dimension(c, t, 0, rows) || !fit_dimension(c, t, 1, 1)) return 0;
      for (int d = 0; d < ARRAY_MAX_DIMS; d++) t->position[d] = t->slice.lo[d];
      continue;
    }
    if (!make_held_array(c, t, 1, &rows)) return 0;
    // A whole variable runs as a region of one dimension, open when the
    // number of rows is not known.
    t->slice = SliceDescriptor{};
    t->slice.ranged = 1;
    t->slice.hi[0] = rows;
    t->slice.hi[1] = t->slice.hi[2] = 1;
    t->slice.fit[0] = rows == 0;
  }
  c->state = FILL_COLUMNS;
  c->source[0] = c->source[1] = 0;
  return deliver_in_column(c, c->first);
}

// State 8.
int start_several(FillCursor *c) {
  if (c->dims >= 2) return start_columns(c);
  c->state = c->dims == 1 ? FILL_LIST_SEVERAL : FILL_REPEAT_SEVERAL;
  c->repeat = c->dims == 0;
  return start_target_of_several(c, c->first);
}

// States 9 and 10: the next target takes the item.
int step_several(FillCursor *c) {
  FillTarget *next = c->current->next;
  if (next == nullptr) {
    c->repeat = false;
    c->state = FILL_FINISHED;
    return 0;
  }
  return start_target_of_several(c, next);
}

// State 1: the same value into every element of the region, the last
// ranged dimension fastest.
int step_repeat_region(FillCursor *c) {
  FillTarget *t = c->current;
  const SliceDescriptor &s = t->slice;
  for (int k = s.ranged - 1; k >= 0; k--) {
    const int d = s.ranged_dim[k];
    if (++t->position[d] < s.hi[d]) return locate_current(c);
    t->position[d] = s.lo[d];
  }
  c->repeat = false;
  c->state = FILL_FINISHED;
  return 0;
}

// State 2: the source positions run like an odometer over the source's
// counts (an open count never wraps); source dimension k carries the
// target's k-th ranged dimension with it.
int step_shaped_region(FillCursor *c) {
  FillTarget *t = c->current;
  const SliceDescriptor &s = t->slice;
  int k = c->dims - 1;
  for (; k >= 0; k--) {
    const int d = k < s.ranged ? s.ranged_dim[k] : -1;
    c->source[k]++;
    if (d >= 0) t->position[d]++;
    if (c->count[k] == 0 || c->source[k] < c->count[k]) break;
    c->source[k] = 0;
    if (d >= 0) t->position[d] = s.lo[d];
  }
  const ValueRecord *array = k >= 0 ? target_array(c, t) : nullptr;
  if (array == nullptr || !fill_position_ok(array->array.dims, t->position, s.hi, s.fit)) {
    c->state = FILL_FINISHED;
    return 0;
  }
  return locate_current(c);
}

// State 4: the whole variable shaped like the source, growing as needed.
int step_shaped_whole(FillCursor *c) {
  FillTarget *t = c->current;
  int k = c->dims - 1;
  for (; k >= 0; k--) {
    if (++t->position[k] < c->count[k] || c->count[k] == 0) break;
    t->position[k] = 0;
  }
  if (k < 0) {
    c->state = FILL_FINISHED;
    return 0;
  }
  return locate_current(c);
}

// State 6: the first ranged dimension moves, the others stay at lo.
int step_counted_region(FillCursor *c) {
  FillTarget *t = c->current;
  const int d = c->first_ranged;
  if (d >= 0 && (++t->position[d] < t->slice.hi[d] || t->slice.fit[d])) return locate_current(c);
  c->state = FILL_FINISHED;
  return 0;
}

// State 7.
int step_counted_whole(FillCursor *c) {
  c->current->position[0]++;
  return locate_current(c);
}

// State 11: column k of a row goes to target k; a new row starts again at
// the first target, every target one row further on.
int step_columns(FillCursor *c) {
  const int columns = deal_columns(c);
  if (columns == 0 || ++c->source[1] < columns) {
    if (c->current->next == nullptr) {
      c->state = FILL_FINISHED;
      return 0;
    }
    return deliver_in_column(c, c->current->next);
  }
  c->source[1] = 0;
  const int rows = deal_rows(c);
  if (++c->source[0] >= rows && rows != 0) {
    c->state = FILL_FINISHED;
    return 0;
  }
  for (FillTarget *t = c->first; t != nullptr; t = t->next)
    if (t->kind != FILL_CONTROL && t->slice.ranged > 0) t->position[t->slice.ranged_dim[0]]++;
  return deliver_in_column(c, c->first);
}

}  // namespace

void fill_init_cursor(FillCursor *c, FillTarget *targets) {
  c->first = targets;
  set_current(c, targets);
  c->repeat = false;
  c->first_ranged = -1;
  if (c->by_argument)
    c->state = c->several ? FILL_START_NEXT : FILL_START_COUNTED;
  else
    c->state = c->several ? FILL_START_SEVERAL : FILL_START_ONE;
}

void fill_next_target(FillCursor *c) {
  c->repeat = false;
  FillTarget *next = c->current != nullptr ? c->current->next : nullptr;
  if (next == nullptr) {
    c->state = FILL_SERVED;
    return;
  }
  set_current(c, next);
  c->state = FILL_START_NEXT;
}

int fill_next_element(FillCursor *c) {
  if (c->current == nullptr) return 0;
  switch (c->state) {
    case FILL_START_ONE:
    case FILL_START_NEXT:
      return start_one(c);
    case FILL_REPEAT_REGION:
      return step_repeat_region(c);
    case FILL_SHAPED_REGION:
      return step_shaped_region(c);
    case FILL_SHAPED_WHOLE:
      return step_shaped_whole(c);
    case FILL_START_COUNTED:
      return start_counted(c);
    case FILL_COUNTED_REGION:
      return step_counted_region(c);
    case FILL_COUNTED_WHOLE:
      return step_counted_whole(c);
    case FILL_START_SEVERAL:
      return start_several(c);
    case FILL_REPEAT_SEVERAL:
    case FILL_LIST_SEVERAL:
      return step_several(c);
    case FILL_COLUMNS:
      return step_columns(c);
    default:  // a single value taken, a control served, finished
      return 0;
  }
}
