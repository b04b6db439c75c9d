// Changing the items of list-type controls in place: item references of
// the commands, inserting before an item, deleting the referenced items,
// moving a dragged item and replacing the further texts.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_items_impl.h"
#include "objects/control_ops.h"
#include "script/args.h"

namespace {

// Edits the item array of list-type controls from command arguments and drags. A reference, by
// number, text or width, is resolved to a 0-based index, and the insert, delete or move then works
// on that index. Item pickers keep their items in widths, the other types in items, and the count
// is reached through ctl_item_array_ref. Inserting adds a slot at the end and rotates it into
// place; deleting first marks all referenced items and then removes them. Sorting, selection and
// column layout are brought up to date after the array has changed.
constexpr int32_t WIDTH_DELETE_MARK = INT32_MIN;

// A control without an item array counts as having no items.
int item_count(ControlRecord *c) {
  void **array;
  int16_t *count;
  return ctl_item_array_ref(c, &array, &count) ? *count : 0;
}

// The whole list is searched for an exact match before case is ignored: with items "total" and
// "Total", the text "Total" gives index 1, not 0. Items with null text never match.
int find_text(const ControlRecord *c, int count, const LenString *text) {
  for (int i = 0; i < count; i++)
    if (c->items[i].text != nullptr && pstr_compare(c->items[i].text, text) == 0) return i;
  for (int i = 0; i < count; i++)
    if (c->items[i].text != nullptr && pstr_compare_nocase(c->items[i].text, text) == 0) return i;
  return -1;
}

// A width by value, else by its size in pixels.
int find_width(const ControlRecord *c, int count, const LenString *text) {
  int32_t width = items_width_of_text(text);
  for (int i = 0; i < count; i++)
    if (c->widths[i].width == width) return i;
  // At 96 dpi a pixel is 15 twips, so widths a few twips apart can share a pixel size. With no
  // port the width itself is compared with the pixel sizes.
  int32_t dpi = current_port != nullptr ? current_port->zoomed_resolution_y : 0;
  int32_t pixels = dpi > 0 ? twips_to_pixels(dpi, width) : width;
  for (int i = 0; i < count; i++)
    if (c->widths[i].pixels == pixels) return i;
  return -1;
}

void report_number(int32_t number, int count) {
  char text[256];
  format_text(text, sizeof text, msg_cstr(ERR_ITEM_OUT_OF_RANGE), number, count);
  report_error_cstr(text, ERR_ITEM_OUT_OF_RANGE);
}

void report_text(const LenString *name) {
  char text[256];
  format_text(text, sizeof text, msg_cstr(ERR_NO_SUCH_ITEM), name);
  report_error_cstr(text, ERR_NO_SUCH_ITEM);
}

int resolve_ref(ControlRecord *c, const ValueRecord &value, const LenString *text, int *index) {
  int count = item_count(c);
  if (value.tag == VAL_NUMBER) {
    // Numbers are 1-based and cut to whole: with 3 items, 1 gives index 0, 3.9 gives 2, and 0.5 or
    // 4 gives -1. The range is tested on the double, so NaN and huge values never reach the cast.
    double n = value.number;
    *index = n >= 1 && n < count + 1 ? static_cast<int>(n) - 1 : -1;
    // A number too large to convert to int32_t safely is reported as 0.
    if (*index < 0) report_number(n > -1e9 && n < 1e9 ? static_cast<int32_t>(n) : 0, count);
  } else if (c->type == CONTROL_ITEM_PICKER) {
    *index = find_width(c, count, text);
    if (*index < 0) report_number(items_width_of_text(text), count);
  } else {
    *index = find_text(c, count, text);
    if (*index < 0) report_text(text);
  }
  return *index >= 0 ? ITEMREF_FOUND : ITEMREF_NONE;
}

// Mode 1's second list: a kind byte 2, the texts and a closing byte 4.
struct TextList {
  // The list owns this array and each string in it; free_list releases both.
  LenString **texts;
  int count;
};

void free_list(TextList *list) {
  for (int i = 0; i < list->count; i++) mem_free_and_null(&list->texts[i]);
  mem_free_and_null(&list->texts);
  list->count = 0;
}

int read_list(const uint8_t **cursor, TextList *list) {
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int ok = 1;
  while (ok && arg_iter_next(&it)) {
    LenString text[PSTR_MAX_LEN + 2];
    ok = arg_iter_text(&it, text) &&
         mem_resize(&list->texts, sizeof(LenString *) * list->count,
                    sizeof(LenString *) * (list->count + 1)) &&
         pstr_assign(&list->texts[list->count], text);
    // The count rises only once the text is stored, so after a failure free_list visits filled
    // slots only.
    if (ok) list->count++;
  }
  arg_iter_end(&it);
  return ok;
}

int store_inserted(ControlRecord *c, int slot, const LenString *text, const LenString *third,
                   int mode) {
  // In mode 1 a list box item gets no main text: the first list goes to second_text and the second
  // to third_text.
  if (mode == 0 || c->type != CONTROL_LIST_BOX) {
    if (!items_store_text(c, slot, text)) return 0;
    if (c->type == CONTROL_TEXT_FIELD && third != nullptr)
      return pstr_assign(&c->items[slot].third_text, third);
    return 1;
  }
  ControlTextItem *item = &c->items[slot];
  *item = ControlTextItem{};
  return pstr_assign(&item->second_text, text) &&
         (third == nullptr || pstr_assign(&item->third_text, third));
}

// Moves the new last item up to `position`.
template <class T>
void rotate_in(T *items, int position, int last) {
  // With a b c X, position 1 and last 3, the result is a X b c. The text pointers move with the
  // structs; no string is copied.
  T moving = items[last];
  for (int i = last; i > position; i--) items[i] = items[i - 1];
  items[position] = moving;
}

int insert_one(ControlRecord *c, int position, const LenString *text, const LenString *third,
               int mode) {
  void **array;
  int16_t *count;
  ctl_item_array_ref(c, &array, &count);
  // Making room may move the array, so the slots are reached through c->items afterwards and not
  // through a pointer taken earlier.
  if (!items_make_room(c, *count + 1, ITEM_GROWTH)) return 0;
  // The slot is emptied first, so that freeing its texts after a failed store touches nothing left
  // over.
  if (c->type != CONTROL_ITEM_PICKER) c->items[*count] = ControlTextItem{};
  if (!store_inserted(c, *count, text, third, mode)) {
    // The count has not been raised yet, so after this the control has the same items as before.
    if (c->type != CONTROL_ITEM_PICKER) items_free_texts(&c->items[*count]);
    return 0;
  }
  if (c->type == CONTROL_ITEM_PICKER)
    rotate_in(c->widths, position, *count);
  else
    rotate_in(c->items, position, *count);
  (*count)++;
  return 1;
}

void after_change(ControlRecord *c) {
  // Sorting comes before the search for the selected item because it changes positions. In a
  // sorted control the new items therefore need not stay where they were inserted.
  if ((c->flags & CONTROL_VARIANT) != 0 &&
      (c->type == CONTROL_RADIO_GROUP || c->type == CONTROL_CHECK_GROUP ||
       c->type == CONTROL_LIST_BOX || c->type == CONTROL_POPUP_BUTTON))
    ctl_sort_items(c->items, item_count(c));
  if (c->type == CONTROL_RADIO_GROUP || c->type == CONTROL_POPUP_BUTTON) ctl_find_selected(c);
}

bool columns(const ControlRecord *c) {
  // The type is tested first because tail means different things by type; an item picker keeps its
  // chosen index in tail[0].
  return c->type == CONTROL_LIST_BOX && (c->tail[LISTBOX_FLAGS] & LISTBOX_COLUMNS) != 0;
}

void relayout_columns(ControlRecord *c) {
  if (columns(c)) listbox_layout(c);
}

int read_insert_lists(const uint8_t **cursor, int mode, TextList *first, TextList *second) {
  if (!read_list(cursor, first)) return 0;
  // In mode 1 the byte after the first list is always consumed; a value other than 2 means there
  // is no second list, which is not an error.
  if (mode != 1 || arg_raw_byte(cursor) != 2) return 1;
  return read_list(cursor, second) && arg_raw_byte(cursor) == 4;
}

// The mark replaces the field's old value, and the item keeps its place, so the indexes of the
// other items stay valid.
void mark_for_delete(ControlRecord *c, int index) {
  if (c->type == CONTROL_ITEM_PICKER)
    c->widths[index].pixels = WIDTH_DELETE_MARK;
  else
    c->items[index].flags = ITEM_DELETE_MARK;
}

bool marked(const ControlRecord *c, int index) {
  if (c->type == CONTROL_ITEM_PICKER) return c->widths[index].pixels == WIDTH_DELETE_MARK;
  return c->items[index].flags == ITEM_DELETE_MARK;
}

template <class T>
void close_gap(T *items, int index, int count) {
  // With a b c d, index 1 and count 4, the result is a c d and an empty slot. Clearing the last
  // slot keeps two slots from holding the same text pointers.
  for (int i = index; i + 1 < count; i++) items[i] = items[i + 1];
  items[count - 1] = T{};
}

void delete_one(ControlRecord *c, int index, int16_t *count) {
  if (c->type == CONTROL_ITEM_PICKER) {
    int16_t *chosen = &c->tail[0];
    // The chosen index follows its item: with 3 chosen, deleting 1 makes it 2. If the chosen item
    // itself goes, flag 0x80 allows none (-1); otherwise the first is chosen.
    if (*chosen == index)
      *chosen = (c->flags & 0x80) != 0 ? -1 : 0;
    else if (*chosen > index)
      (*chosen)--;
    close_gap(c->widths, index, *count);
  } else {
    // The texts are freed before the gap closes, since closing it overwrites their pointers.
    items_free_texts(&c->items[index]);
    close_gap(c->items, index, *count);
  }
  (*count)--;
  items_fit_after_delete(c, *count);
}

// A radio group, popup button or picture palette keeps a selection unless
// it may be empty.
int reselect(ControlRecord *c, int count) {
  ctl_find_selected(c);
  int16_t *selected = ctl_selected_slot(c);
  if (*selected >= 0) return 1;
  // Flag 0x80 allows an empty selection. Without it the first item is turned on, in both its flag
  // and the selected slot, which must agree.
  if ((c->flags & 0x80) == 0 && count > 0) {
    c->items[0].flags |= ITEM_ON;
    *selected = 0;
  }
  return 1;
}

int after_delete(ControlRecord *c, int result) {
  int count = item_count(c);
  switch (c->type) {
    case CONTROL_RADIO_GROUP:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_TEXT_FIELD:
      return reselect(c, count);
    case CONTROL_LIST_BOX:
      // If the first visible row no longer exists, the list scrolls back to the top.
      if (listbox_first_visible(c) >= count) listbox_set_first_visible(c, 0, nullptr);
      relayout_columns(c);
      return result;
    case CONTROL_ITEM_PICKER:
      // With 3 items left, a chosen index of 3 becomes 2; with none left it becomes -1.
      if (c->tail[0] >= count) c->tail[0] = static_cast<int16_t>(count - 1);
      return result;
    default:
      return result;
  }
}

// An outline item moves only among the items after its nearest item of a
// lower level.
bool outline_allows(const ControlRecord *c, int from, int to) {
  if ((c->tail[LISTBOX_FLAGS] & LISTBOX_LEVELS) == 0) return true;
  const ControlTextItem *items = c->items;
  // With levels 0 1 1 1, the item at 3 may move up to 1 but not to 0, above its parent. With
  // levels 0 1 1 0, the item at 1 may move down as far as 3, the gap before the next level 0.
  int level = items[from].level, at = from;
  if (to < from) {
    while (at > 0 && items[at].level >= level) at--;
    return !(to <= at && items[at].level != level);
  }
  int count = item_count(const_cast<ControlRecord *>(c));
  while (at + 1 < count && items[at + 1].level >= level) at++;
  return at + 1 >= to;
}

// Here `to` is the index the item ends at, not the gap it is dropped into.
void move_within(ControlTextItem *items, int from, int to) {
  ControlTextItem moving = items[from];
  if (to < from)
    for (int i = from; i > to; i--) items[i] = items[i - 1];
  else
    for (int i = from; i < to; i++) items[i] = items[i + 1];
  items[to] = moving;
}

bool move_single(ControlRecord *c, int from, int to) {
  ControlTextItem *items = c->items;
  if (columns(c)) {
    // Each bit of the mask lets one level be dragged: an item of level 2 needs bit 2.
    uint16_t movable = static_cast<uint16_t>(c->tail[LISTBOX_LEVEL_MASK]);
    if (((movable >> (items[from].level & 15)) & 1) == 0) return false;
  }
  if (to == from || !outline_allows(c, from, to)) return false;
  // `to` names a gap counted before the item is taken out, so a downward move lands one lower:
  // from 1 to gap 4 ends at index 3.
  int at = to < from ? to : to - 1;
  move_within(items, from, at);
  items[at].flags |= ITEM_ON;
  // When the item stays in place, this would clear the flag just set, hence the test.
  if (at != from) items[from].flags &= static_cast<uint16_t>(~ITEM_ON);
  return true;
}

void move_selected(ControlRecord *c, int to, int count) {
  ControlTextItem *items = c->items;
  // Selected items gather at `to` in their old order: with A B C D, A and D selected and `to` 2, A
  // moves to 1 giving B A C D, then D moves to 2 giving B A D C.
  for (int i = 0; i < count; i++) {
    if ((items[i].flags & ITEM_ON) == 0) continue;
    // The flag must go before the move: i steps back below, and an item still on could be picked
    // again without end.
    items[i].flags &= static_cast<uint16_t>(~ITEM_ON);
    if (i < to) {
      move_within(items, i, to - 1);
      i--;  // the next item has moved into this place
    } else {
      move_within(items, i, to);
      // The next item from further down goes behind this one.
      if (to < count - 1) to++;
    }
  }
  if (to < count) items[to].flags |= ITEM_ON;
}

int assign_texts(ControlRecord *c, LenString *const *texts, int count, int first, bool third) {
  int n = item_count(c);
  bool palette = c->type == CONTROL_TEXT_FIELD;
  if (!palette && !columns(c)) return 1;
  int done = 1;
  // Texts past the last item are ignored: three texts from index 4 in a list of 6 set items 4 and
  // 5. `first` is 0-based and must not be negative.
  for (int i = 0; i < count && first + i < n && done; i++) {
    ControlTextItem *item = &c->items[first + i];
    LenString **field = third ? &item->third_text : (palette ? &item->text : &item->second_text);
    done = pstr_assign(field, texts[i]);
  }
  // The layout runs even after a failed assignment, since earlier texts may already have changed.
  relayout_columns(c);
  return done;
}

}  // namespace

// Source 0 reads from the cursor, any other from the iterator, so the unused one may be null. The
// index is -1 unless the result is ITEMREF_FOUND.
int ctl_item_ref_arg(const uint8_t **cursor, ArgIterator *it, ControlRecord *control, int *index,
                     int source) {
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2] = {0};
  int read = source == 0 ? arg_as_value(cursor, &value, text) : arg_iter_value(it, &value, text);
  *index = -1;
  int result = ITEMREF_UNREAD;
  void **array;
  int16_t *count;
  if (read)
    result = ctl_item_array_ref(control, &array, &count) ? resolve_ref(control, value, text, index)
                                                         : ITEMREF_NOT_LIST;
  val_clear(&value);
  return result;
}

int ctl_insert_items_arg(ControlRecord *control, const uint8_t **cursor, int mode, int *position) {
  TextList first{}, second{};
  // The texts come before the item reference in the arguments, so they are read first.
  int result = read_insert_lists(cursor, mode, &first, &second);
  *position = -1;
  if (result) result = ctl_item_ref_arg(cursor, nullptr, control, position, 0);
  if (result == ITEMREF_FOUND && mode == 1 && control->type == CONTROL_LIST_BOX &&
      !columns(control))
    result = 0;
  if (result == ITEMREF_FOUND) {
    int inserted = 1;
    // Inserting back to front at one position keeps the order: X Y before b in a b gives a Y b,
    // then a X Y b.
    for (int i = first.count - 1; i >= 0 && inserted; i--)
      inserted = insert_one(control, *position, first.texts[i],
                            i < second.count ? second.texts[i] : nullptr, mode);
    // This also runs when an insertion failed partway, because the items added before it stay.
    after_change(control);
    relayout_columns(control);
    if (!inserted) result = 0;
  }
  free_list(&first);
  free_list(&second);
  return result;
}

int ctl_items_from_arg(ControlRecord *control, const uint8_t **cursor, int mode) {
  int position = -1;
  int result = ctl_insert_items_arg(control, cursor, mode, &position);
  // A control without items is not an error for this caller; an unresolved reference is.
  return result == ITEMREF_FOUND || result == ITEMREF_NOT_LIST ? 1 : 0;
}

int ctl_remove_items_arg(ControlRecord *control, const uint8_t **cursor) {
  void **array;
  int16_t *count;
  if (!ctl_item_array_ref(control, &array, &count)) return ITEMREF_FOUND;
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int result = ITEMREF_FOUND;
  // Items are only marked here, so each reference counts in the unchanged list: deleting 1 and 2
  // of a b c at once would take a and then c. A reference that is not found ends the loop, but the
  // items marked before it are still deleted.
  while (result == ITEMREF_FOUND && arg_iter_next(&it)) {
    int index = -1;
    result = ctl_item_ref_arg(nullptr, &it, control, &index, 1);
    if (result == ITEMREF_FOUND) mark_for_delete(control, index);
  }
  arg_iter_end(&it);
  if (result == ITEMREF_UNREAD) return result;
  // Going from the end, each removal shifts only items already looked at.
  for (int i = *count - 1; i >= 0; i--)
    if (marked(control, i)) delete_one(control, i, count);
  return after_delete(control, result);
}

void ctl_move_item(ControlRecord *control, int from, int to) {
  int count = item_count(control);
  if (control->type != CONTROL_LIST_BOX) return;
  bool moved = true;
  // `to` is a gap, so it may equal the count, meaning after the last item.
  if (count > 0 && from >= 0 && from < count && to >= 0 && to <= count) {
    if ((control->tail[LISTBOX_FLAGS] & LISTBOX_MULTIPLE) == 0)
      moved = move_single(control, from, to);
    else
      move_selected(control, to < count ? to : count - 1, count);
  }
  // A refused single move ends here, with neither a new layout nor an event.
  if (!moved) return;
  relayout_columns(control);
  // The event follows the layout, so its handler finds the items in their new places.
  ctl_fire_event(6, control, nullptr, nullptr, control->content_rect, nullptr);
}

// Sets second_text in a list box with columns and the main text in a CONTROL_TEXT_FIELD; other
// controls are left alone and give 1.
int ctl_set_item_values(ControlRecord *control, LenString *const *texts, int count, int first) {
  return assign_texts(control, texts, count, first, false);
}

int ctl_set_item_texts(ControlRecord *control, LenString *const *texts, int count, int first) {
  return assign_texts(control, texts, count, first, true);
}
