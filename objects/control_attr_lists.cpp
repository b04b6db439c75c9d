// The list and link group of the control attribute commands: items
// replaced, appended, inserted, removed, renamed and sorted, items
// selected and deselected by reference, a list box's modes and column
// format, the empty-selection option, and the cell link (sub-command 33).
#include "data/messages.h"
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_attr_impl.h"
#include "objects/control_command.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/listbox.h"
#include "script/args.h"
#include "shell/window_kinds.h"

namespace {

// Clears bits 4 to 7: 0x0135 becomes 0x0105.
constexpr uint16_t ITEM_KEPT_FLAGS = 0xFF0F;  // the high byte and the low 4 bits
// Clears bits 6, 7, 9, 11, 12 and 14 of the list box flags.
constexpr uint16_t LIST_MODES_KEPT = 0xA53F;
// Slots of a popup button's tail fields.
enum { POPUP_PLACEMENT = 1, POPUP_SELECTED = 2 };
enum { PLACEMENT_FULL = 0, PLACEMENT_COMPACT = 1 };

bool is(const ControlRecord *c, int type) { return c->type == type; }

// Commands that alter the items use this to report no change for such a popup. The result depends
// on whether it is asked before or after the items are altered.
bool compact_popup_with_items(const ControlRecord *c) {
  return is(c, CONTROL_POPUP_BUTTON) && c->tail[POPUP_PLACEMENT] == PLACEMENT_COMPACT &&
         ctl_item_count(c) > 0;
}

bool list_columns(const ControlRecord *c) {
  return is(c, CONTROL_LIST_BOX) && (c->tail[LISTBOX_FLAGS] & LISTBOX_COLUMNS) != 0;
}

bool may_be_empty(const ControlRecord *c) { return (c->flags & CONTROL_MAY_BE_EMPTY) != 0; }

// Appends each item text of the list (growth step 10); stops at the first
// failure and gives the last append's success.
int append_items(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  // A null count slot marks a control that has no item list.
  if (control_item_count(c) == nullptr) return attr_unknown(changed);
  // Asked before anything is appended, so a compact popup that was empty keeps *changed as the
  // caller set it.
  if (compact_popup_with_items(c)) *changed = 0;
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int done = 1;
  // An empty list succeeds, as `done` starts at 1. A failure ends the loop without undoing the
  // items already appended.
  while (done && arg_iter_next(&it)) {
    LenString text[PSTR_MAX_LEN + 2];
    // A text that cannot be read is never added, because the second call runs only if the first
    // succeeds.
    done = arg_iter_text(&it, text) && ctl_add_item(c, text, ITEM_GROWTH);
  }
  // Failures leave the loop by its condition, not by a return, so the iterator is always ended.
  arg_iter_end(&it);
  return done;
}

// Every item goes; nothing stays chosen.
void clear_items(ControlRecord *c) {
  ctl_clear_items(c);
  // The slot is null for a control that keeps no single selected item.
  if (int16_t *selected = ctl_selected_slot(c)) *selected = -1;
}

int replace_items(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  // Tested before clearing, so a control without an item list is turned down untouched.
  if (control_item_count(c) == nullptr) return attr_unknown(changed);
  // The old items go before the new texts are read. If one of those fails, the control is left
  // with only the new items added so far, and an empty list simply empties it.
  clear_items(c);
  return append_items(cursor, c, changed);
}

// One selection step by type; `list` tells the list form (153, 154) from
// the single-item form.
void select_step(ControlRecord *c, int item, bool on, bool list, int16_t *changed,
                 ControlDrawHook hook) {
  switch (c->type) {
    case CONTROL_RADIO_GROUP:
      *changed = 0;
      // A radio group ignores a single-item deselect. The list form removes the choice, whichever
      // item it names, but only if the group may be empty.
      if (on)
        radio_select(c, item, hook);
      else if (list && may_be_empty(c))
        radio_select(c, -1, hook);
      return;
    case CONTROL_CHECK_GROUP:
      *changed = 0;
      // Sets the state to 1 or 0; check_states uses the same call with 2 and 3.
      checkgroup_set_item_state(c, item, hook, on ? 1 : 0);
      return;
    case CONTROL_LIST_BOX:
      if (on) *changed = 0;
      list_select_item(c, item, hook, list ? (on ? 1 : 0) : 2);
      return;
    case CONTROL_POPUP_BUTTON: {
      // The popup's selection is written directly in its tail field, without the hook. Only
      // selecting writes it; a deselect at most clears *changed.
      int16_t &selected = c->tail[POPUP_SELECTED];
      if (on) {
        // Compared before the store, which would otherwise make the two always equal.
        const bool differs = selected != item;
        selected = static_cast<int16_t>(item);
        if (!differs) *changed = 0;
      } else if (list || selected == item) {
        *changed = 0;
      }
      return;
    }
    case CONTROL_ITEM_PICKER:
    case CONTROL_TEXT_FIELD: {
      // An item picker responds only to the list form.
      if (!list && is(c, CONTROL_ITEM_PICKER)) return;
      const int now = ctl_current_item(c);
      if (on || !list) {
        if (now == item) *changed = 0;
        if (on) ctl_set_current_item(c, item);
      } else if (may_be_empty(c)) {
        if (now == -1) *changed = 0;
        ctl_set_current_item(c, -1);
      } else {
        *changed = 0;
      }
      return;
    }
    default:
      return;
  }
}

// Whether the item reference was found; a hidden, disabled or dimmed
// control changes without drawing.
bool before_select(int read, ControlRecord *c, int16_t *changed, ControlDrawHook *hook) {
  // Any result below ITEMREF_FOUND stops the caller before it uses the item number, which may
  // still be -1.
  if (read < ITEMREF_FOUND) return false;
  // The hook is cleared through the pointer, in the caller's own variable, so in select_list the
  // later items of the list go without drawing too.
  if ((c->flags & CONTROL_NO_INPUT) != 0) {
    *hook = nullptr;
    *changed = 0;
  }
  return true;
}

int select_one(const uint8_t **cursor, ControlRecord *c, bool on, int16_t *changed,
               ControlDrawHook hook) {
  int item = -1;
  const int read = ctl_item_ref_arg(cursor, nullptr, c, &item, 0);
  // Only an unreadable reference fails. One that was read but names no item succeeds and selects
  // nothing.
  if (!before_select(read, c, changed, &hook)) return read != ITEMREF_UNREAD;
  select_step(c, item, on, false, changed, hook);
  return 1;
}

int select_list(const uint8_t **cursor, ControlRecord *c, bool on, int16_t *changed,
                ControlDrawHook hook) {
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int result = 1;
  while (arg_iter_next(&it)) {
    int item = -1;
    // With a null cursor the reference comes from the iterator's current element; select_one does
    // the reverse.
    const int read = ctl_item_ref_arg(nullptr, &it, c, &item, 1);
    if (!before_select(read, c, changed, &hook)) {
      // The first item not found ends the whole list. Items handled before it keep their new
      // state, and the result follows the same rule as in select_one.
      result = read != ITEMREF_UNREAD;
      break;
    }
    select_step(c, item, on, true, changed, hook);
  }
  arg_iter_end(&it);
  return result;
}

// 39 and 155: check-box items become three-state (mode 2) or lose it.
int check_states(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed,
                 ControlDrawHook hook) {
  *changed = 0;
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  while (arg_iter_next(&it)) {
    int item = -1;
    // A bad reference ends the list quietly: the command still succeeds.
    if (ctl_item_ref_arg(nullptr, &it, c, &item, 1) < ITEMREF_FOUND) break;
    // 39 passes 3 and 155 passes 2. Other control types have their references read but nothing
    // set.
    if (is(c, CONTROL_CHECK_GROUP)) checkgroup_set_item_state(c, item, hook, s == 39 ? 3 : 2);
  }
  arg_iter_end(&it);
  return 1;
}

// 84: byte 0 makes a full popup compact; byte 1 makes a list box plain
// (no columns, levels or modes) and a popup full.
int plain_modes(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  const uint8_t byte = arg_raw_byte(cursor);
  // Byte 0 on a popup that is already compact falls through to the last branch, which reports no
  // change.
  if (byte == 0 && is(c, CONTROL_POPUP_BUTTON) && c->tail[POPUP_PLACEMENT] == PLACEMENT_FULL) {
    c->tail[POPUP_PLACEMENT] = PLACEMENT_COMPACT;
  } else if (byte == 1 && is(c, CONTROL_LIST_BOX)) {
    // The list's modes and the items' matching data go together: each item loses flag bits 4 to 7,
    // its level and its two extra texts, while its main text stays.
    c->tail[LISTBOX_FLAGS] = static_cast<int16_t>(c->tail[LISTBOX_FLAGS] & LIST_MODES_KEPT);
    for (int i = 0; i < ctl_item_count(c); i++) {
      ControlTextItem &item = c->items[i];
      item.flags &= ITEM_KEPT_FLAGS;
      item.level = 0;
      // Nulling as well as freeing lets a later command or the control's disposal free the item
      // again without harm.
      mem_free_and_null(&item.second_text);
      mem_free_and_null(&item.third_text);
    }
  } else if (byte == 1 && is(c, CONTROL_POPUP_BUTTON)) {
    c->tail[POPUP_PLACEMENT] = PLACEMENT_FULL;
  } else {
    *changed = 0;
  }
  return 1;
}

// A list box's item texts from item 0 on, while texts and items remain.
int replace_texts(ControlRecord *c, LenString *const *texts, int count) {
  // The shorter of the two counts decides: five texts for three items replace three and ignore
  // two. No item is added here.
  const int n = count < ctl_item_count(c) ? count : ctl_item_count(c);
  for (int i = 0; i < n; i++)
    if (!pstr_assign(&c->items[i].text, texts[i])) return 0;
  return 1;
}

// 87: item texts in bulk, for list boxes and picture palettes.
int bulk_texts(const uint8_t **cursor, ControlRecord *c) {
  const bool palette = is(c, CONTROL_TEXT_FIELD);
  if (!palette && !is(c, CONTROL_LIST_BOX)) {
    report_error(ERR_NO_ITEM_TEXTS);
    return 0;
  }
  // Looks at the first step without consuming it. A palette starts at its current end unless that
  // step is 2; steps 1 and 3 reset this to 0. So with six items, step 4 followed by step 2 writes
  // from index 6, the count before step 4 ran.
  int start = !palette || **cursor == 2 ? 0 : ctl_item_count(c);
  int result = 1;
  // Steps are run until a zero byte or a failure; what earlier steps did is kept.
  for (uint8_t step = arg_raw_byte(cursor); step != 0 && result; step = arg_raw_byte(cursor)) {
    // Reset for each step, because the freeing at the end of the loop body also runs after steps
    // that collect no strings.
    LenString **texts = nullptr;
    int count = 0;
    switch (step) {
      case 1:
        result = arg_collect_strings(cursor, &texts, &count);
        // The same step adds new items to a palette but overwrites existing texts in a list box
        // with columns.
        if (result && palette) result = ctl_add_items(c, texts, count);
        if (result && list_columns(c)) result = replace_texts(c, texts, count);
        start = 0;
        break;
      case 2:
        result = arg_collect_strings(cursor, &texts, &count) &&
                 (palette ? ctl_set_item_texts(c, texts, count, start)
                          : ctl_set_item_values(c, texts, count, start));
        break;
      case 3:
        // For a list box, step 3 only moves the start back to 0 and keeps the items.
        if (palette) ctl_clear_items(c);
        start = 0;
        break;
      case 4:
        result = ctl_items_from_arg(c, cursor, 1);
        break;
      default:
        break;
    }
    free_pointer_array(reinterpret_cast<void ***>(&texts), count);
  }
  return result;
}

// Recomputes a radio group's or popup button's selection from its items.
void recompute_selected(ControlRecord *c) {
  // The selection is stored as a position, which sorting can make stale, while ITEM_ON sits in the
  // item itself. The position is therefore found again from the flags after a sort.
  if (!is(c, CONTROL_RADIO_GROUP) && !is(c, CONTROL_POPUP_BUTTON)) return;
  const int count = ctl_item_count(c);
  int selected = -1;
  for (int i = 0; i < count && selected < 0; i++)
    if ((c->items[i].flags & ITEM_ON) != 0) selected = i;
  // Without a marked item, a control that may not be empty falls back to item 0, which is marked
  // too so that flag and position agree. With no items, or where empty is allowed, the selection
  // becomes -1.
  if (selected < 0 && count > 0 && !may_be_empty(c)) {
    selected = 0;
    c->items[0].flags |= ITEM_ON;
  }
  ctl_set_current_item(c, selected);
}

// For messages without a value to show; attr_refuse formats one in but leaves *changed alone.
int refuse(int n, int16_t *changed) {
  report_error(n);
  *changed = 0;
  return 0;
}

int sort_items(ControlRecord *c, int16_t *changed) {
  // The refusals come before the flag is set, so a control that cannot be sorted is not marked as
  // sorted.
  if (is(c, CONTROL_TEXT_FIELD)) return refuse(ERR_SORT_PALETTE, changed);
  if (list_columns(c)) return refuse(ERR_SORT_COLUMNS, changed);
  if (is(c, CONTROL_LIST_BOX) && (c->tail[LISTBOX_FLAGS] & LISTBOX_REORDER) != 0)
    return refuse(ERR_SORT_REORDERED, changed);
  // For these controls the flag means "keep sorted": rename_item looks at it to sort again, and
  // sub-command 121 removes it. size_value reads the same flag as an item picker's custom-width
  // form.
  c->flags |= CONTROL_VARIANT;
  const int16_t *count = control_item_count(c);
  if (count != nullptr) ctl_sort_items(c->items, *count);
  recompute_selected(c);
  return 1;
}

// 152: one item's text (a list box's as it stands, others' with a
// mnemonic); sorted controls sort again.
int rename_item(const uint8_t **cursor, ControlRecord *c, int16_t *changed, ControlDrawHook hook) {
  int item = -1;
  // An item picker is turned down before its operands are read.
  if (is(c, CONTROL_ITEM_PICKER) || ctl_item_ref_arg(cursor, nullptr, c, &item, 0) < ITEMREF_FOUND)
    return 0;
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return 0;
  // Refers to a place in the array, not to a particular item. After a sort it may name another
  // item, so it must not be used past that point.
  ControlTextItem &entry = c->items[item];
  const bool sorted = (c->flags & CONTROL_VARIANT) != 0;
  if (is(c, CONTROL_LIST_BOX)) {
    if (!pstr_assign(&entry.text, text)) return 0;
    if (hook == nullptr) return 1;
    if (sorted)
      ctl_sort_items(c->items, static_cast<int>(ctl_item_count(c)));
    else
      *changed = 0;
    // The list box is redrawn here through the hook, which is why an unsorted list reports no
    // change.
    hook(nullptr, c);
    return 1;
  }
  if (!ctl_parse_label_mnemonic(text, &entry.mnemonic_position, &entry.mnemonic, &entry.text))
    return 0;
  // Only these three types sort again on a new label. For a check group recompute_selected then
  // returns at once, as it has no single selection.
  const bool resorts =
      is(c, CONTROL_RADIO_GROUP) || is(c, CONTROL_CHECK_GROUP) || is(c, CONTROL_POPUP_BUTTON);
  if (sorted && resorts) {
    ctl_sort_items(c->items, ctl_item_count(c));
    recompute_selected(c);
  }
  return 1;
}

// 159: whether the selection may be empty.
int empty_choice(const uint8_t **cursor, ControlRecord *c, int16_t *changed, ControlDrawHook hook) {
  // Read before the type is looked at, so the cursor passes the operand even for types that ignore
  // the command.
  const bool byte_zero = arg_raw_byte(cursor) == 0;
  const bool picker = is(c, CONTROL_ITEM_PICKER) || is(c, CONTROL_TEXT_FIELD);
  if (is(c, CONTROL_LIST_BOX)) {
    // For a list box byte 0 allows an empty selection.
    attr_set_flag(c, CONTROL_MAY_BE_EMPTY, byte_zero, changed);
    bool any_on = false;
    for (int i = 0; i < ctl_item_count(c); i++) any_on = any_on || (c->items[i].flags & 0x11) != 0;
    if (byte_zero && !any_on) list_select_item(c, 0, hook, 0);
    return 1;
  }
  // Refused before the flag is touched, so the option keeps its old setting.
  if (picker && (c->flags & CONTROL_VARIANT) != 0) return refuse(ERR_VARIANT_EMPTY_CHOICE, changed);
  if (!picker && !is(c, CONTROL_RADIO_GROUP)) {
    *changed = 0;
    return 1;
  }
  // Other types: a non-zero byte allows it, byte 0 takes it back.
  attr_set_flag(c, CONTROL_MAY_BE_EMPTY, !byte_zero, changed);
  if (!byte_zero) return 1;
  if (is(c, CONTROL_RADIO_GROUP)) {
    // Taking the option back moves a radio group to item 0 even if another item was chosen,
    // whereas the pickers below move only when nothing is chosen and there are items.
    radio_select(c, 0, hook);
    *changed = 0;
  } else if (ctl_item_count(c) > 0 && ctl_current_item(c) < 0) {
    ctl_set_current_item(c, 0);
  }
  return 1;
}

int items_changed_by_arg(int done, ControlRecord *c, int16_t *changed) {
  // The caller has already altered the items, so this sees the new count: a compact popup just
  // emptied keeps *changed, unlike one that still has items.
  if (compact_popup_with_items(c)) *changed = 0;
  return done != 0;
}

int cell_link_here(const uint8_t **cursor, ControlRecord *c, int16_t *changed,
                   ControlDrawHook hook) {
  // The current window must be a worksheet; otherwise the command is refused with its operands
  // unread.
  if (control_current_kind != WINDOW_KIND_WORKSHEET) return refuse(ERR_LINK_NEEDS_SHEET, changed);
  return attr_cell_link(cursor, c, changed, hook);
}

}  // namespace

// Wider than the switch in attr_list_group: 34, 83 and everything above 160 are accepted here and
// end there as unknown sub-commands.
bool attr_in_list_group(int s) {
  return (s >= 30 && s <= 39) || (s >= 74 && s <= 76) || (s >= 80 && s <= 84) || s == 87 ||
         s == 120 || s == 121 || s >= 150;
}

// Several numbers share one action, as 31, 37, 74, 80 and 150 all replace the items. The number is
// not checked against the control's type here; the handlers test the type where it matters.
int attr_list_group(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed,
                    ControlDrawHook hook) {
  switch (s) {
    case 31:
    case 37:
    case 74:
    case 80:
    case 150:
      return replace_items(cursor, c, changed);
    case 32:
    case 38:
    case 75:
    case 81:
    case 151:
      return append_items(cursor, c, changed);
    case 33:
      return cell_link_here(cursor, c, changed, hook);
    case 30:
    case 36:
    case 76:
    case 82:
      return select_one(cursor, c, true, changed, hook);
    case 35:
      return select_one(cursor, c, false, changed, hook);
    case 39:
    case 155:
      return check_states(s, cursor, c, changed, hook);
    case 84:
      return plain_modes(cursor, c, changed);
    case 87:
      return bulk_texts(cursor, c);
    case 120:
      return sort_items(c, changed);
    case 121:
      // Ends the automatic sorting but leaves the items in their present order.
      c->flags &= static_cast<uint16_t>(~CONTROL_VARIANT);
      *changed = 0;
      return 1;
    case 152:
      return rename_item(cursor, c, changed, hook);
    case 153:
    case 154:
      // 154 selects the listed items and 153 deselects them.
      return select_list(cursor, c, s == 154, changed, hook);
    case 156:
      // The items are altered while the first argument is evaluated, before items_changed_by_arg
      // looks at the count.
      return items_changed_by_arg(ctl_items_from_arg(c, cursor, 0), c, changed);
    case 157:
      return items_changed_by_arg(ctl_remove_items_arg(c, cursor), c, changed);
    case 158:
      clear_items(c);
      return 1;
    case 159:
      return empty_choice(cursor, c, changed, hook);
    case 160:
      // Checked before the command is handed on, so a control without columns leaves the operands
      // unread.
      if (!list_columns(c)) return refuse(ERR_LIST_NO_COLUMNS, changed);
      return listbox_attr_command(c, cursor);
    default:
      return attr_unknown(changed);
  }
}
