// Setting a control's value from a script or cell value, by type, and
// from a linked cell's number (check-box groups and multiple-selection
// list boxes take it as bits).
#include <climits>
#include <cmath>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/numtext.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_value.h"
#include "objects/listbox.h"
#include "objects/scrollbar.h"
#include "sheet/core_names.h"

namespace {

// Error 12 as controls use it: a choice out of range.
constexpr int ERR_CHOICE_OUT_OF_RANGE = ERR_WRONG_ARGUMENT_KIND;
constexpr uint16_t LIST_ON = ROW_SELECTED | ROW_RANGE_MARK;
// With this control flag an empty input means "choose nothing" instead of being looked up among
// the items.
constexpr uint16_t MAY_BE_EMPTY = 0x0080;
constexpr double TWO_TO_32 = 4294967296.0;
// A double holds whole numbers of this size exactly, so splitting one into words loses no bits.
constexpr double TWO_TO_50 = 1125899906842624.0;
enum { SIZE_SELECTED = 0, SIZE_COUNT = 2, SIZE_CUSTOM = 3 };
enum { POPUP_SELECTED = 2, PALETTE_SELECTED = 1, CHOICE_ENTRY = 0 };

// The three forms of an input value.
struct Input {
  bool is_number;
  // Stays 0, like i, for text, empty and null inputs.
  double x;
  int i;  // x truncated toward zero, saturating
  LenString text[PSTR_MAX_LEN + 2];
};

// Truncates toward zero; values past the int range saturate, NaN is 0.
int saturate(double x) {
  // NaN is the only value unequal to itself. The range tests come before the cast because
  // converting a double that does not fit an int is undefined. 3.9 gives 3 and -3.9 gives -3.
  if (!(x == x)) return 0;
  if (x >= INT_MAX) return INT_MAX;
  if (x <= INT_MIN) return INT_MIN;
  return static_cast<int>(x);
}

// Step 1: 0 or the input's own error code.
int read_input(const ValueRecord *value, Input *in) {
  *in = Input{};
  switch (value->tag) {
    case VAL_NUMBER:
      in->is_number = true;
      in->x = value->number;
      in->i = saturate(value->number);
      // A number also gets a text so that it can be matched against item texts; with flags set the
      // text stays empty.
      if (value->flags == 0) real_to_pstr(in->text, in->x);
      return 0;
    case VAL_ERROR:
      // An error value given as input is handed back as the result, before the control is touched.
      return value->error;
    case VAL_EMPTY:
    case VAL_NULL:
      // Empty and null values act as an empty text.
      return 0;
    default:
      break;
  }
  const LenString *text = val_text(value);
  if (text == nullptr) return ERR_WRONG_ARGUMENT_KIND;
  pstr_copy_n(in->text, text, PSTR_MAX_LEN);
  return 0;
}

int count_of(ControlRecord *c) {
  const int16_t *n = control_item_count(c);
  return n != nullptr ? *n : 0;
}

bool may_be_empty(const ControlRecord *c) { return (c->flags & MAY_BE_EMPTY) != 0; }

// Which item a radio group, popup button or picture palette is set to; an
// index past the items when none.
int chosen_item(ControlRecord *c, const Input &in) {
  // Numbers from 1 up are item numbers: 3 gives index 2, and 2.7 is cut to 2 and gives index 1.
  // Smaller numbers are looked up by value instead, so 0.5 can find an item reading "0.5".
  if (in.is_number && in.x >= 1) return in.i - 1;
  // The -1 passes the callers' "past the items" test and is stored as no choice.
  if (in.text[0] == 0 && may_be_empty(c)) return -1;
  return ctl_find_item_by_value(count_of(c), c->items, in.is_number ? &in.x : nullptr, in.text);
}

// Carries one ctl_set_value call through the per-type setters. They count changes in it and hand
// over the redraw hook through it; the input is only referred to and must outlive it.
struct Setter {
  ControlRecord *c;
  int n;
  const Input &in;
  int changed;
  ControlDrawHook notifier;  // null once a per-type call redrew

  // Gives the hook away once and clears it, so a setter whose helper receives the hook keeps
  // ctl_set_value from calling it a second time.
  ControlDrawHook consume() {
    ControlDrawHook hook = notifier;
    notifier = nullptr;
    return hook;
  }
};

int set_label_text(LenString **field, const Input &in, Setter *s, bool keep_empty) {
  // A push button keeps its label when given an empty text, while a static text, which passes
  // false, is emptied.
  if (keep_empty && in.text[0] == 0) return 0;
  if (*field != nullptr && pstr_compare(*field, in.text) == 0) return 0;
  // A failed assignment returns before the change is counted.
  if (!pstr_assign(field, in.text)) return ERR_OUT_OF_MEMORY;
  s->changed++;
  return 0;
}

int set_text_box(Setter *s) {
  TextEditState *text = &s->c->text;
  const Input &in = s->in;
  // The comparison is byte by byte, so a change of case alone counts as a change. The first byte
  // of the input is its length; a longer text in the box differs at once and the characters are
  // not compared.
  if (text->length == in.text[0] &&
      std::memcmp(text_real_chars(text), in.text + 1, in.text[0]) == 0)
    return 0;
  text_set_text(text, reinterpret_cast<const char *>(in.text + 1), in.text[0], s->consume());
  s->changed++;
  return 0;
}

int set_radio(Setter *s) {
  ControlRecord *c = s->c;
  const int item = chosen_item(c, s->in);
  if (item >= count_of(c)) return ERR_NO_ITEM_WITH_TEXT;
  // Choosing the current item again neither redraws nor counts.
  if (item == c->tail[0]) return 0;
  radio_select(c, item, s->consume());
  s->changed++;
  return 0;
}

// Popup buttons and picture palettes store the chosen index directly.
int set_chosen_slot(Setter *s, int16_t *slot) {
  const int item = chosen_item(s->c, s->in);
  if (item >= count_of(s->c)) return ERR_NO_ITEM_WITH_TEXT;
  if (item == *slot) return 0;
  // The palette is told of the new index while the slot still holds the old one. The hook is not
  // used up here, so ctl_set_value redraws afterwards.
  if (s->c->type == CONTROL_TEXT_FIELD) palette_set_selection(s->c, item);
  *slot = static_cast<int16_t>(item);
  s->changed++;
  return 0;
}

int set_check(Setter *s) {
  ControlRecord *c = s->c;
  const Input &in = s->in;
  const int count = count_of(c);
  int item = s->n, state = in.i;
  // A number from 0 to 2 with a valid item sets that item's state: item 1 with value 2 puts item 1
  // in state 2. Any other input names an item by text or number, which is then turned on.
  if (!(in.is_number && item >= 0 && item < count && in.i >= 0 && in.i <= 2)) {
    item = ctl_find_item_by_value(count, c->items, in.is_number ? &in.x : nullptr, in.text);
    state = 1;
  }
  if (item >= count) return in.is_number ? ERR_ITEM_TOO_LARGE : ERR_NO_ITEM_WITH_TEXT;
  const uint16_t before = c->items[item].flags;
  checkgroup_set_item_state(c, item, s->consume(), state);
  // The flags are compared because the helper's own result is not used; asking for the state the
  // item already has counts nothing when its flags stay the same.
  if (c->items[item].flags != before) s->changed++;
  return 0;
}

// reals[1] is the low end and reals[2] the high end. The high end is applied last, so it wins if
// the two are crossed.
double clamped(const ControlRecord *c, double x) {
  const double lo = c->reals[1], hi = c->reals[2];
  if (x < lo) x = lo;
  if (x > hi) x = hi;
  return x;
}

int set_real(Setter *s) {
  ControlRecord *c = s->c;
  const double x = clamped(c, s->in.x);
  const double old = c->reals[0];
  if (x == old) return 0;
  // The helper gets the distance, not the new value: going from 10 to 25 scrolls by 15. Storing x
  // afterwards leaves exactly the clamped value, whatever the scrolling left there.
  if (c->type == CONTROL_SCROLL_BAR && s->notifier != nullptr)
    scrollbar_scroll_by(c, x - old, s->consume());
  c->reals[0] = x;
  // Runs after the value is stored, because the field is given only the control and not the new
  // number.
  if (c->type == CONTROL_EMBEDDED_TEXT && s->notifier != nullptr)
    numfield_show_value(c, s->consume());
  s->changed++;
  return 0;
}

// A snapshot of the list's selection to count a change by.
uint32_t list_state(const ControlRecord *c, int item) {
  // Item flags fill the low 16 bits and the current item the high 16, so the two cannot overlap
  // and a change in either shows as a difference.
  return static_cast<uint32_t>(c->items[item].flags & LIST_ON) |
         (static_cast<uint32_t>(static_cast<uint16_t>(c->current_item)) << 16);
}

int set_list(Setter *s) {
  ControlRecord *c = s->c;
  const Input &in = s->in;
  const int count = count_of(c);
  const bool multiple = (c->tail[LISTBOX_FLAGS] & LISTBOX_MULTIPLE) != 0;
  int mode = 0, item = s->n;
  if (in.is_number) {
    // In a multiple-selection list, 1 selects and 0 deselects the item asked for.
    if (multiple && s->n >= 0 && s->n < count && (in.i == 0 || in.i == 1)) {
      mode = in.i;
    } else if (!multiple && s->n < 0 && in.i > 0) {
      // For a single-selection list as a whole the number is a 1-based item: 3 selects index 2.
      mode = 1, item = in.i - 1;
    }
  } else if (in.text[0] == 0 && may_be_empty(c)) {
    // Item 0 is read and passed on below, so an empty list has to stop here.
    if (count == 0) return ERR_NO_ITEM_WITH_TEXT;
    const uint32_t before = list_state(c, 0);
    // Taken once and kept, since a second consume would give null and the second call below would
    // lose the hook.
    ControlDrawHook hook = s->consume();
    list_select_item(c, 0, hook, 2);
    list_select_item(c, 0, hook, 0);
    if (list_state(c, 0) != before) s->changed++;
    return 0;
  } else {
    mode = 1;
    item = ctl_find_item_by_value(count, c->items, nullptr, in.text);
  }
  // Catches both a missing item number (-1) and a failed search, which gives the count.
  if (item < 0 || item >= count) return ERR_NO_ITEM_WITH_TEXT;
  // The snapshot must precede the call, and the item must be in range before its flags are read.
  const uint32_t before = list_state(c, item);
  list_select_item(c, item, s->consume(), mode);
  if (list_state(c, item) != before) s->changed++;
  return 0;
}

// The standard colour entry whose RGB matches, never the other-colour
// entry; -1 when none.
int standard_colour_of(uint32_t rgb) {
  for (int i = 0; i < CHOICE_CELL_COUNT; i++)
    if (i != CHOICE_OTHER_CELL && (choice_picker_palette[i] & 0xFFFFFFu) == rgb) return i;
  return -1;
}

int standard_colour_named(const LenString *name) {
  // The first name that matches without regard to case wins; cells without a name are skipped
  // before the comparison.
  for (int i = 0; i < CHOICE_CELL_COUNT; i++)
    if (i != CHOICE_OTHER_CELL && core_colour_names[i] != nullptr &&
        pstr_compare_nocase(core_colour_names[i], name) == 0)
      return i;
  return -1;
}

int set_choice(Setter *s) {
  ControlRecord *c = s->c;
  const Input &in = s->in;
  const uint32_t old = choice_colour(c);
  int entry = -1;
  uint32_t rgb = 0;
  // The test uses the untruncated number, so 16777215 is the highest whole value taken, while
  // negative numbers and NaN leave the entry at -1 and are refused.
  if (in.is_number && in.x >= 0 && in.x < 16777216.0) {
    rgb = static_cast<uint32_t>(in.i);
    entry = standard_colour_of(rgb);
    // A colour outside the standard set is still accepted, under the other-colour entry.
    if (entry < 0) entry = CHOICE_OTHER_CELL;
  } else if (!in.is_number && in.text[0] != 0) {
    entry = standard_colour_named(in.text);
    if (entry >= 0) rgb = choice_picker_palette[entry] & 0xFFFFFFu;
  }
  if (entry < 0) return in.is_number ? ERR_ITEM_TOO_LARGE : ERR_NO_ITEM_WITH_TEXT;
  // The high byte of the old colour is carried over, so only the RGB part can differ in the
  // comparison below.
  const uint32_t colour = (old & 0xFF000000u) | rgb;
  // Both must agree, since the same colour can be held under a different entry, and moving to
  // another entry is a change too.
  if (colour == old && entry == c->tail[CHOICE_ENTRY]) return 0;
  choice_set_colour(c, colour);
  // Stored after the colour is set, so the entry found here is the one that remains.
  c->tail[CHOICE_ENTRY] = static_cast<int16_t>(entry);
  s->changed++;
  return 0;
}

int set_index_in_range(Setter *s, int highest) {
  const int i = s->in.i;
  // An index out of range is refused, not clamped, and a text is never accepted.
  if (!s->in.is_number || i < 0 || i > highest) return ERR_CHOICE_OUT_OF_RANGE;
  if (s->c->tail[0] == i) return 0;
  s->c->tail[0] = static_cast<int16_t>(i);
  s->changed++;
  return 0;
}

int set_size(Setter *s) {
  ControlRecord *c = s->c;
  const int i = s->in.i;
  // The test is on the full number, but the search below compares the truncated one: 12.9 picks
  // the width 12. When no width matches, the entry ends equal to the count, the index
  // size_picker_number reads as custom.
  if (!s->in.is_number || s->in.x < 0) return ERR_CHOICE_OUT_OF_RANGE;
  const int count = c->widths != nullptr ? c->tail[SIZE_COUNT] : 0;
  int entry = 0;
  while (entry < count && c->widths[entry].width != i) entry++;
  if (entry == c->tail[SIZE_SELECTED]) return 0;
  c->tail[SIZE_SELECTED] = static_cast<int16_t>(entry);
  s->changed++;
  return 0;
}

int set_by_type(Setter *s) {
  ControlRecord *c = s->c;
  switch (c->type) {
    case CONTROL_PUSH_BUTTON:
      return set_label_text(&c->label, s->in, s, true);
    case CONTROL_TEXT_BOX:
      return set_text_box(s);
    case CONTROL_RADIO_GROUP:
      return set_radio(s);
    case CONTROL_CHECK_GROUP:
      return set_check(s);
    case CONTROL_SCROLL_BAR:
    case CONTROL_VALUE_SLIDER:
    case CONTROL_EMBEDDED_TEXT:
      return set_real(s);
    case CONTROL_LIST_BOX:
      return set_list(s);
    case CONTROL_CHOICE_PICKER:
      return set_choice(s);
    case CONTROL_POPUP_BUTTON:
      return set_chosen_slot(s, &c->tail[POPUP_SELECTED]);
    case CONTROL_STATIC_TEXT:
      return set_label_text(&c->static_text, s->in, s, false);
    case CONTROL_COLOUR_PICKER:
      return set_index_in_range(s, 38);
    case CONTROL_ITEM_PICKER:
      return set_size(s);
    case CONTROL_STYLE_PICKER:
      return set_index_in_range(s, 15);
    case CONTROL_TEXT_FIELD:
      return set_chosen_slot(s, &c->tail[PALETTE_SELECTED]);
    default:
      // Types without a settable value accept the input, change nothing and report no error.
      return 0;
  }
}

// Splits a bit-encoded number into its low and high words (the high one
// keeps `high_bits`); false when it is not finite or outside 0 to 2^50.
bool split_bits(double number, int high_bits, uint32_t *low, uint32_t *high) {
  // The negated form also refuses NaN, for which both comparisons are false.
  if (!(number >= 0 && number <= TWO_TO_50)) return false;
  // 8589934593 divided by 2^32 and rounded down gives 2 for the high word, and the remainder 1 is
  // the low word.
  const double h = std::floor(number / TWO_TO_32);
  *high = static_cast<uint32_t>(h) & ((1u << high_bits) - 1);
  *low = static_cast<uint32_t>(number - h * TWO_TO_32);
  return true;
}

int check_state_from_bits(ControlRecord *c, uint32_t low, uint32_t high, ControlDrawHook hook) {
  const int count = count_of(c) < 32 ? count_of(c) : 32;
  int changed = 0;
  // Both words move along with the items, so their lowest bits belong to item i on each pass.
  for (int i = 0; i < count; i++, low >>= 1, high >>= 1) {
    const uint16_t flags = c->items[i].flags;
    const bool on = (flags & ITEM_ON) != 0, second = (flags & ITEM_MIXED) != 0;
    const bool low_bit = (low & 1) != 0, high_bit = (high & 1) != 0;
    int request = -1;
    // A three-state item is left alone when a bit for its present state is set, or when it is off
    // and both bits are clear. Otherwise the low bit has precedence: both bits set on an item that
    // is off request state 1.
    if ((flags & ITEM_THREE_STATE) != 0) {
      const bool keeps =
          (on && low_bit) || (second && high_bit) || (!on && !second && !low_bit && !high_bit);
      if (!keeps) request = low_bit ? 1 : high_bit ? 2 : 0;
    } else if (on != low_bit) {
      // Items with two states ignore the high word.
      request = low_bit ? 1 : 0;
    }
    // Items already in the right state are skipped, so the helper and its hook are not run for
    // them.
    if (request < 0) continue;
    checkgroup_set_item_state(c, i, hook, request);
    changed = 1;
  }
  // Bits left over after the last item also give 1: with two items, the number 4 leaves 1 in the
  // low word although no item changed.
  return changed || low != 0 || high != 0;
}

int list_state_from_bits(ControlRecord *c, uint32_t low, uint32_t high, ControlDrawHook hook) {
  const int count = count_of(c) < 50 ? count_of(c) : 50;
  int changed = 0;
  for (int i = 0; i < count; i++) {
    const bool bit = (low & 1) != 0;
    if (bit != ((c->items[i].flags & LIST_ON) != 0)) {
      list_select_item(c, i, hook, bit ? 1 : 0);
      changed = 1;
    }
    low >>= 1;
    // After 32 shifts the low word is used up, so the high word takes its place and item 32 reads
    // the bit worth 2^32.
    if (i == 31) low = high, high = 0;
  }
  return changed || low != 0 || high != 0;
}

}  // namespace

int ctl_find_item_by_value(int count, const ControlTextItem *items, const double *number,
                           const LenString *text) {
  for (int i = 0; i < count; i++) {
    const LenString *t = items[i].text;
    // Items without text are passed over, so an empty input finds nothing here.
    if (t == nullptr || t[0] == 0) continue;
    // Text and number are both tried on an item before the next one, so the first item that fits
    // either way wins.
    if (pstr_compare_nocase(t, text) == 0) return i;
    if (number == nullptr) continue;
    char chars[PSTR_MAX_LEN + 1];
    pstr_to_c_buf(t, chars);
    const char *cursor = chars;
    double x = 0;
    text_to_real(&cursor, &x);
    // The whole text must be used up by the number: "1.50" fits 1.5, but a text with anything
    // after the number does not. The first test refuses texts where no number was read.
    if (cursor != chars && *cursor == 0 && x == *number) return i;
  }
  return count;
}

int ctl_set_value(ControlRecord *control, int n, const ValueRecord *value, int *changed,
                  ControlDrawHook notifier) {
  // Cleared first, so the early returns below report no change.
  if (changed != nullptr) *changed = 0;
  Input in;
  if (int error = read_input(value, &in)) return error;
  // Negative n skips the check and reaches the setters, most of which act on the control as a
  // whole without looking at n.
  if (n >= 0) {
    if (int error = ctl_check_item_index(control, n)) return error;
  }
  Setter s{control, n, in, 0, notifier};
  const int error = set_by_type(&s);
  // Redraws only when something changed and no setter has handed the hook on already.
  if (s.changed > 0 && s.notifier != nullptr) s.notifier(nullptr, control);
  if (changed != nullptr) *changed = s.changed;
  return error;
}

int ctl_set_state_from_number(ControlRecord *control, double number, ControlDrawHook notifier) {
  // A single-selection list box does not take bits; it goes through ctl_set_value, where the
  // number is an item number.
  const bool list =
      control->type == CONTROL_LIST_BOX && (control->tail[LISTBOX_FLAGS] & LISTBOX_MULTIPLE) != 0;
  if (control->type == CONTROL_CHECK_GROUP || list) {
    uint32_t low = 0, high = 0;
    // List boxes use the high word for items 32 to 49, check groups for the second state of their
    // first 18 items, matching what item_bits writes.
    if (!split_bits(number, list ? 32 : 18, &low, &high)) {
      report_error(ERR_CHOICE_OUT_OF_RANGE);
      return 0;
    }
    return list ? list_state_from_bits(control, low, high, notifier)
                : check_state_from_bits(control, low, high, notifier);
  }
  ValueRecord v{};
  v.number = number;
  int count = 0;
  const int error = ctl_set_value(control, -1, &v, &count, notifier);
  // A refused number gives 1 as well as a counted change, unlike the bit-encoded types above,
  // where a refusal gives 0.
  return error != 0 || count > 0;
}
