// The list box's item and outline attributes: row pictures, levels,
// expanding and collapsing chosen rows, the outline's columns and sizes.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/listbox.h"
#include "script/args.h"

namespace {

// Carries out one attribute command on a list box. listbox_attr_command reads a selector byte and
// hands the same cursor on, so each handler takes its arguments from where the last read stopped.
// Commands on levels and collapsing edit the items and then recompute the outline without a hook,
// which lays the list out but draws nothing. The others only store pictures, sizes or flags, with
// no layout here. A result of 0 means an unknown selector, bad arguments or a failed assignment.
constexpr int16_t DEFAULT_INDENT = 400;

int count_of(const ControlRecord *l) { return l->tail[0]; }

// The chosen rows: the selected ones in multiple selection, else the
// current item when it is selected.
bool chosen(const ControlRecord *l, int i) {
  if (!(l->items[i].flags & ROW_SELECTED)) return false;
  return (listbox_flags(l) & LISTBOX_MULTIPLE) || i == l->current_item;
}

// Level changes recompute the outline now, or before the next drawing.
void outline_changed(ControlRecord *l) { listbox_recompute_outline(l, nullptr); }

int set_level(ControlRecord *l, const uint8_t **cursor) {
  int16_t n = 0;
  // Levels count from 1 in the command and from 0 in the items, so 3 is stored as 2. Only 1 to 254
  // is taken.
  if (!arg_as_int16(cursor, &n) || n <= 0 || n >= 255) return 0;
  for (int i = 0; i < count_of(l); i++)
    if (chosen(l, i)) l->items[i].level = static_cast<int16_t>(n - 1);
  outline_changed(l);
  return 1;
}

int shift_levels(ControlRecord *l, const uint8_t **cursor) {
  int how = arg_raw_byte(cursor);
  if (how > 3) return 0;
  // The low bit gives the direction, and 2 or 3 move the whole subtree: 0 and 2 go one level up, 1
  // and 3 one level deeper.
  int delta = (how & 1) ? 1 : -1;
  for (int i = 0; i < count_of(l); i++) {
    if (!chosen(l, i)) continue;
    // The end of the subtree is found before any level changes, since the shift would upset the
    // comparison.
    int end = i + 1;
    if (how >= 2)
      while (end < count_of(l) && l->items[end].level > l->items[i].level) end++;
    for (int j = i; j < end; j++) {
      int level = l->items[j].level + delta;
      l->items[j].level = static_cast<int16_t>(level < 0 ? 0 : (level > 255 ? 255 : level));
    }
    // Continues after the moved rows, so a chosen descendant is not shifted a second time with its
    // parent.
    i = end - 1;
  }
  outline_changed(l);
  return 1;
}

void expand_chosen(ControlRecord *l, bool expand) {
  for (int i = 0; i < count_of(l); i++) {
    uint16_t &f = l->items[i].flags;
    // Skips rows already in the wanted state and rows without children. The children flag is the
    // one left by the last recompute.
    if (!chosen(l, i) || !(f & ROW_HAS_CHILDREN) || ((f & ROW_COLLAPSED) != 0) != expand) continue;
    f = expand ? static_cast<uint16_t>(f & ~ROW_COLLAPSED) : (f | ROW_COLLAPSED);
  }
  outline_changed(l);
}

int show_levels(ControlRecord *l, const uint8_t **cursor) {
  int16_t n = 0;
  if (!arg_as_int16(cursor, &n) || n <= 0 || n >= 255) return 0;
  int keep = arg_raw_byte(cursor), top = n - 1;
  for (int i = 0; i < count_of(l); i++) {
    ControlTextItem &item = l->items[i];
    // Worked out from the levels themselves, not from the stored children flag.
    bool parent = i + 1 < count_of(l) && l->items[i + 1].level > item.level;
    if (keep == 0) {
      // For n = 2, top is 1: parents at level 1 or deeper collapse, while those at level 0 stay as
      // they are.
      if (parent && item.level >= top) item.flags |= ROW_COLLAPSED;
    } else if (parent) {
      item.flags = item.level == top - 1 ? (item.flags | ROW_COLLAPSED)
                                         : static_cast<uint16_t>(item.flags & ~ROW_COLLAPSED);
    }
  }
  outline_changed(l);
  return 1;
}

void switch_flag(ControlRecord *l, const uint8_t **cursor, uint16_t flag, bool set_on_zero) {
  bool zero = arg_raw_byte(cursor) == 0;
  // With set_on_zero a zero argument sets the flag and any other clears it, which suits flags that
  // switch something off; without it the sense is reversed.
  if (zero == set_on_zero)
    listbox_set_flags(l, flag, 0);
  else
    listbox_set_flags(l, 0, flag);
}

int16_t int_or(const uint8_t **cursor, int16_t fallback) {
  int16_t n = 0;
  return arg_as_int16(cursor, &n) ? n : fallback;
}

int set_row_pictures(ControlRecord *l, const uint8_t **cursor) {
  LenString *picture = nullptr, *mask = nullptr;
  if (!arg_as_heap_string(cursor, &picture)) return 0;
  // The mask is optional: without one, the rows keep the third text they have.
  arg_as_heap_string(cursor, &mask);
  bool done = true;
  for (int i = 0; i < count_of(l) && done; i++) {
    // Goes by the selected flag alone, so in single selection the current item plays no part here,
    // unlike in chosen.
    if (!(l->items[i].flags & ROW_SELECTED)) continue;
    // The first failure ends the loop; rows before it keep their new picture.
    done = pstr_assign(&l->items[i].second_text, picture) != 0 &&
           (mask == nullptr || pstr_assign(&l->items[i].third_text, mask) != 0);
  }
  mem_free_and_null(&picture);
  mem_free_and_null(&mask);
  return done ? 1 : 0;
}

int clear_movable_levels(ControlRecord *l, const uint8_t **cursor) {
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int done = 1;
  // Stops at the first bad argument, but levels cleared before it stay cleared. The iterator is
  // ended on both ways out.
  while (done && arg_iter_next(&it)) {
    ValueRecord value{};
    LenString text[256];
    bool number = arg_iter_value(&it, &value, text) && value.tag == VAL_NUMBER;
    double n = number ? value.number : 0;
    if (!number) {
      report_error(12);  // not a number
      done = 0;
    } else if (n < 1 || n > 16) {
      report_error(16);  // no such level
      done = 0;
    } else {
      // Level n is bit n - 1: level 3 clears 0x4. The range test above keeps the shift within the
      // 16 bits of the mask.
      l->tail[LISTBOX_LEVEL_MASK] &= static_cast<int16_t>(~(1 << (static_cast<int>(n) - 1)));
    }
  }
  arg_iter_end(&it);
  return done;
}

}  // namespace

int listbox_attr_command(ControlRecord *l, const uint8_t **cursor) {
  ListBoxState &s = l->listbox;
  switch (arg_raw_byte(cursor)) {
    case 0:
      return set_row_pictures(l, cursor);
    case 1:
      return set_level(l, cursor);
    case 2:
      return shift_levels(l, cursor);
    case 3:
    case 4:
      // The cursor is already past the selector, so it is read again one byte back: 3 expands, 4
      // collapses.
      expand_chosen(l, (*cursor)[-1] == 3);
      return 1;
    case 5:
      return show_levels(l, cursor);
    case 6:
      switch_flag(l, cursor, LISTBOX_NO_TOGGLES, true);
      return 1;
    case 7:
      switch_flag(l, cursor, LISTBOX_NO_PICTURES, true);
      return 1;
    case 8:
      s.level_indent = int_or(cursor, DEFAULT_INDENT);
      return 1;
    case 9:
      // Without a number this becomes 0, and listbox_row_height then goes back to the font's
      // height.
      s.row_height = int_or(cursor, 0);
      return 1;
    case 10:
      s.icon_width = int_or(cursor, 0);
      return 1;
    case 11:
      switch_flag(l, cursor, LISTBOX_PICTURE_ROWS, false);
      return 1;
    case 12:
      return clear_movable_levels(l, cursor);
    case 13:
      listbox_set_flags(l, LISTBOX_LEVELS, 0);
      return 1;
    default:
      return 0;
  }
}
