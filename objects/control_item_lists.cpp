// The items of list-type controls: growing the arrays, adding, clearing
// and sorting items, and finding a selection again after a change.
#include "foundation/collate_order.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/numtext.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_items_impl.h"
#include "objects/control_ops.h"

namespace {

// Arrays this large grow by doubling, so that filling tens of thousands
// of items is not quadratic.
constexpr int32_t LARGE_ARRAY = 1280;

// Rounds `count` up to a multiple of `step`, which must be positive: 11 with step 10 gives 20, and
// 0 gives 0. Past LARGE_ARRAY the step no longer counts and the size doubles from 1280, so 1281
// gives 2560.
int32_t capacity_for(int32_t count, int step) {
  if (count <= LARGE_ARRAY) return (count + step - 1) / step * step;
  int32_t capacity = LARGE_ARRAY;
  while (capacity < count) capacity *= 2;
  return capacity;
}

template <class T>
bool fit_array(T **array, int32_t *capacity, int32_t count, int step) {
  int32_t wanted = capacity_for(count, step);
  // Keeps the block when its size is already right, or when the items fit and a coarser step would
  // only enlarge it: capacity 15, count 12 and step 10 want 20 and keep 15. A smaller `wanted`
  // goes on to the resize, so this also shrinks.
  if (wanted == *capacity || (count <= *capacity && wanted > *capacity)) return true;
  if (!mem_resize(array, sizeof(T) * *capacity, sizeof(T) * wanted)) return false;
  *capacity = wanted;
  return true;
}

bool sorted_type(const ControlRecord *c) {
  return (c->flags & CONTROL_VARIANT) != 0 &&
         (c->type == CONTROL_RADIO_GROUP || c->type == CONTROL_CHECK_GROUP ||
          c->type == CONTROL_LIST_BOX || c->type == CONTROL_POPUP_BUTTON);
}

bool refuses_duplicate(ControlRecord *c, const LenString *text) {
  if (c->type != CONTROL_LIST_BOX || (c->tail[LISTBOX_FLAGS] & LISTBOX_NO_DUPLICATES) == 0)
    return false;
  // An item without text matches nothing. The scan is linear, so each add costs more as the list
  // grows.
  for (int i = 0; i < c->tail[0]; i++)
    if (c->items[i].text != nullptr && pstr_compare_nocase(c->items[i].text, text) == 0)
      return true;
  return false;
}

// The first item of a list is on (and chosen) in the types that keep a
// selection.
void mark_first(ControlRecord *c) {
  // Reached from items_append when the count has just become 1. A check group falls to the default
  // and gets no selection.
  switch (c->type) {
    case CONTROL_RADIO_GROUP:
    case CONTROL_LIST_BOX:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_TEXT_FIELD:
      c->items[0].flags |= ITEM_ON;
      *ctl_selected_slot(c) = 0;
      break;
    case CONTROL_ITEM_PICKER:
      if ((c->flags & 0x80) == 0) c->tail[0] = 0;
      break;
    default:
      break;
  }
}

int32_t collate_items(const ControlTextItem &a, const ControlTextItem &b) {
  static const LenString empty[1] = {0};
  return collate_compare(a.text != nullptr ? a.text : empty, b.text != nullptr ? b.text : empty);
}

// Merges the neighbouring runs [first, middle) and [middle, end) through the same indexes of
// `buffer`, which must therefore reach `end`. The right item goes first only when strictly
// smaller, so equal texts keep their order.
void merge_runs(ControlTextItem *items, ControlTextItem *buffer, int first, int middle, int end) {
  int a = first, b = middle, out = first;
  while (a < middle && b < end)
    buffer[out++] = collate_items(items[b], items[a]) < 0 ? items[b++] : items[a++];
  while (a < middle) buffer[out++] = items[a++];
  while (b < end) buffer[out++] = items[b++];
  for (int i = first; i < end; i++) items[i] = buffer[i];
}

// The end of the run in order that starts at `first`.
int run_end(const ControlTextItem *items, int first, int count) {
  int end = first + 1;
  while (end < count && collate_items(items[end], items[end - 1]) >= 0) end++;
  return end;
}

// Without room for a merge buffer: binary insertion, stable as well.
void insertion_sort(ControlTextItem *items, int count) {
  for (int i = 1; i < count; i++) {
    ControlTextItem moving = items[i];
    // Items below `low` sort no later than `moving`, and those from `high` up to `i` sort after
    // it. An equal text sends the search right, which puts the new item behind its equals.
    int low = 0, high = i;
    while (low < high) {
      int middle = (low + high) / 2;
      if (collate_items(moving, items[middle]) < 0)
        high = middle;
      else
        low = middle + 1;
    }
    for (int j = i; j > low; j--) items[j] = items[j - 1];
    items[low] = moving;
  }
}

}  // namespace

void ctl_settle_items(ControlRecord *c) {
  if (!sorted_type(c)) return;
  ctl_sort_items(c->items, *control_item_count(c));
  // Sorting moves ITEM_ON along with its item but leaves the stored index behind, so the index is
  // rebuilt from the flags. List boxes stay out: ctl_find_selected would cut several selected
  // items down to one.
  if (c->type == CONTROL_RADIO_GROUP || c->type == CONTROL_POPUP_BUTTON) ctl_find_selected(c);
}

int16_t *ctl_selected_slot(ControlRecord *control) {
  switch (control->type) {
    case CONTROL_RADIO_GROUP:
    case CONTROL_ITEM_PICKER:
      return &control->tail[0];
    case CONTROL_POPUP_BUTTON:
      return &control->tail[2];
    case CONTROL_TEXT_FIELD:
      return &control->tail[1];
    case CONTROL_LIST_BOX:
      return &control->current_item;
    default:
      return nullptr;
  }
}

// Hands out the address of the record's array pointer, not the array itself, so a caller still
// sees the right block after a resize moves it.
int ctl_item_array_ref(ControlRecord *control, void ***items, int16_t **count) {
  if (int16_t *n = control_item_count(control)) {
    *items = reinterpret_cast<void **>(&control->items);
    *count = n;
    return 1;
  }
  if (int16_t *n = control_width_count(control)) {
    *items = reinterpret_cast<void **>(&control->widths);
    *count = n;
    return 1;
  }
  return 0;
}

bool items_make_room(ControlRecord *c, int32_t count, int step) {
  if (count > ITEM_COUNT_LIMIT) {
    mem_report_out_of_memory();  // the counts are 16-bit
    return false;
  }
  if (c->type == CONTROL_ITEM_PICKER) return fit_array(&c->widths, &c->width_capacity, count, step);
  return fit_array(&c->items, &c->item_capacity, count, step);
}

void items_fit_after_delete(ControlRecord *c, int32_t count) {
  if (c->type == CONTROL_ITEM_PICKER)
    fit_array(&c->widths, &c->width_capacity, count, ITEM_GROWTH);
  else
    fit_array(&c->items, &c->item_capacity, count, ITEM_GROWTH);
}

int items_store_text(ControlRecord *c, int index, const LenString *text) {
  if (c->type == CONTROL_ITEM_PICKER) {
    ControlWidthItem *w = &c->widths[index];
    w->width = items_width_of_text(text);
    int32_t dpi = current_port != nullptr ? current_port->zoomed_resolution_y : 0;
    w->pixels = dpi > 0 ? twips_to_pixels(dpi, w->width) : w->width;
    return 1;
  }
  ControlTextItem *item = &c->items[index];
  // Overwritten without being freed, so the slot must not own a second or third text by now.
  item->second_text = item->third_text = nullptr;
  item->level = 0;
  if (c->type == CONTROL_LIST_BOX || c->type == CONTROL_TEXT_FIELD)
    return pstr_assign(&item->text, text);
  return ctl_parse_label_mnemonic(text, &item->mnemonic_position, &item->mnemonic, &item->text);
}

int32_t items_width_of_text(const LenString *text) {
  char digits[32];
  int n = text[0] < 31 ? text[0] : 31;
  for (int i = 0; i < n; i++) digits[i] = static_cast<char>(text[1 + i]);
  digits[n] = 0;
  const char *cursor = digits;
  while (*cursor == ' ') cursor++;
  double value = 0;
  text_to_real(&cursor, &value);
  // Written as a negation so that a NaN also ends here. Both limits are tested before the cast,
  // which is undefined for a value outside int32_t; 12.9 becomes 12 and -3.7 becomes -3.
  if (!(value < 2147483647.0)) return INT32_MAX;
  if (!(value > -2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(value);  // truncated toward zero
}

// Appends without sorting: ctl_add_item and ctl_add_items sort once.
int items_append(ControlRecord *c, const LenString *text, int step) {
  void **array;
  int16_t *count;
  if (!ctl_item_array_ref(c, &array, &count)) return 1;
  if (refuses_duplicate(c, text)) return 1;
  if (!items_make_room(c, *count + 1, step)) return 0;
  // The count goes up only after the text is stored, so a failure leaves the unfinished slot
  // outside the list.
  if (!items_store_text(c, *count, text)) return 0;
  (*count)++;
  if (*count == 1) mark_first(c);
  return 1;
}

// A step of zero or less becomes ITEM_GROWTH, since capacity_for divides by it.
int ctl_add_item(ControlRecord *control, const LenString *text, int step) {
  if (control == nullptr || text == nullptr) return 0;
  int done = items_append(control, text, step > 0 ? step : ITEM_GROWTH);
  ctl_settle_items(control);
  return done;
}

// A null text ends the loop with 0; the items before it stay and are still settled.
int ctl_add_items(ControlRecord *control, LenString *const *texts, int count) {
  if (control == nullptr) return 0;
  int done = 1;
  for (int i = 0; i < count && done; i++)
    done = texts[i] != nullptr && items_append(control, texts[i], ITEM_GROWTH);
  ctl_settle_items(control);
  return done;
}

void ctl_clear_items(ControlRecord *control) {
  int16_t *count = control_item_count(control);
  if (count != nullptr) {
    for (int i = 0; i < *count; i++) items_free_texts(&control->items[i]);
    mem_free_and_null(&control->items);
    control->item_capacity = 0;
    *count = 0;
  } else if ((count = control_width_count(control)) != nullptr) {
    mem_free_and_null(&control->widths);
    control->width_capacity = 0;
    *count = 0;
  }
  // Comes after the count is zeroed, so that the scroll works on an empty list. A refilled list
  // box takes duplicates until the flag is set again.
  if (control->type == CONTROL_LIST_BOX) {
    listbox_set_first_visible(control, 0, nullptr);
    control->tail[LISTBOX_FLAGS] &= static_cast<int16_t>(~LISTBOX_NO_DUPLICATES);
    if (control->part != nullptr) control->part->reals[0] = 0;
  } else if (int16_t *selected = ctl_selected_slot(control)) {
    *selected = -1;
  }
}

void items_free_texts(ControlTextItem *item) {
  mem_free_and_null(&item->text);
  mem_free_and_null(&item->second_text);
  mem_free_and_null(&item->third_text);
}

// Natural merge sort: runs already in order are merged, so that sorting
// a sorted list with one new item at its end takes one merge.
void ctl_sort_items(ControlTextItem *items, int count) {
  if (count < 2) return;
  auto *buffer = static_cast<ControlTextItem *>(mem_alloc_zero_quiet(sizeof *items * count));
  if (buffer == nullptr) {
    insertion_sort(items, count);
    return;
  }
  // Each pass merges neighbouring runs in pairs, until a pass finds the whole array in one run.
  // Texts 1 3 2 5 4 form the runs 1 3, 2 5 and 4; the first pass gives 1 2 3 5 4, the second 1 2 3
  // 4 5, and the third merges nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (int first = 0; first < count;) {
      int middle = run_end(items, first, count);
      if (middle == count) break;
      int end = run_end(items, middle, count);
      merge_runs(items, buffer, first, middle, end);
      merged = true;
      first = end;
    }
  }
  mem_free_and_null(&buffer);
}

void ctl_find_selected(ControlRecord *control) {
  int16_t *selected = ctl_selected_slot(control);
  int16_t *count = control_item_count(control);
  // Check groups have no slot and leave here, keeping all their checks.
  if (selected == nullptr || count == nullptr) return;
  *selected = -1;
  for (int i = 0; i < *count; i++) {
    if ((control->items[i].flags & ITEM_ON) == 0) continue;
    if (*selected < 0)
      *selected = static_cast<int16_t>(i);
    else
      control->items[i].flags &= static_cast<uint16_t>(~ITEM_ON);
  }
}

// Turns everything off first, so a count of 0 clears the selection. Only indexes[0] can set
// current_item, and only when in range: {5, 1} on three items turns item 1 on and leaves
// current_item alone.
int list_select_items(ControlRecord *control, const int32_t *indexes, int count) {
  int16_t *n = control_item_count(control);
  if (n == nullptr) return 0;
  for (int i = 0; i < *n; i++) control->items[i].flags &= static_cast<uint16_t>(~ITEM_ON);
  for (int i = 0; i < count; i++) {
    if (indexes[i] < 0 || indexes[i] >= *n) continue;
    control->items[indexes[i]].flags |= ITEM_ON;
    if (i == 0) control->current_item = static_cast<int16_t>(indexes[i]);
  }
  return 1;
}
