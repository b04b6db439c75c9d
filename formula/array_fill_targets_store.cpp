// Storing the dealt values: finding (and growing to) the element at a
// position, delivering a value to an element or a control, and trimming
// the targets and writing range targets when the statement ends.
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/array_fill_targets_impl.h"
#include "formula/control_hooks.h"
#include "formula/ref_operands.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/oprec.h"
#include "sheet/put_command.h"
#include "sheet/repaint.h"
#include "sheet/value_cells.h"

namespace {

// Kinds a value may have to be stored (never a heap text, reference,
// array or datum).
bool storable(const ValueRecord *v) {
  switch (v->tag) {
    case VAL_NUMBER:
    case VAL_OWNED_TEXT:
    case VAL_ERROR:
    case VAL_EMPTY:
    case VAL_NULL:
      return true;
    default:
      return false;
  }
}

// The value to store for an item: a text as an owned copy (error 21 when
// memory runs out), an item no element can hold as error 12.
ValueRecord prepared_item(const ValueRecord *item, const LenString *text) {
  ValueRecord v = *item;
  if (item->tag == VAL_HEAP_TEXT) {
    v = ValueRecord{};
    if (!val_set_text_copy(&v, text)) report_error(ERR_OUT_OF_MEMORY);
  } else if (!storable(item)) {
    val_set_error(&v, VALERR_INVALID);
  }
  return v;
}

// Values addressed to controls by name: the item names (or numbers) a
// control, with the item number after a final ":", and sets it.
void set_named_control(FillCursor *c, const ValueRecord *item, const LenString *text) {
  ControlRecord *control = nullptr;
  int index = 0;
  if (item->tag == VAL_HEAP_TEXT) {
    LenString name[PSTR_MAX_LEN + 2];
    std::memcpy(name, text, 1u + text[0]);
    index = text_index_suffix(name);
    control =
        control_hooks.find_by_name(c->window, name, 2, nullptr, nullptr, ERR_NO_CONTROL_NAMED);
  } else if (item->tag == VAL_NUMBER) {
    control = control_hooks.find_by_number(c->window, static_cast<int>(item->number), 2, nullptr,
                                           nullptr, ERR_NO_CONTROL_NUMBER);
  } else {
    report_error(ERR_NO_CONTROL_NUMBER);
  }
  int error = control != nullptr ? control_hooks.set_value(control, index - 1, item) : -1;
  if (error > 0) report_error(error);
  if (error != 0) c->result = 0;
}

// A control target: a text ending in ":" and digits sets that item.
void set_control_item(FillCursor *c, ValueRecord *value) {
  LenString *text = val_owned_text(value);
  const int index = text != nullptr ? text_index_suffix(text) : 0;
  const int error = control_hooks.set_value(c->current->control, index > 0 ? index - 1 : -1, value);
  if (error == 0) return;
  report_error(error);
  c->result = 0;
}

// Cuts dimension d (0-based) of the target's array to `extent`.
void cut_dimension(FillTarget *t, int d, int extent) {
  ValueRecord *v = fill_target_value(t);
  if (v == nullptr || v->tag != VAL_ARRAY || d >= v->array.dims) return;
  if (extent < v->array.extent[d]) array_resize_dim(v, d + 1, extent);
}

// Cuts the first ranged dimension of a region, when it has the fit flag,
// to `extent`.
void cut_fit_dimension(FillTarget *t, int extent) {
  if (t->kind == FILL_CONTROL || t->slice.ranged == 0) return;
  const int d = t->slice.ranged_dim[0];
  if (t->slice.fit[d]) cut_dimension(t, d, extent);
}

// A target that received nothing: a whole variable holding an array takes
// the empty shape of the source, a region's fit dimension shrinks to its
// low bound.
void trim_unfilled(const FillCursor *c, FillTarget *t) {
  if (t->kind == FILL_CONTROL) return;
  if (t->desc != 0) {
    cut_fit_dimension(t, t->slice.lo[t->slice.ranged > 0 ? t->slice.ranged_dim[0] : 0]);
    return;
  }
  ValueRecord *v = fill_target_value(t);
  if (v == nullptr || v->tag != VAL_ARRAY || c->dims == 0) return;
  uint16_t extents[ARRAY_MAX_DIMS] = {0, 0, 0};
  for (int d = 0; d < c->dims; d++) extents[d] = static_cast<uint16_t>(c->count[d]);
  fill_clear_value(v);
  val_init_array_head(v, 1, c->dims, extents);
}

bool start_state(int state) {
  return state == FILL_START_ONE || state == FILL_START_COUNTED || state == FILL_START_SEVERAL ||
         state == FILL_START_NEXT;
}

// The element of a range target's array for the cell i rows and j columns
// into the range, or null past the array: a table by rows and columns, a
// list across (`across`) or down.
const ValueRecord *element_at(const FillTarget *t, bool across, int i, int j, ValueRecord *out) {
  const ValueRecord &v = t->embedded;
  if (v.tag != VAL_ARRAY) return i == 0 && j == 0 ? &v : nullptr;
  const int n = across ? j : i, m = across ? 0 : j;
  if (n >= v.array.extent[0] || (v.array.dims > 1 ? m >= v.array.extent[1] : m > 0)) return nullptr;
  const uint16_t subs[ARRAY_MAX_DIMS] = {static_cast<uint16_t>(n), static_cast<uint16_t>(m), 0};
  val_array_get(&v, subs, out);
  return out;
}

// Writes a range target's values into its cells as values: a single cell
// takes as many cells as the values need, a range as many as it has; a
// list runs across a range one row high, else down, as a put does.
void write_range_values(FillTarget *t) {
  const RangeRef &r = t->range;
  const bool single = r.first_row == r.last_row && r.first_column == r.last_column;
  const bool across = !single && r.first_row == r.last_row;
  const int last_row = single ? SHEET_LAST_ROW : r.last_row;
  const int last_column = single ? SHEET_LAST_COLUMN : r.last_column;
  ValueCellsRun run;
  if (!value_cells_begin(&run, r.document, r.first_sheet)) return;
  ValueRecord element{};
  for (int row = r.first_row; row <= last_row; row++) {
    if (element_at(t, across, row - r.first_row, 0, &element) == nullptr) break;
    for (int column = r.first_column; column <= last_column; column++) {
      const ValueRecord *v =
          element_at(t, across, row - r.first_row, column - r.first_column, &element);
      if (v == nullptr || !value_cells_value(&run, row, column, v)) break;
    }
  }
  value_cells_end(&run);
}

// Writes a range target's values into its cells.
bool write_range(FillTarget *t, bool as_values) {
  if (t->kind != FILL_RANGE_FILLED) return false;
  if (as_values) {
    write_range_values(t);
    return true;
  }
  oprec_end(0);
  // Cell entry works on the text in a full-size buffer.
  LenString buffer[PSTR_MAX_LEN + 2];
  const LenString *text = val_text(&t->embedded);
  if (text != nullptr) std::memcpy(buffer, text, 1u + text[0]);
  put_value_in_range(&t->embedded, &t->range, 0, text != nullptr ? buffer : nullptr);
  oprec_end(0);
  return true;
}

}  // namespace

ValueRecord *fill_target_value(FillTarget *t) {
  if (t->kind == FILL_RANGE || t->kind == FILL_RANGE_FILLED) return &t->embedded;
  if (t->kind == FILL_CONTROL) return nullptr;
  const uint8_t *ref = t->ref;
  ValueRecord *slot = nullptr;
  int kind;
  return script_decode_var_ref(&ref, &slot, &kind) == 0 ? slot : nullptr;
}

void fill_free_targets(FillTarget **list) {
  while (*list != nullptr) {
    FillTarget *t = *list;
    *list = t->next;
    fill_clear_value(&t->embedded);
    mem_free_and_null(&t);
  }
}

void fill_clear_value(ValueRecord *v) {
  if (v->tag == VAL_ARRAY) array_free(&v->array.block, v->array.dims, v->array.extent);
  if (v->tag == VAL_ARRAY) *v = ValueRecord{};
  val_clear(v);
}

void fill_fail(FillCursor *c, int error) {
  report_error(error);
  c->result = 0;
  c->repeat = false;
  c->state = FILL_FINISHED;
  c->element = nullptr;
}

bool fill_position_ok(int m, const int *position, const int *hi, const bool *fit) {
  for (int d = 0; d < m && d < ARRAY_MAX_DIMS; d++)
    if (position[d] >= hi[d] && !fit[d]) return false;
  return true;
}

namespace {

// Whether fill_finish_target cuts dimension d of the current target to
// what it received: then it may grow by half again at a time, so that n
// rows from an open source cost n copies, not n squared.
bool cut_at_finish(const FillCursor *c, int d) {
  const bool open = c->dims > 0 && c->count[0] == 0;
  const FillTarget *t = c->current;
  switch (c->state) {
    case FILL_SHAPED_WHOLE:
    case FILL_COUNTED_WHOLE:
      return d == 0;
    case FILL_SHAPED_REGION:
    case FILL_COUNTED_REGION:
    case FILL_COLUMNS:
      return open && t != nullptr && t->slice.ranged > 0 && t->slice.ranged_dim[0] == d &&
             t->slice.fit[d];
    default:
      return false;
  }
}

}  // namespace

ValueRecord *fill_locate(FillCursor *c, ValueRecord *array, const int *position) {
  ArrayHead *h = &array->array;
  uint16_t subs[ARRAY_MAX_DIMS] = {0, 0, 0};
  for (int d = 0; d < h->dims; d++) {
    // Positions stop at the last element an extent allows.
    if (position[d] < 0 || position[d] >= ARRAY_MAX_EXTENT) {
      fill_fail(c, ARRERR_OUT_OF_RANGE);
      return nullptr;
    }
    if (position[d] >= h->extent[d]) {
      int grown = (position[d] + 16) & ~15;
      if (cut_at_finish(c, d) && grown < h->extent[d] + h->extent[d] / 2) {
        grown = h->extent[d] + h->extent[d] / 2;
      }
      if (array_resize_dim(array, d + 1, grown < ARRAY_MAX_EXTENT ? grown : ARRAY_MAX_EXTENT)) {
        fill_fail(c, ERR_OUT_OF_MEMORY);
        return nullptr;
      }
    }
    subs[d] = static_cast<uint16_t>(position[d]);
  }
  ValueRecord *element = array_element_make(h, subs);
  if (element != nullptr) return element;
  // The target becomes the error value.
  fill_clear_value(array);
  val_set_error(array, ERR_OUT_OF_MEMORY);
  fill_fail(c, ERR_OUT_OF_MEMORY);
  return nullptr;
}

void fill_store(FillCursor *c, ValueRecord *item, const LenString *text) {
  if (c->by_name) set_named_control(c, item, text);
  ValueRecord value = prepared_item(item, text);
  if (value.tag == VAL_ERROR) c->result = 0;
  if (c->current->kind == FILL_CONTROL) {
    set_control_item(c, &value);
    val_clear(&value);
    return;
  }
  fill_clear_value(c->element);
  *c->element = value;
  if (c->current->kind == FILL_RANGE) c->current->kind = FILL_RANGE_FILLED;
}

void fill_finish_target(FillCursor *c) {
  FillTarget *t = c->current;
  if (t == nullptr) return;
  const bool open = c->dims > 0 && c->count[0] == 0;
  switch (c->state) {
    case FILL_SHAPED_WHOLE:
    case FILL_COUNTED_WHOLE:
      cut_dimension(t, 0, t->position[0] + 1);
      break;
    case FILL_SHAPED_REGION:
    case FILL_COUNTED_REGION:
      if (open && t->slice.ranged > 0)
        cut_fit_dimension(t, t->position[t->slice.ranged_dim[0]] + 1);
      break;
    case FILL_COLUMNS:
      for (FillTarget *u = c->first; open && u != nullptr; u = u->next)
        if (u->slice.ranged > 0) cut_fit_dimension(u, u->position[u->slice.ranged_dim[0]] + 1);
      break;
    default:
      if (!start_state(c->state)) break;
      for (FillTarget *u = t; u != nullptr; u = u->next) trim_unfilled(c, u);
      break;
  }
}

void fill_finish(FillCursor *c) {
  bool written = false;
  for (FillTarget *t = c->first; t != nullptr; t = t->next)
    written = write_range(t, c->as_values) || written;
  if (written) update_sheet_windows(1);
  fill_free_targets(&c->first);
  c->current = nullptr;
}

int text_index_suffix(LenString *text) {
  const int length = text[0];
  int colon = length;
  while (colon > 0 && text[colon] != ':') colon--;
  const int digits = length - colon;
  if (colon == 0 || digits < 1 || digits > 5) return 0;
  int index = 0;
  for (int i = colon + 1; i <= length; i++) {
    if (text[i] < '0' || text[i] > '9') return 0;
    index = index * 10 + (text[i] - '0');
  }
  text[0] = static_cast<LenString>(colon - 1);
  return index;
}
