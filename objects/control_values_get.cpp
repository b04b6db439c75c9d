// Reading a control's value: its number and text forms, by type, for the
// whole control (n = -1), one item (n >= 0) or a list box's top item
// (n = -2), and the two forms a sheet control writes to its cell.
#include <cstring>

#include "data/messages.h"
#include "foundation/numtext.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_value.h"
#include "objects/listbox.h"
#include "sheet/core_names.h"

namespace {

// Item flags that count as "on" in a list box: selected or range-marked.
constexpr uint16_t LIST_ON = ROW_SELECTED | ROW_RANGE_MARK;

// The per-type fields the value model reads.
enum { SIZE_SELECTED = 0, SIZE_COUNT = 2, SIZE_CUSTOM = 3 };
enum { POPUP_SELECTED = 2, PALETTE_SELECTED = 1 };

void set_number(ValueRecord *out, double x) {
  val_clear(out);
  out->number = x;
}

// Types for which control_item_count gives null count as having no items, so loops over the items
// do nothing for them.
int count_of(ControlRecord *c) {
  const int16_t *n = control_item_count(c);
  return n != nullptr ? *n : 0;
}

// Any index outside the items, including the -1 of "none chosen", gives null. text_form relies on
// this, as copy_text then leaves the text empty.
const LenString *item_text(ControlRecord *c, int i) {
  return i >= 0 && i < count_of(c) ? c->items[i].text : nullptr;
}

// The 1-based number of the first item with any of `mask`, 0 when none.
int first_on(ControlRecord *c, uint16_t mask) {
  for (int i = 0; i < count_of(c); i++)
    if ((c->items[i].flags & mask) != 0) return i + 1;
  return 0;
}

bool list_multiple(const ControlRecord *c) {
  return (c->tail[LISTBOX_FLAGS] & LISTBOX_MULTIPLE) != 0;
}

// An index equal to the number of widths stands for the custom entry: with three widths, 0 to 2
// read the table and 3 reads the custom slot. Without a table the count is 0, so index 0 is
// already the custom entry. Any other index gives -1.
double size_picker_number(ControlRecord *c) {
  const int chosen = c->tail[SIZE_SELECTED];
  const int count = c->widths != nullptr ? c->tail[SIZE_COUNT] : 0;
  if (chosen >= 0 && chosen < count) return c->widths[chosen].width;
  if (chosen == count) return c->tail[SIZE_CUSTOM];
  return -1;
}

// The chosen index of the types that keep one, else -1.
int chosen_index(ControlRecord *c) {
  switch (c->type) {
    case CONTROL_RADIO_GROUP:
      return c->tail[0];
    case CONTROL_POPUP_BUTTON:
      return c->tail[POPUP_SELECTED];
    case CONTROL_TEXT_FIELD:
      return c->tail[PALETTE_SELECTED];
    case CONTROL_COLOUR_PICKER:
    case CONTROL_STYLE_PICKER:
    case CONTROL_ITEM_PICKER:
      return c->tail[0];
    default:
      return -1;
  }
}

double whole_number(ControlRecord *c, int n) {
  switch (c->type) {
    case CONTROL_PUSH_BUTTON:
      return c->active_state;
    case CONTROL_RADIO_GROUP:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_TEXT_FIELD:
      // The stored index is 0-based and the result 1-based: index 2 gives 3, and -1 for no choice
      // gives 0. A control without items gives 0 whatever index it still holds.
      return count_of(c) > 0 ? chosen_index(c) + 1 : 0;
    case CONTROL_CHECK_GROUP:
      return first_on(c, ITEM_ON);
    case CONTROL_SCROLL_BAR:
    case CONTROL_VALUE_SLIDER:
    case CONTROL_EMBEDDED_TEXT:
      return c->reals[0];
    case CONTROL_LIST_BOX:
      // The top item is reported whether or not it is selected; otherwise the first item that is
      // on counts, or 0 when none is.
      return n == -2 ? c->tail[LISTBOX_TOP] + 1 : first_on(c, LIST_ON);
    case CONTROL_CHOICE_PICKER:
      // The mask drops the high byte, so scripts and cells see only the 24-bit RGB value.
      return choice_colour(c) & 0xFFFFFFu;
    case CONTROL_COLOUR_PICKER:
    case CONTROL_STYLE_PICKER:
      return c->tail[0];
    case CONTROL_ITEM_PICKER:
      return size_picker_number(c);
    default:
      return 0;
  }
}

// The caller must have checked n with ctl_check_item_index, since the item array is indexed here
// without a test. Check groups and list boxes give the item's raw state bits, the single-choice
// types 1 or 0.
double item_number(ControlRecord *c, int n) {
  switch (c->type) {
    case CONTROL_CHECK_GROUP:
      return c->items[n].flags & (ITEM_ON | ITEM_MIXED);
    case CONTROL_LIST_BOX:
      return c->items[n].flags & LIST_ON;
    case CONTROL_RADIO_GROUP:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_TEXT_FIELD:
    case CONTROL_COLOUR_PICKER:
    case CONTROL_STYLE_PICKER:
    case CONTROL_ITEM_PICKER:
      return chosen_index(c) == n ? 1 : 0;
    default:
      return 0;
  }
}

// A text box's number or text query: code n + 1 (n = -1 the length or
// the text from its start).
int text_query_number(const ControlRecord *box, int n, ValueRecord *out) {
  val_clear(out);
  // A failed query passes on the error code left in the record; a failure that leaves no error
  // value there still counts as 0.
  return text_value(&box->text, out, n + 1) ? 0 : out->tag == VAL_ERROR ? out->error : 0;
}

int text_query_text(const ControlRecord *box, int n, LenString *text) {
  return text_get_substring(&box->text, text, n + 1) ? 0 : ERR_BAD_ITEM_CODE;
}

// The colour choice's standard colour name for the chosen colour.
void choice_name(ControlRecord *c, int n, LenString *text) {
  // With n below 0 the first standard colour equal to the chosen one gives its name. A standard
  // cell n answers only when its own colour is the chosen one, while the other-colour cell gives
  // its name whatever the colour. When nothing fits, the text stays empty.
  const uint32_t rgb = choice_colour(c) & 0xFFFFFFu;
  for (int i = 0; i < CHOICE_CELL_COUNT; i++) {
    const LenString *name = core_colour_names[i];
    if (name == nullptr) continue;
    const bool matches = i != CHOICE_OTHER_CELL && (choice_picker_palette[i] & 0xFFFFFFu) == rgb;
    if ((n == CHOICE_OTHER_CELL && i == n) || (matches && (n < 0 || n == i))) {
      pstr_copy_n(text, name, PSTR_MAX_LEN);
      return;
    }
  }
}

void copy_text(LenString *text, const LenString *from) {
  if (from != nullptr) pstr_copy_n(text, from, PSTR_MAX_LEN);
}

// The text form by type into `text` (empty to start); an error code.
int text_form(ControlRecord *c, int n, LenString *text) {
  switch (c->type) {
    case CONTROL_PUSH_BUTTON:
      copy_text(text, c->label);
      return 0;
    case CONTROL_TEXT_BOX:
      return text_query_text(c, n, text);
    case CONTROL_RADIO_GROUP:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_TEXT_FIELD: {
      const int chosen = chosen_index(c);
      const bool whole = n == -1 || (n == -2 && c->type == CONTROL_POPUP_BUTTON);
      // Asking for an item other than the chosen one succeeds with an empty text, so a script can
      // tell by the text whether that item is chosen.
      if (whole || n == chosen) copy_text(text, item_text(c, chosen));
      return 0;
    }
    case CONTROL_CHECK_GROUP:
      // first_on is 1-based with 0 for none, so taking off 1 gives an index, or -1, which the next
      // test skips.
      if (n < 0) n = first_on(c, ITEM_ON) - 1;
      if (n >= 0 && (c->items[n].flags & ITEM_ON) != 0) copy_text(text, item_text(c, n));
      return 0;
    case CONTROL_VALUE_SLIDER:
      format_number(&c->reals[0], text, static_cast<uint16_t>(c->tail[2]), nullptr);
      return 0;
    case CONTROL_EMBEDDED_TEXT: {
      if (n == -1) {
        format_number(&c->reals[0], text, static_cast<uint16_t>(c->tail[0]), nullptr);
        return 0;
      }
      const ControlRecord *box = numfield_text_box(c);
      // Both negative codes become query 0 here, because text_query_text adds 1: -2 is passed as
      // -1, and item 4 becomes query 5.
      return box != nullptr ? text_query_text(box, n == -2 ? -1 : n, text) : 0;
    }
    case CONTROL_LIST_BOX:
      // The top item is read even when it is off. An item asked for by number that is off turns
      // into -1, for which item_text gives null and the text stays empty.
      if (n == -2)
        n = c->tail[LISTBOX_TOP];
      else if (n == -1)
        n = first_on(c, LIST_ON) - 1;
      else if ((c->items[n].flags & LIST_ON) == 0)
        n = -1;
      copy_text(text, item_text(c, n));
      return 0;
    case CONTROL_CHOICE_PICKER:
      choice_name(c, n, text);
      return 0;
    case CONTROL_STATIC_TEXT:
      copy_text(text, c->static_text);
      return 0;
    default:
      return 0;
  }
}

// The types whose value is their text form.
bool text_valued(int type) {
  switch (type) {
    case CONTROL_TEXT_BOX:
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
    case CONTROL_LIST_BOX:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_STATIC_TEXT:
    case CONTROL_TEXT_FIELD:
      return true;
    default:
      return false;
  }
}

// Bits of the items that are on (and of a check group's items in their
// second state) as low word + high word x 2^32.
double item_bits(ControlRecord *c) {
  // Each item is worth 2 to the power of its index. A list box with items 0 and 33 on gives low 1
  // and high 2, so 1 + 2 x 4294967296 = 8589934593. Items past the limit are left out.
  const bool list = c->type == CONTROL_LIST_BOX;
  const int limit = list ? 50 : 32;
  const int count = count_of(c) < limit ? count_of(c) : limit;
  uint32_t low = 0, high = 0;
  for (int i = 0; i < count; i++) {
    const uint16_t flags = c->items[i].flags;
    if ((flags & LIST_ON) != 0) {
      if (i < 32)
        low |= 1u << i;
      else
        high |= 1u << (i - 32);
    }
    // The second state goes to the high word, so item 2 in that state adds 2^34. Stopping at 18
    // items keeps the whole number below 2^50, which ctl_set_state_from_number accepts and a
    // double holds exactly.
    if (!list && (flags & ITEM_MIXED) != 0 && i < 18) high |= 1u << i;
  }
  return low + static_cast<double>(high) * 4294967296.0;
}

}  // namespace

int ctl_check_item_index(ControlRecord *control, int n) {
  int limit = -1;
  switch (control->type) {
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
    case CONTROL_TEXT_FIELD:
      limit = count_of(control);
      break;
    case CONTROL_LIST_BOX:
    case CONTROL_POPUP_BUTTON:
      // Only these two types know the top-item code, so it must be let through before the general
      // test below refuses everything under -1.
      if (n == -2) return 0;
      limit = count_of(control);
      break;
    case CONTROL_COLOUR_PICKER:
      limit = 38;
      break;
    case CONTROL_ITEM_PICKER:
      // The custom entry adds one item when the control has the variant flag: four widths then
      // allow items 0 to 4.
      limit = (control->widths != nullptr ? control->tail[SIZE_COUNT] : 0) +
              ((control->flags & CONTROL_VARIANT) != 0 ? 1 : 0);
      break;
    case CONTROL_STYLE_PICKER:
      limit = 15;
      break;
    default:
      // The remaining types have no item limit here; any n passes and the readers deal with it by
      // type.
      return 0;
  }
  if (n < -1) return ERR_BAD_ITEM_CODE;
  // The limit is exclusive. With no items, -1 still passes, but item 0 is already too large.
  return n >= limit ? ERR_ITEM_TOO_LARGE : 0;
}

int ctl_get_number(ControlRecord *control, int n, ValueRecord *out) {
  set_number(out, 0);
  // This must come before item_number, which indexes the items with n unchecked.
  if (int error = ctl_check_item_index(control, n)) return val_set_error(out, error);
  if (control->type == CONTROL_TEXT_BOX) return text_query_number(control, n, out);
  // As a whole a number field gives its stored number; any other n is a query to the text box
  // inside it.
  if (control->type == CONTROL_EMBEDDED_TEXT && n != -1) {
    const ControlRecord *box = numfield_text_box(control);
    return box != nullptr ? text_query_number(box, n == -2 ? -1 : n, out) : 0;
  }
  set_number(out, n < 0 ? whole_number(control, n) : item_number(control, n));
  return 0;
}

int ctl_get_text(ControlRecord *control, int n, ValueRecord *out) {
  set_number(out, 0);
  if (int error = ctl_check_item_index(control, n)) return val_set_error(out, error);
  // Starts as an empty counted string, because text_form leaves it untouched when nothing is
  // chosen or on.
  LenString text[PSTR_MAX_LEN + 2] = {0};
  if (int error = text_form(control, n, text)) return val_set_error(out, error);
  return val_set_text_copy(out, text) ? 0 : out->error;
}

void ctl_get_value(ControlRecord *control, int n, ValueRecord *out) {
  if (control->type == CONTROL_PLAIN_ITEM) return;
  // A push button has both forms, its label and its active state; read this way it gives the
  // label.
  if (text_valued(control->type) || control->type == CONTROL_PUSH_BUTTON)
    ctl_get_text(control, n, out);
  else
    ctl_get_number(control, n, out);
}

void ctl_get_cell_value(ControlRecord *control, double *number, LenString *text) {
  const int type = control->type;
  const bool list = type == CONTROL_LIST_BOX;
  text[0] = 0;
  *number = 0;
  ValueRecord v{};
  // Number fields and choice pickers fill both outputs, the text here and the number below. A
  // multiple-selection list box has no single text, so its text stays empty.
  const bool text_form_kind = type == CONTROL_PUSH_BUTTON || type == CONTROL_TEXT_BOX ||
                              type == CONTROL_RADIO_GROUP || type == CONTROL_EMBEDDED_TEXT ||
                              type == CONTROL_CHOICE_PICKER || type == CONTROL_POPUP_BUTTON ||
                              type == CONTROL_STATIC_TEXT || type == CONTROL_TEXT_FIELD ||
                              (list && !list_multiple(control));
  if (text_form_kind && ctl_get_text(control, -1, &v) == 0) {
    if (const LenString *t = val_text(&v)) pstr_copy_n(text, t, PSTR_MAX_LEN);
  }
  // Releases the text copy before the record is used again for the number; the early return for
  // bit-encoded controls also depends on it.
  val_clear(&v);
  if (type == CONTROL_CHECK_GROUP || (list && list_multiple(control))) {
    *number = item_bits(control);
    return;
  }
  switch (type) {
    // These types leave the number at 0.
    case CONTROL_PUSH_BUTTON:
    case CONTROL_TEXT_BOX:
    case CONTROL_CHECK_GROUP:
    case CONTROL_PLAIN_ITEM:
    case CONTROL_STATIC_TEXT:
      return;
    default:
      if (type > CONTROL_TEXT_FIELD) return;
      // The tag is tested as well as the return code, so the number field is read only from a
      // record that holds a number.
      if (ctl_get_number(control, -1, &v) == 0 && v.tag == VAL_NUMBER) *number = v.number;
      val_clear(&v);
  }
}
