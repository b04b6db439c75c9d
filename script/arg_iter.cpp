// Walking a list argument: its entries one by one, the elements of an
// array entry, and the cells of a range entry.
#include <cstring>

#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "script/args.h"
#include "script/args_impl.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

// Whether `it` has a text item (its characters in it->text).
bool item_is_text(const ArgIterator *it) { return it->item.tag == VAL_HEAP_TEXT; }

// Makes `v` the item. A text's characters go to the current string (from
// `text` when the value carries none): a heap text is released from the
// heap, an owned text freed when `owned`. Nothing the item holds is owned.
void take_item(ArgIterator *it, ValueRecord *v, const LenString *text, bool owned) {
  it->has_item = 1;
  if (v->tag != VAL_HEAP_TEXT && v->tag != VAL_OWNED_TEXT) {
    it->item = *v;
    return;
  }
  const LenString *own = val_text(v);
  if (own == nullptr) own = text;
  if (own != nullptr && own != it->text) std::memcpy(it->text, own, 1u + own[0]);
  if (own == nullptr) it->text[0] = 0;
  if (v->tag == VAL_HEAP_TEXT && v->heap_offset != ARG_NO_HEAP_TEXT) {
    string_heap_release(v->heap_offset);
  } else if (v->tag == VAL_OWNED_TEXT && owned) {
    val_clear(v);
  }
  arg_set_outside_text(&it->item);
}

// The highest used row among the range's sheets.
int16_t last_used_row(const RangeRef *range, int first_position, int last_position) {
  int16_t last = -1;
  for (int p = first_position; p <= last_position; p++) {
    const SheetRecord *sheet =
        sheet_record_of(range->document, sheet_at_position(range->document, p));
    if (sheet != nullptr && sheet->last_row > last) last = sheet->last_row;
  }
  return last;
}

// Starts walking the cells of the reference `v`. 0 when it names no cell.
int start_range(ArgIterator *it, const ValueRecord *v) {
  RangeRef r;
  if (!arg_value_range(v, nullptr, &r)) return 0;
  arg_order_range(&r, true);
  if (r.document == nullptr || r.first_sheet < 0 || r.last_sheet < 0) return 0;
  const int first_position = sheet_position(r.document, r.first_sheet);
  const int last_position = sheet_position(r.document, r.last_sheet);
  if (first_position < 0 || last_position < first_position) return 0;
  if (it->skip_empty) {
    const int16_t used = last_used_row(&r, first_position, last_position);
    if (used < r.last_row) r.last_row = used;
  }
  if (r.first_row > r.last_row || r.first_column > r.last_column) return 0;
  it->range = r;
  it->column = r.first_column;
  it->first_position = static_cast<int16_t>(first_position);
  it->last_position = static_cast<int16_t>(last_position);
  it->sheet = it->first_position;
  it->in_range = 1;
  return 1;
}

// Moves the walk to the row after `row`; after the last row the range is
// left empty (rows are 16-bit: the row after 32767 must not wrap).
void walk_next_row(RangeRef &r, int row) {
  if (row >= r.last_row) {
    r.first_row = 0;
    r.last_row = -1;
  } else {
    r.first_row = static_cast<int16_t>(row + 1);
  }
}

// Produces the next cell of the range walk: the sheet moves fastest, then
// the column, then the row. 0 when the range is finished.
int range_step(ArgIterator *it) {
  RangeRef &r = it->range;
  const bool one_sheet = it->first_position == it->last_position;
  while (r.first_row <= r.last_row) {
    const int row = r.first_row;
    const int column = it->column;
    const int sheet = sheet_at_position(r.document, it->sheet);
    if (++it->sheet > it->last_position) {
      it->sheet = it->first_position;
      if (++it->column > r.last_column) {
        it->column = r.first_column;
        walk_next_row(r, row);
      }
    }
    ValueRecord cell{};
    vm_push_cell_value(&cell, r.document, sheet, row, column);
    const bool empty = cell.tag == VAL_NUMBER && (cell.flags & VAL_FLAG_BLANK) != 0;
    if (empty && it->skip_empty) {
      // Past the row's last stored cell the rest of the row is empty.
      if (one_sheet && column >= vm_cell_row_last_column && column < r.last_column) {
        it->column = r.first_column;
        walk_next_row(r, row);
      }
      continue;
    }
    take_item(it, &cell, nullptr, false);
    return 1;
  }
  it->in_range = 0;
  return 0;
}

// Advances the array subscripts like an odometer, the last used dimension
// fastest. 0 when every subscript has wrapped.
int advance_subscripts(ArgIterator *it) {
  const ArrayHead &head = it->array.array;
  for (int d = head.dims - 1; d >= 0; d--) {
    if (++it->subscripts[d] < head.extent[d]) return 1;
    it->subscripts[d] = 0;
  }
  return 0;
}

bool has_zero_extent(const ValueRecord *v) {
  for (int d = 0; d < v->array.dims; d++) {
    if (v->array.extent[d] == 0) return true;
  }
  return false;
}

bool is_reference(const ValueRecord *v) {
  return v->tag == VAL_REFERENCE || v->tag == VAL_LOCAL_REFERENCE;
}

// Produces the element at the current subscripts.
void produce_element(ArgIterator *it) {
  ValueRecord element;
  val_array_get(&it->array, it->subscripts, &element);
  if (is_reference(&element) && !it->keep_references && it->expand_array_references &&
      start_range(it, &element)) {
    return;
  }
  take_item(it, &element, nullptr, false);
}

// What reading a list entry gave.
enum EntryResult {
  ENTRY_END,         // the end marker
  ENTRY_TAKEN,       // an item, or a walk begun
  ENTRY_SKIPPED,     // nothing to give: an empty array, a range without cells
  ENTRY_UNREADABLE,  // the argument could not be read
};

// Reads the next entry of the list.
EntryResult read_entry(ArgIterator *it) {
  if (it->list_done) return ENTRY_END;
  if (arg_raw_byte(it->cursor) == 0) {
    it->list_done = 1;
    return ENTRY_END;
  }
  ValueRecord v;
  if (!arg_as_value(it->cursor, &v, it->text)) return ENTRY_UNREADABLE;
  if (v.tag == VAL_ARRAY) {
    if (has_zero_extent(&v)) {
      val_clear(&v);
      return ENTRY_SKIPPED;
    }
    it->array = v;
    std::memset(it->subscripts, 0, sizeof it->subscripts);
    it->in_array = 1;
    produce_element(it);
    return ENTRY_TAKEN;
  }
  if (is_reference(&v) && !it->keep_references) {
    return start_range(it, &v) ? ENTRY_TAKEN : ENTRY_SKIPPED;
  }
  take_item(it, &v, it->text, true);
  return ENTRY_TAKEN;
}

}  // namespace

void arg_iter_begin(const uint8_t **cursor, ArgIterator *it, int keep_references) {
  std::memset(it, 0, sizeof *it);
  it->cursor = cursor;
  it->keep_references = static_cast<int16_t>(keep_references);
  it->expand_array_references = 1;
  it->skip_empty = 1;
}

int arg_iter_next(ArgIterator *it) {
  it->has_item = 0;
  for (;;) {
    if (it->in_range) {
      if (range_step(it)) break;
      continue;
    }
    if (it->in_array) {
      if (advance_subscripts(it)) {
        produce_element(it);
        if (it->has_item) break;
        continue;
      }
      arg_iter_end(it);
      continue;
    }
    const EntryResult entry = read_entry(it);
    if (entry == ENTRY_END) return 0;
    if (entry == ENTRY_UNREADABLE || it->has_item) break;
  }
  // An item, or an entry that could not be read.
  if (it->has_item && foundation_hooks.interrupt_pending()) {
    it->has_item = 0;
    return 0;
  }
  return 1;
}

void arg_iter_end(ArgIterator *it) {
  if (it->in_array) val_clear(&it->array);
  it->in_array = 0;
  it->array = ValueRecord{};
}

// Getters

int arg_iter_value(ArgIterator *it, ValueRecord *out, LenString *text) {
  *out = ValueRecord{};
  if (text != nullptr) text[0] = 0;
  if (!it->has_item) return 0;
  if (it->item.tag == VAL_EMPTY) return 1;
  *out = it->item;
  if (item_is_text(it) && text != nullptr) std::memcpy(text, it->text, 1u + it->text[0]);
  return 1;
}

int arg_iter_text(ArgIterator *it, LenString *out) {
  out[0] = 0;
  if (!it->has_item) return 0;
  if (item_is_text(it)) {
    std::memcpy(out, it->text, 1u + it->text[0]);
  } else {
    arg_value_text(&it->item, out, true);
  }
  return 1;
}

int arg_iter_int(ArgIterator *it, int32_t *out) {
  *out = 0;
  if (!it->has_item) return 0;
  switch (it->item.tag) {
    case VAL_HEAP_TEXT:
      *out = arg_text_to_int(it->text);
      return 1;
    case VAL_NUMBER:
      *out = arg_real_to_int(it->item.number);
      return 1;
    case VAL_EMPTY:
      return 1;
    default:
      return 0;
  }
}

int arg_iter_int16(ArgIterator *it, int16_t *out) {
  int32_t n;
  const int ok = arg_iter_int(it, &n);
  *out = static_cast<int16_t>(n < -32768 ? -32768 : n > 32767 ? 32767 : n);
  return ok;
}

int arg_iter_range(ArgIterator *it, RangeRef *out) {
  *out = RangeRef{};
  if (!it->has_item || !arg_value_range(&it->item, it->text, out)) {
    *out = RangeRef{};
    report_error(ARGERR_NO_RANGE);
    return 0;
  }
  arg_order_range(out, arg_range_order_suspended == 0);
  return 1;
}

int arg_iter_current_sheet_range(ArgIterator *it, SheetBounds *out) {
  *out = SheetBounds{};
  RangeRef range;
  if (!arg_iter_range(it, &range) || !arg_check_current_document(&range, true)) return 0;
  *out = {range.first_row, range.last_row, range.first_column, range.last_column};
  return 1;
}

int arg_iter_range_ref(ArgIterator *it, AnchoredRange *out) {
  *out = AnchoredRange{};
  arg_range_order_suspended++;
  const int ok = it->has_item && arg_value_anchored(&it->item, it->text, out);
  arg_range_order_suspended--;
  if (!ok) {
    report_error(ARGERR_NO_RANGE);
    return 0;
  }
  return range_ref_check_extent(out);
}

// Collectors

namespace {

// Makes room for one more entry of size `entry` in a growing array.
int grow(void **array, int count, int *capacity, size_t entry) {
  if (count < *capacity) return 1;
  const int more = *capacity == 0 ? 8 : *capacity;
  if (!mem_resize(array, entry * *capacity, entry * (*capacity + more))) return 0;
  *capacity += more;
  return 1;
}

}  // namespace

int arg_collect_ints(const uint8_t **cursor, int32_t **out, int *count) {
  *out = nullptr;
  *count = 0;
  int capacity = 0;
  int32_t *values = nullptr;
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int ok = 1;
  while (ok && arg_iter_next(&it)) {
    int32_t n;
    arg_iter_int(&it, &n);
    ok = grow(reinterpret_cast<void **>(&values), *count, &capacity, sizeof *values);
    if (ok) values[(*count)++] = n;
  }
  arg_iter_end(&it);
  if (!ok) {
    mem_free_and_null(&values);
    *count = 0;
    return 0;
  }
  *out = values;
  return 1;
}

void free_pointer_array(void ***array, int count) {
  if (*array == nullptr) return;
  for (int i = 0; i < count; i++) mem_free_and_null(&(*array)[i]);
  mem_free_and_null(array);
}

int arg_collect_strings(const uint8_t **cursor, LenString ***out, int *count) {
  *out = nullptr;
  *count = 0;
  int capacity = 0;
  LenString **texts = nullptr;
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int ok = 1;
  while (ok && arg_iter_next(&it)) {
    LenString text[PSTR_MAX_LEN + 2];
    arg_iter_text(&it, text);
    ok = grow(reinterpret_cast<void **>(&texts), *count, &capacity, sizeof *texts);
    LenString *copy = ok ? pstr_dup(text) : nullptr;
    ok = copy != nullptr;
    if (ok) texts[(*count)++] = copy;
  }
  arg_iter_end(&it);
  if (!ok) {
    free_pointer_array(reinterpret_cast<void ***>(&texts), *count);
    *count = 0;
    return 0;
  }
  *out = texts;
  return 1;
}

int arg_join_texts(const uint8_t **cursor, char **out, long *length, int mode) {
  *out = nullptr;
  *length = 0;
  size_t size = 1;  // the NUL
  char *block = static_cast<char *>(mem_alloc_zero(size));
  if (block == nullptr) return 0;
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int ok = 1;
  while (ok && arg_iter_next(&it)) {
    LenString text[PSTR_MAX_LEN + 2];
    if (!arg_iter_text(&it, text) || text[0] == 0) continue;
    const size_t add = text[0] + (mode != 0 ? 1u : 0u);
    if (!mem_resize(&block, size, size + add)) {
      ok = 0;
      break;
    }
    char *end = block + size - 1;
    std::memcpy(end, text + 1, text[0]);
    if (mode != 0) end[text[0]] = mode == 1 ? ' ' : '\r';
    size += add;
    block[size - 1] = 0;
  }
  arg_iter_end(&it);
  if (!ok) {
    mem_free_and_null(&block);
    return 0;
  }
  *out = block;
  *length = static_cast<long>(size - 1);
  return 1;
}
