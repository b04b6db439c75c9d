// The multi-target fill: reading the targets, deciding how the source is
// taken, and dealing its items out through the cursor's state machine.
#include "script/array_fill_targets.h"

#include "formula/arg_encode.h"
#include "formula/arg_fetch.h"
#include "formula/array_fill_targets_impl.h"
#include "formula/control_hooks.h"
#include "formula/ref_operands.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "script/args.h"
#include "script/array_command.h"
#include "script/event_window_hooks.h"
#include "sheet/reference.h"

namespace {

// Lookups of controls search objects and controls alike.
constexpr int FIND_CONTROLS = 2;
// A range target that cannot be read or lies in no document.
constexpr int FILL_ERR_BAD_RANGE = 64;

FillTarget *append_target(FillTarget **list, int kind) {
  auto *t = static_cast<FillTarget *>(mem_alloc_zero(sizeof(FillTarget)));
  if (t == nullptr) return nullptr;
  t->kind = kind;
  while (*list != nullptr) list = &(*list)->next;
  *list = t;
  return t;
}

// The control an item names (a text) or numbers; null with the error
// posted.
ControlRecord *control_of_item(WindowRecord *window, const ValueRecord *item, LenString *text) {
  if (item->tag == VAL_HEAP_TEXT)
    return control_hooks.find_by_name(window, text, FIND_CONTROLS, nullptr, nullptr,
                                      ERR_NO_CONTROL_NAMED);
  if (item->tag == VAL_NUMBER)
    return control_hooks.find_by_number(window, static_cast<int>(item->number), FIND_CONTROLS,
                                        nullptr, nullptr, ERR_NO_CONTROL_NUMBER);
  report_error(ERR_NO_CONTROL_NUMBER);
  return nullptr;
}

// The controls of the list argument at *p. 0 with the error posted.
int parse_controls(const uint8_t **p, WindowRecord *window, FillTarget **list) {
  ArgIterator it;
  arg_iter_begin(p, &it, 0);
  int ok = 1;
  while (ok && arg_iter_next(&it)) {
    ValueRecord item;
    LenString text[PSTR_MAX_LEN + 2];
    if (!arg_iter_value(&it, &item, text)) item.tag = VAL_ERROR;
    ControlRecord *control = control_of_item(window, &item, text);
    FillTarget *t = control != nullptr ? append_target(list, FILL_CONTROL) : nullptr;
    if (t != nullptr) t->control = control;
    ok = t != nullptr;
  }
  arg_iter_end(&it);
  return ok;
}

// A variable target: its operand and subscript part. 0 or an error
// number (ARRAY_ERROR_POSTED when a decoder posted its own).
int parse_variable(const uint8_t **p, FillTarget *t) {
  t->ref = *p;
  ValueRecord *slot;
  int kind;
  int error = script_decode_var_ref(p, &slot, &kind);
  ValueRecord values[ARRAY_MAX_INDEX_VALUES];
  if (error == 0) error = array_read_subscript_args(p, false, &t->desc, values);
  if (error != 0 || t->desc == 0) return error;
  error = array_read_indexes(t->desc, values);
  slot = fill_target_value(t);
  if (error == 0 && slot == nullptr) error = ERR_NO_SUCH_SCRIPT;
  if (error == 0) error = array_check_subscripts(t->desc, slot);
  if (error != 0) return error;
  array_slice_describe(&slot->array, t->desc, &t->slice);
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) t->position[d] = t->slice.lo[d];
  return 0;
}

// One variable or range target at *p. 0 or an error number.
int parse_target(const uint8_t **p, FillTarget **list) {
  if (arg_block_end != nullptr && *p >= arg_block_end) return VALERR_INVALID;
  if (**p == 0) {
    (*p)++;
    FillTarget *t = append_target(list, FILL_VARIABLE);
    return t != nullptr ? parse_variable(p, t) : ERR_OUT_OF_MEMORY;
  }
  // A range: the byte is its argument's own kind byte.
  FillTarget *t = append_target(list, FILL_RANGE);
  if (t == nullptr) return ERR_OUT_OF_MEMORY;
  // The decoder's own error gives way to this one.
  const int16_t pending = pending_error.pending_code;
  if (!arg_as_range(p, &t->range) || t->range.document == nullptr) {
    pending_error.pending_code = pending;
    return FILL_ERR_BAD_RANGE;
  }
  range_normalize_sheets(&t->range, nullptr);
  return 0;
}

// The range a text item names in the current document; 0 or an error
// number.
int parse_range_text(ArgIterator *it, FillTarget **list) {
  ValueRecord item;
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_iter_value(it, &item, text)) return FILL_ERR_BAD_RANGE;
  if (item.tag != VAL_HEAP_TEXT && item.tag != VAL_OWNED_TEXT) return FILL_ERR_BAD_RANGE;
  FillTarget *t = append_target(list, FILL_RANGE);
  if (t == nullptr) return ERR_OUT_OF_MEMORY;
  char name[PSTR_MAX_LEN + 2];
  if (!parse_reference_text(&t->range, pstr_to_c_buf(text, name), 0) ||
      t->range.document == nullptr) {
    return FILL_ERR_BAD_RANGE;
  }
  range_normalize_sheets(&t->range, nullptr);
  return 0;
}

}  // namespace

int fill_parse_range_texts(const uint8_t **p, FillTarget **list) {
  ArgIterator it;
  arg_iter_begin(p, &it, 0);
  int error = 0;
  while (error == 0 && arg_iter_next(&it)) error = parse_range_text(&it, list);
  arg_iter_end(&it);
  if (error == 0 && *list == nullptr) error = FILL_ERR_BAD_RANGE;
  if (error != 0) report_error(error);
  return error == 0;
}

int fill_parse_targets(const uint8_t **p, bool controls, FillTarget **list) {
  if (controls) return parse_controls(p, event_window_hooks.find(SCRIPT_WINDOW_EVENT_DIALOG), list);
  int error = arg_raw_byte(p) == 0 ? VALERR_INVALID : 0;  // the list's count byte
  while (error == 0) {
    error = parse_target(p, list);
    if (error == 0 && arg_raw_byte(p) == 0) break;
  }
  if (error > 0) report_error(error);
  return error == 0;
}

namespace {

// The shape of the iterator's current argument: an array's extents; a
// range of R rows and C columns as (R, C), one of them, or none for one
// cell; none for anything else.
void entry_shape(const ArgIterator *it, FillCursor *c) {
  c->dims = 0;
  for (int d = 0; d < ARRAY_MAX_DIMS; d++) c->count[d] = 0;
  if (it->in_array) {
    c->dims = it->array.array.dims;
    for (int d = 0; d < c->dims; d++) c->count[d] = it->array.array.extent[d];
    return;
  }
  if (!it->in_range) return;
  // The walk has taken the first cell: its row moved on when the range is
  // one column wide on one sheet.
  const RangeRef &r = it->range;
  const bool wrapped = it->column == r.first_column && it->sheet == it->first_position;
  const int rows = r.last_row - r.first_row + 1 + (wrapped ? 1 : 0);
  const int columns = r.last_column - r.first_column + 1;
  if (rows > 1 && columns > 1) {
    c->dims = 2;
    c->count[0] = rows;
    c->count[1] = columns;
  } else if (rows > 1 || columns > 1) {
    c->dims = 1;
    c->count[0] = rows > 1 ? rows : columns;
  }
}

// The shape of a source without items: an array argument keeps its own
// (one dimension of none when the values name controls).
void empty_source_shape(const uint8_t *source, FillCursor *c) {
  const uint8_t *p = source;
  if (arg_raw_byte(&p) == 0) return;
  ValueRecord first;
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_value(&p, &first, text)) return;
  if (first.tag == VAL_ARRAY) {
    c->dims = c->by_name ? 1 : first.array.dims;
    for (int d = 0; d < c->dims; d++) c->count[d] = c->by_name ? 0 : first.array.extent[d];
  }
  val_clear(&first);
}

// Counts the items of the whole source.
int count_items(const uint8_t *source) {
  const uint8_t *cursor = source;
  ArgIterator it;
  arg_iter_begin(&cursor, &it, 0);
  it.skip_empty = 0;
  int n = 0;
  while (arg_iter_next(&it)) n++;
  arg_iter_end(&it);
  return n;
}

// A counted list starts too: replacing the variable's array by a new one
// would lose the elements still to be read from it.
bool is_start_state(int state) {
  return state == FILL_START_ONE || state == FILL_START_COUNTED || state == FILL_START_NEXT;
}

// The current target is a whole variable holding the array being walked.
bool target_is_source(FillCursor *c, const ArgIterator *it) {
  FillTarget *t = c->current;
  if (t == nullptr || t->kind != FILL_VARIABLE || t->desc != 0 || !it->in_array) return false;
  const ValueRecord *v = fill_target_value(t);
  return v != nullptr && v->tag == VAL_ARRAY && v->array.block != 0 &&
         v->array.block == it->array.array.block;
}

// Delivers the iterator's current item (again while the repeat flag is
// set).
void deliver_item(FillCursor *c, ArgIterator *it) {
  do {
    if (!fill_next_element(c)) return;
    ValueRecord item;
    LenString text[PSTR_MAX_LEN + 2];
    if (!arg_iter_value(it, &item, text)) {
      c->result = 0;
      c->state = FILL_FINISHED;
      return;
    }
    fill_store(c, &item, text);
  } while (c->repeat);
}

// Whether nothing can be delivered any more.
bool dealing_over(const FillCursor *c) {
  if (c->several && c->by_argument) return false;  // the next argument takes the next target
  return c->state == FILL_SINGLE_DONE || c->state == FILL_SERVED || c->state == FILL_FINISHED;
}

// Deals the items of the source out, starting with the iterator's
// current item.
void deal(FillCursor *c, ArgIterator *it) {
  for (;;) {
    if (is_start_state(c->state) && target_is_source(c, it)) c->state = FILL_SERVED;
    deliver_item(c, it);
    if (dealing_over(c)) return;
    const uint8_t *before = *it->cursor;
    if (!arg_iter_next(it)) return;
    if (c->several && c->by_argument && *it->cursor != before) {
      fill_finish_target(c);
      fill_next_target(c);
      entry_shape(it, c);
      for (int d = 0; d < ARRAY_MAX_DIMS; d++) c->source[d] = 0;
    }
  }
}

}  // namespace

int array_fill_targets(const uint8_t *p) {
  FillCursor c{};
  c.result = 1;
  const bool controls = arg_raw_byte(&p) != 0;
  FillTarget *targets = nullptr;
  if (!fill_parse_targets(&p, controls, &targets)) {
    fill_free_targets(&targets);
    return 0;
  }
  c.by_name = arg_raw_byte(&p) != 0;
  c.window = event_window_hooks.find(SCRIPT_WINDOW_EVENT_DIALOG);
  const uint8_t *source = p;
  const bool items = arg_block_end == nullptr || source < arg_block_end ? source[0] != 0 : false;
  const bool literal_first =
      items && arg_item_extent(source + 1) != 0 && (source[1] & ~ARG_TEXT_FLAG) == ARG_KIND_TEXT;
  c.several = targets->next != nullptr;
  c.by_argument = items && !literal_first && !c.by_name;

  const uint8_t *cursor = source;
  ArgIterator it;
  arg_iter_begin(&cursor, &it, 0);
  it.skip_empty = 0;  // the shape counts empty cells
  bool any = arg_iter_next(&it) != 0;
  const bool counted = (!c.several && items && !literal_first) || (c.by_name && it.in_array);
  if (!any) {
    empty_source_shape(source, &c);
  } else if (counted) {
    arg_iter_end(&it);
    c.dims = 1;
    c.count[0] = count_items(source);
    cursor = source;
    arg_iter_begin(&cursor, &it, 0);
    it.skip_empty = 0;
    any = arg_iter_next(&it) != 0;
  } else {
    entry_shape(&it, &c);
  }
  fill_init_cursor(&c, targets);
  if (any) deal(&c, &it);
  arg_iter_end(&it);
  fill_finish_target(&c);
  fill_finish(&c);
  return c.result;
}
