// The page-239 functions of window items and controls: properties of
// controls, of the items of list controls and of the objects of a
// worksheet window, lists of a window's items, the controls linked to
// cells, and the ids of the event's and the focused control.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/fn_system.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_list.h"
#include "objects/control_value.h"
#include "objects/text_edit.h"
#include "objects/window_item_props.h"
#include "objects/window_items.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/sheets.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Function numbers within the page: an opcode is OP_PAGE239_BASE plus one of these. id_of takes
// the base off again and row adds it.
enum : int {
  FN_LEVEL_ITEMS = 54,
  FN_LIST_ITEM_PROPERTY = 55,
  FN_PICTURE_PROPERTY = 58,
  FN_ITEM_PROPERTY = 69,
  FN_ITEM_TABLE = 70,
  FN_ITEM_POSITION = 71,
  FN_CONTROL_PROPERTY = 72,
  FN_LIST_ITEM_VALUE = 73,
  FN_STYLE_PROPERTY = 74,
  FN_ITEM_NAMES = 111,
  FN_TEXT_BOX_PROPERTY = 127,
  FN_TEXT_BOX_TEXT = 144,
  FN_CELL_CONTROLS = 150,
  FN_RANGE_CONTROLS = 188,
};

constexpr int kMaxKeys = 3;
constexpr int kLevels = 256;
constexpr uint16_t kItemDisabled = 0x20;
constexpr uint16_t kItemFlag80 = 0x80;

int id_of(int opcode) { return opcode - OP_PAGE239_BASE; }

// A counted call: its address keys and up to two trailing numbers.
struct Call {
  // The first argument's slot, which later becomes the result slot, so it must outlive the other
  // arguments. With no arguments it is a freshly pushed slot.
  ValueRecord *first;
  ValueRecord *top;
  int key_count;
  ItemKey keys[kMaxKeys];
  int16_t numbers[2];
  // 0 or the error the call will return. Later steps run only while it is 0, so the first error
  // found is the one reported.
  int error;
};

// Reads the count byte, the address parts and `trailing` numbers after
// them (read as 0 when `lenient` and they cannot be); a call without
// arguments gets a pushed slot. Null when the stack cannot grow.
ValueRecord *read_call(ValueRecord *top, const uint8_t **cursor, int trailing, Call *c,
                       bool lenient = false) {
  // The count byte is consumed here, before any check, so the cursor stands after the call even
  // when the arguments turn out wrong.
  const int argc = *(*cursor)++;
  c->top = top;
  // With three arguments the first lies two slots below the top; with one it is the top itself.
  c->first = argc > 0 ? top - (argc - 1) : sysfn_push(top);
  c->error = 0;
  c->numbers[0] = c->numbers[1] = 0;
  // What is left after the trailing numbers is the address. Too few arguments make this negative
  // and more than kMaxKeys would overrun keys, so both are refused below. The slot is still
  // returned then, because start_result needs it to pop the arguments and store the error.
  c->key_count = argc - trailing;
  if (c->first == nullptr) return nullptr;
  if (c->key_count < 0 || c->key_count > kMaxKeys) {
    c->error = SYSERR_WRONG_KIND;
    return c->first;
  }
  for (int i = 0; i < trailing && c->error == 0; i++) {
    ValueRecord *v = c->first + c->key_count + i;
    // A text stays for the function that names an item by it.
    if (val_text(v) != nullptr) continue;
    if (!val_fetch_int16s(v, 1)) {
      if (!lenient) c->error = v->error;
    } else {
      c->numbers[i] = vm_int16_args[0];
    }
  }
  // Converted last, so an error in a trailing number wins over one in the address.
  if (c->error == 0) c->error = args_to_item_keys(c->first, c->key_count, c->keys);
  return c->first;
}

// Lets go of the arguments above the result slot; the result slot is
// released and left as the number 0 for the function to fill (or made
// the call's error).
ValueRecord *start_result(Call *c) {
  // Three arguments pop two slots and leave the first for the result. Anything still needed from
  // the arguments, such as an item named by a text, must be read before this call.
  if (c->top > c->first) vm_pop_values(c->top, static_cast<uint32_t>(c->top - c->first), 1);
  if (c->error != 0) {
    sysfn_set_error(c->first, c->error);
  } else {
    sysfn_set_number(c->first, 0);
  }
  return c->first;
}

const ControlTextItem *text_items(const ControlRecord *control, int *count) {
  const void *items = nullptr;
  int16_t n = 0;
  // On failure count is not touched, so callers set it to 0 first and may then loop over it
  // without looking at the null pointer.
  if (!ctl_get_items(control, &items, &n)) return nullptr;
  *count = n;
  return static_cast<const ControlTextItem *>(items);
}

// 54: the 1-based positions of a list box's items at one level.
void level_items(ValueRecord *v, const WindowItem &item, int level, int mode) {
  // The level argument counts from 1 while items store it from 0, so 1 finds the items whose level
  // is 0.
  if (mode != 1 || level < 1 || level > kLevels) return sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  if (item.control->type != CONTROL_LIST_BOX) return sysfn_set_error(v, ITEMERR_WRONG_TYPE);
  int count = 0;
  const ControlTextItem *items = text_items(item.control, &count);
  int found = 0;
  // A first pass counts the matches because the array is made at its full size; the second pass
  // must use the same test or rows and size would disagree.
  for (int i = 0; i < count; i++) found += items[i].level == level - 1;
  if (!sysfn_make_array(v, found, 0)) return;
  for (int i = 0, row = 0; i < count; i++) {
    if (items[i].level == level - 1 && !sysfn_array_number(v, row++, 0, i + 1)) return;
  }
}

// 55, property 4: the position of the item's ancestor at each level above
// it (0 where there is none).
void ancestors(ValueRecord *v, const ControlTextItem *items, int index) {
  // Searches backwards once per level. With stored levels 0, 1, 2 and index 2, level 0 is found at
  // position 1 and level 1 at position 2. The search ends at an item shallower than k, since
  // anything before it belongs to another branch: with levels 0, 2 and index 1, level 1 has no
  // ancestor and gives 0.
  const int level = items[index].level;
  if (!sysfn_make_array(v, level, 0)) return;
  for (int k = 0; k < level; k++) {
    int position = 0;
    for (int i = index - 1; i >= 0 && items[i].level > k - 1; i--) {
      if (items[i].level == k) {
        position = i + 1;
        break;
      }
    }
    if (!sysfn_array_number(v, k, 0, position)) return;
  }
}

// The 1-based position of the last item below this one in the tree, or the item's own position
// when nothing is below it. Levels 0, 1, 2, 0 with index 0 stop at index 2 and give 3.
int last_descendant(const ControlTextItem *items, int count, int index) {
  int last = index;
  while (last + 1 < count && items[last + 1].level > items[index].level) last++;
  return last + 1;
}

void list_item_property(ValueRecord *v, ControlRecord *control, int index, int property) {
  // These three properties are open to every control that has items; the others need a list box or
  // a text field.
  const bool any_list = property == 7 || property == 34 || property == 35;
  if (!any_list && control->type != CONTROL_LIST_BOX && control->type != CONTROL_TEXT_FIELD)
    return sysfn_set_error(v, ITEMERR_WRONG_TYPE);
  int count = 0;
  const ControlTextItem *items = text_items(control, &count);
  if (items == nullptr) return sysfn_set_error(v, ITEMERR_WRONG_TYPE);
  // The index is not checked here: it must come from the lookup in with_address, which skips this
  // function when the lookup fails.
  const ControlTextItem &item = items[index];
  switch (property) {
    case 1:
      return sysfn_set_number(v, item.level + 1);
    case 2:
      // Reported the positive way round: 1 when the disabled bit is clear. Property 3 does the
      // same with its own bit.
      return sysfn_set_number(v, (item.flags & kItemDisabled) == 0);
    case 3:
      return sysfn_set_number(v, (item.flags & kItemFlag80) == 0);
    case 4:
      return ancestors(v, items, index);
    case 5:
      return sysfn_set_text(v, item.text);
    case 6:
      return sysfn_set_number(v, last_descendant(items, count, index));
    case 7:
      return sysfn_set_text(v, item.second_text);
    case 34:
      return sysfn_set_number(v, item.mnemonic_position);
    case 35:
      return sysfn_set_number(v, item.mnemonic);
    default:
      return sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  }
}

// 73: a list item's value: a width for a size picker, a colour for a
// choice picker, the item's text for the others.
void list_item_value(ValueRecord *v, ControlRecord *control, int index) {
  // start_result left a number in the slot; it is released and cleared so that ctl_get_value
  // starts from an empty value.
  vm_release_value(v);
  val_clear(v);
  ctl_get_value(control, index, v);
}

// 58, 69: a property of a worksheet object or a dialog item.
void item_property(ValueRecord *v, const WindowItem &item, int property, bool pictures) {
  const DrawObject *o = item.object;
  const ControlRecord *c = item.control;
  // Without a worksheet object the item must have a control, which is read unchecked in this
  // branch. In the other branch the object is there and the control may be null.
  if (o == nullptr) {  // a dialog item
    switch (property) {
      case 0:
        return sysfn_set_text(v, c->label);
      case 1:
        return sysfn_set_number(v, item.node != nullptr ? item.node->number : 1);
      case 2:
        return sysfn_set_number(v, (c->flags & CONTROL_DISABLED) == 0);
      case 3:
        return sysfn_set_number(v, c->type == CONTROL_TEXT_BOX ? 3 : 2);
      case 4:
        return sysfn_set_number(v, 0);
      case 9:
        return sysfn_set_text(v, c->title);
      case 20:
        return sysfn_set_number(v, (c->flags & 0x40) == 0);
      default:
        return sysfn_set_error(v, SYSERR_BAD_SELECTOR);
    }
  }
  switch (property) {
    case 0:
      // A non-empty label of the hosted control goes before the object's own name. The first byte
      // of these texts is their length, so testing it for more than 0 tests for an empty text.
      return sysfn_set_text(v, c != nullptr && c->label != nullptr && c->label[0] > 0
                                   ? c->label
                                   : win_object_name(o));
    case 1:
      return sysfn_set_number(v, o->id);
    case 2:
      return sysfn_set_number(v, (o->flags & OBJECT_HIDDEN) == 0);
    case 3:
      return sysfn_set_number(v, c != nullptr && c->type == CONTROL_TEXT_BOX ? 3 : o->type);
    case 4:
      return sysfn_set_number(v, (o->flags & OBJECT_LOCKED) != 0);
    case 9:
      return sysfn_set_text(v, c != nullptr ? c->title : nullptr);
    case 12:
      return sysfn_set_number(v, o->type == OBJECT_POLYGON                         ? o->words[2]
                                 : o->type == OBJECT_LINE || o->type == OBJECT_ARC ? 2
                                                                                   : 4);
    case 20:
      // An object without a control gives 0 here, the same answer as a control with the bit set.
      return sysfn_set_number(v, c != nullptr && (c->flags & 0x40) == 0);
    default:
      // Function 58 answers 0 for properties 5 to 8, while function 69 reports them as bad
      // selectors.
      if (pictures && property >= 5 && property <= 8) return sysfn_set_number(v, 0);
      return sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  }
}

// 71: the position of a worksheet object (its anchor edges, 1-based, with
// the offset inside the anchor cell as a fraction) or of a dialog item.
void item_position(ValueRecord *v, const WindowItem &item, int property) {
  const DrawObject *o = item.object;
  // This check also guards the array indexes below, where properties 1 to 4 become 0 to 3.
  // Property 5, the sheet name, exists for worksheet objects only.
  if (property < 0 || property > 5 || (o == nullptr && property == 5))
    return sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  if (o == nullptr) {
    if (property == 0) return sysfn_set_number(v, (item.control->flags & CONTROL_HIDDEN) == 0);
    return sysfn_set_number(v, item.node != nullptr ? item.node->twips[property - 1] : 0);
  }
  if (property == 0) return sysfn_set_number(v, (o->flags & OBJECT_HIDDEN) == 0);
  if (property == 5) return sysfn_set_text(v, sheet_name(item.window->document, item.sheet));
  const int edges[4] = {o->first_row, o->first_column, o->last_row, o->last_column};
  // Fractions are in 255ths of the cell: a first row stored as 4 with fraction 51 gives 4 + 1 +
  // 0.2 = 5.2. A fraction of 255 gives the next whole number.
  sysfn_set_number(v, edges[property - 1] + 1 + o->fractions[property - 1] / 255.0);
}

// The text box of a text box control or of a number field.
TextEditState *text_box_of(ControlRecord *control) {
  // The result points into the control or its attached part, so it is borrowed and must not be
  // freed. Null means there is no text box, which the callers turn into ITEMERR_WRONG_TYPE.
  if (control->type == CONTROL_TEXT_BOX) return &control->text;
  if (control->type == CONTROL_EMBEDDED_TEXT && control->part != nullptr &&
      control->part->type == CONTROL_TEXT_BOX) {
    return &control->part->text;
  }
  return nullptr;
}

// 144: the whole text in texts of 255 characters (the last one shorter).
void val_text_to_chunks(ValueRecord *v, const char *text, int32_t length) {
  // Rounds up: 600 characters give 854 / 255 = 3 texts, of 255, 255 and 90 characters. An empty
  // text gives 0.
  const int chunks = (length + PSTR_MAX_LEN - 1) / PSTR_MAX_LEN;
  if (!sysfn_make_array(v, chunks, 0)) return;
  for (int i = 0; i < chunks; i++) {
    // One byte more than the longest text, because the length is stored in front of the
    // characters.
    LenString chunk[PSTR_MAX_LEN + 1];
    const int32_t n = std::min<int32_t>(PSTR_MAX_LEN, length - i * PSTR_MAX_LEN);
    chunk[0] = static_cast<uint8_t>(n);
    std::memcpy(chunk + 1, text + i * PSTR_MAX_LEN, static_cast<size_t>(n));
    if (!sysfn_array_text(v, i, 0, chunk)) return;
  }
}

// 144: the whole text of a text box in texts of 255 characters.
void text_box_text(ValueRecord *v, ControlRecord *control) {
  const TextEditState *t = text_box_of(control);
  if (t == nullptr) return sysfn_set_error(v, ITEMERR_WRONG_TYPE);
  // In a masked box text holds just the mask characters and the real ones are in masked_text, as
  // read_text in textbox_variant.cpp sets them up. Both have the same length, so t->length serves
  // either.
  const char *text = (t->flags & TEXTF_MASKED) != 0 ? t->masked_text : t->text;
  val_text_to_chunks(v, text != nullptr ? text : "", text != nullptr ? t->length : 0);
}

// 127: a property of a text box; a negative one is the text engine's
// property of that number.
void text_box_property(ValueRecord *v, ControlRecord *control, int property) {
  const TextEditState *t = text_box_of(control);
  if (t == nullptr) return sysfn_set_error(v, ITEMERR_WRONG_TYPE);
  // A text of length 1 holding the mask character; property 10 uses it only when there is such a
  // character.
  const LenString mask[2] = {1, t->mask_char};
  if (property < 0) {
    // The slot is released first because text_value fills it directly: property -5 asks the engine
    // for its property 5.
    vm_release_value(v);
    text_value(t, v, -property);
    return;
  }
  switch (property) {
    case 1:
      return sysfn_set_number(v, t->sel_start);
    case 2:
      return sysfn_set_number(v, t->sel_end);
    case 3:
      return sysfn_set_number(v, t->h_scroll);
    case 4:
      return sysfn_set_number(v, t->top_line);
    case 5:
      return sysfn_set_number(v, t->max_length);
    case 6:
      return sysfn_set_number(v, (t->flags & TEXTF_NO_WRAP) != 0);
    case 7:
      return sysfn_set_number(v, (t->flags & TEXTF_SCROLLBAR) != 0);
    case 8:
      return sysfn_set_number(v, (t->flags & TEXTF_MASKED) != 0);
    case 9:
      return sysfn_set_number(v, (t->flags & TEXTF_LIVE_VALUES) != 0);
    case 10:
      return sysfn_set_text(v, t->mask_char != 0 ? mask : nullptr);
    default:
      return sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  }
}

// Runs the functions that address one item, in a fixed order: read the arguments, find the item,
// turn the first slot into the result, then fill it in. Finding must come before start_result,
// which drops the arguments; afterwards only the copies in c, item and list_index are used.
ValueRecord *with_address(ValueRecord *top, const uint8_t **cursor, int opcode) {
  const int id = id_of(opcode);
  const int trailing = id == FN_LEVEL_ITEMS || id == FN_LIST_ITEM_PROPERTY  ? 2
                       : id == FN_LIST_ITEM_VALUE || id == FN_TEXT_BOX_TEXT ? 0
                                                                            : 1;
  Call c;
  // Function 74 reads leniently, so a property number that cannot be fetched becomes 0 instead of
  // an error.
  if (read_call(top, cursor, trailing, &c, id == FN_STYLE_PROPERTY) == nullptr) return nullptr;
  // 55 names its item in the value before the property.
  int list_index = 0;
  WindowItem item{};
  if (c.error == 0) {
    switch (id) {
      case FN_LIST_ITEM_PROPERTY: {
        // The first value after the address, naming the list item by text or by number. read_call
        // leaves a text in place with its number at 0, which is why the text is tried first.
        ValueRecord *item_value = c.first + c.key_count;
        c.error = win_control_from_args(c.keys, c.key_count, &item);
        if (c.error == 0) {
          const LenString *text = val_text(item_value);
          c.error = text != nullptr ? ctl_item_by_name(item.control, text, &list_index)
                                    : ctl_item_by_number(item.control, c.numbers[0], &list_index);
        }
        break;
      }
      case FN_LIST_ITEM_VALUE:
        c.error = ctl_item_from_args(c.keys, c.key_count, &item, &list_index);
        break;
      case FN_PICTURE_PROPERTY:
      case FN_ITEM_PROPERTY:
      case FN_ITEM_POSITION:
        // Function 58 accepts pictures only; functions 69 and 71 take any item.
        c.error = win_item_from_args(c.keys, c.key_count,
                                     id == FN_PICTURE_PROPERTY ? WANT_PICTURE : WANT_ANY, &item);
        break;
      default:
        c.error = win_control_from_args(c.keys, c.key_count, &item);
    }
  }
  ValueRecord *v = start_result(&c);
  if (c.error != 0) return v;
  // The property is the last trailing number: numbers[1] for two, numbers[0] for one. Functions
  // with none get 0 and do not use it.
  const int16_t last = c.numbers[trailing > 0 ? trailing - 1 : 0];
  switch (id) {
    case FN_LEVEL_ITEMS:
      level_items(v, item, c.numbers[0], c.numbers[1]);
      break;
    case FN_LIST_ITEM_PROPERTY:
      list_item_property(v, item.control, list_index, last);
      break;
    case FN_LIST_ITEM_VALUE:
      list_item_value(v, item.control, list_index);
      break;
    case FN_PICTURE_PROPERTY:
    case FN_ITEM_PROPERTY:
      item_property(v, item, last, id == FN_PICTURE_PROPERTY);
      break;
    case FN_ITEM_POSITION:
      item_position(v, item, last);
      break;
    case FN_TEXT_BOX_PROPERTY:
      text_box_property(v, item.control, last);
      break;
    case FN_TEXT_BOX_TEXT:
      text_box_text(v, item.control);
      break;
    case FN_STYLE_PROPERTY:
      control_style_property(v, item.control, last);
      break;
    default:
      // Of the functions the table sends here, just FN_CONTROL_PROPERTY reaches this case.
      control_property(v, item, last);
  }
  return v;
}

// 70, 111: the window's items (the members of a group with an address).
bool listed(const DrawObject *o, bool names_only) {
  // A deleted object stays in its list with a bit set in its type, so it must be passed over
  // before the type is compared with anything.
  if ((o->type & OBJECT_DELETED) != 0) return false;
  if (!names_only) return true;
  const ControlRecord *c =
      o->type == OBJECT_CONTROL_HOST ? static_cast<const ControlRecord *>(o->data) : nullptr;
  return win_object_name(o)[0] > 0 || (c != nullptr && c->label != nullptr && c->label[0] > 0);
}

// One row of function 70, its fields in column order; function 111 stores the name alone. The
// texts are borrowed from the object or control and are not freed here.
struct ItemRow {
  const LenString *name;
  int32_t id;
  int type;
  const LenString *own_name;
};

// Name and type follow the same rules as properties 0 and 3 in item_property, so the table and the
// single properties agree for worksheet objects.
ItemRow object_row(const DrawObject *o) {
  const ControlRecord *c =
      o->type == OBJECT_CONTROL_HOST ? static_cast<const ControlRecord *>(o->data) : nullptr;
  const bool label = c != nullptr && c->label != nullptr && c->label[0] > 0;
  return {label ? c->label : win_object_name(o), o->id,
          c != nullptr && c->type == CONTROL_TEXT_BOX ? 3 : o->type,
          c != nullptr ? c->title : nullptr};
}

// A group's members are listed last first.
template <class F>
void each_member_last_first(const DrawObject *o, bool names_only, F &f) {
  if (o == nullptr) return;
  // Goes to the end of the chain first and reports on the way back, so members A, B, C come out as
  // C, B, A. The call depth grows with the number of members.
  each_member_last_first(o->next, names_only, f);
  if (listed(o, names_only)) f(object_row(o));
}

// Calls f(row) for every listed item of the window (or group).
template <class F>
int each_item(WindowRecord *window, const DrawObject *group, bool names_only, F f) {
  // A group takes the place of the window. Its data field is the first member; a group among the
  // members counts as one row and is not opened.
  if (group != nullptr) {
    each_member_last_first(static_cast<const DrawObject *>(group->data), names_only, f);
    return 0;
  }
  if (win_kind(window) == WINDOW_KIND_WORKSHEET) {
    WorksheetDocument *d = window->document;
    // A window without a document lists nothing and is no error.
    for (int p = 0; d != nullptr && p < doc_sheet_count(d); p++) {
      for (const DrawObject *o = d->sheets[p].objects; o != nullptr; o = o->next) {
        if (listed(o, names_only)) f(object_row(o));
      }
    }
    return 0;
  }
  const int kind = win_kind(window);
  if (kind != WINDOW_KIND_MODAL_DIALOG && kind != WINDOW_KIND_MODELESS_DIALOG &&
      kind != WINDOW_KIND_DOC_DIALOG_ALT && kind != WINDOW_KIND_PALETTE) {
    // Other kinds of window hold no listable items. The error comes before any call of f, so
    // item_list sees it in its counting walk.
    return ITEMERR_NO_ITEMS;
  }
  for (const ControlNode *n = window->controls.first; n != nullptr; n = n->next) {
    const ControlRecord *c = n->control;
    if (!names_only || (c->label != nullptr && c->label[0] > 0)) {
      f(ItemRow{c->label, n->number, 2, c->title});
    }
  }
  return 0;
}

ValueRecord *item_list(ValueRecord *top, const uint8_t **cursor, int opcode) {
  Call c;
  if (read_call(top, cursor, 0, &c) == nullptr) return nullptr;
  WindowRecord *window = find_window(WIN_SELECT_COMMAND_TARGET);
  WindowItem group{};
  if (c.error == 0 && window == nullptr) c.error = ITEMERR_NO_WINDOW;
  // The window was tested just above because win_kind is given it here. An address is accepted
  // only for a worksheet window and must name a group.
  if (c.error == 0 && c.key_count > 0) {
    c.error = win_kind(window) != WINDOW_KIND_WORKSHEET
                  ? int{SYSERR_OUT_OF_RANGE}
                  : win_item_from_args(c.keys, c.key_count, WANT_GROUP, &group);
  }
  ValueRecord *v = start_result(&c);
  if (c.error != 0) return v;
  const bool names_only = id_of(opcode) == FN_ITEM_NAMES;
  int rows = 0;
  // The first walk only counts, and the second fills the array made from that count. Both use the
  // same window, group and filter, so the rows match.
  int error = each_item(window, group.object, names_only, [&rows](const ItemRow &) { rows++; });
  if (error != 0) {
    sysfn_set_error(v, error);
    return v;
  }
  if (!sysfn_make_array(v, rows, names_only ? 0 : 4)) return v;
  int row = 0;
  bool stored = true;
  each_item(window, group.object, names_only, [&](const ItemRow &r) {
    // each_item cannot be stopped from inside, so once a store has failed the remaining rows are
    // skipped here.
    if (!stored) return;
    stored = sysfn_array_text(v, row, 0, r.name);
    if (stored && !names_only) {
      stored = sysfn_array_number(v, row, 1, r.id) && sysfn_array_number(v, row, 2, r.type) &&
               sysfn_array_text(v, row, 3, r.own_name);
    }
    row++;
  });
  return v;
}

// 150, 188: the names of the controls linked to a cell (150) or a range
// (188) that lies in or overlaps the range.
const LenString *linked_name(const DrawObject *o, const ControlRecord *c) {
  // The first non-empty of title, label and object name. A push button's label is passed over.
  // Null tells linked_controls to list the object's id instead.
  if (c->title != nullptr && c->title[0] > 0) return c->title;
  if (c->type != CONTROL_PUSH_BUTTON && c->label != nullptr && c->label[0] > 0) return c->label;
  const LenString *name = win_object_name(o);
  return name[0] > 0 ? name : nullptr;
}

bool linked_in(const ControlRecord *c, const RangeRef &r, WorksheetDocument *d, bool cells) {
  const bool cell = (c->link_flags & CONTROL_LINK_CELL) != 0;
  const bool range = (c->link_flags & CONTROL_LINK_ITEMS_RANGE) != 0;
  // A negative row means there is no link. Function 150 needs the cell link bit and function 188
  // the items range bit.
  if (c->linked_row < 0 || (cells ? !cell : !range)) return false;
  // Sheets are compared by their position in the document, so a reference over several sheets
  // takes in those lying between its first and last. All bounds are inclusive.
  const int position = sheet_position(d, c->linked_sheet);
  return position >= sheet_position(d, r.first_sheet) &&
         position <= sheet_position(d, r.last_sheet) && c->linked_row >= r.first_row &&
         c->linked_row <= r.last_row && c->linked_column >= r.first_column &&
         c->linked_column <= r.last_column;
}

// Takes one reference argument and writes the result over it at the top of the stack. There is no
// count byte to read, hence the unused cursor.
ValueRecord *linked_controls(ValueRecord *top, const uint8_t **, int opcode) {
  RangeRef r;
  if (!sysfn_reference_argument(&top, &r, false)) return top;
  WorksheetDocument *d = r.document;
  if (d == nullptr) {
    sysfn_set_error(top, SYSERR_NO_DOCUMENT);
    return top;
  }
  const bool cells = id_of(opcode) == FN_CELL_CONTROLS;
  // The first pass counts the matches and the second stores them. count lives across both passes,
  // while row starts again at 0 in each.
  for (int pass = 0, count = 0; pass < 2; pass++) {
    int row = 0;
    for (int p = 0; p < doc_sheet_count(d); p++) {
      for (const DrawObject *o = d->sheets[p].objects; o != nullptr; o = o->next) {
        if (o->type != OBJECT_CONTROL_HOST || o->data == nullptr) continue;
        const ControlRecord *c = static_cast<const ControlRecord *>(o->data);
        if (!linked_in(c, r, d, cells)) continue;
        if (pass == 0) {
          count++;
          continue;
        }
        const LenString *name = linked_name(o, c);
        // Texts and numbers may be mixed in one result, since a control without any name is listed
        // by its object id.
        const bool stored = name != nullptr ? sysfn_array_text(top, row, 0, name)
                                            : sysfn_array_number(top, row, 0, o->id);
        if (!stored) return top;
        row++;
      }
    }
    if (pass == 0) {
      // With no match the result is the number 0 rather than an array.
      if (count == 0) {
        sysfn_set_number(top, 0);
        return top;
      }
      if (!sysfn_make_array(top, count, 0)) return top;
    }
  }
  return top;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

// Several numbers share a handler, which tells them apart by the opcode it is passed. A new number
// for with_address also needs its count of trailing numbers and its case there, or it is treated
// as a control property.
const FunctionEntry rows[] = {
    {row(FN_LEVEL_ITEMS), with_address},       {row(FN_LIST_ITEM_PROPERTY), with_address},
    {row(FN_PICTURE_PROPERTY), with_address},  {row(FN_ITEM_PROPERTY), with_address},
    {row(FN_ITEM_TABLE), item_list},           {row(FN_CONTROL_PROPERTY), with_address},
    {row(FN_LIST_ITEM_VALUE), with_address},   {row(FN_STYLE_PROPERTY), with_address},
    {row(FN_ITEM_NAMES), item_list},           {row(FN_ITEM_POSITION), with_address},
    {row(FN_TEXT_BOX_PROPERTY), with_address}, {row(FN_TEXT_BOX_TEXT), with_address},
    {row(FN_CELL_CONTROLS), linked_controls},  {row(FN_RANGE_CONTROLS), linked_controls},
};

}  // namespace

const FunctionList window_item_function_list = {rows, std::size(rows)};
