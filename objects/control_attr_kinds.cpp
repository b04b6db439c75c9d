// Each control type's own attribute sub-commands: the scroll bar's range,
// steps, value and thumb, the slider's, the pickers' choices and colours,
// the static text's, a push button's "not drawn" flag, and the text and
// number field commands handed to their own code.
#include <cstdint>

#include "data/messages.h"
#include "foundation/numtext.h"
#include "objects/control.h"
#include "objects/control_attr_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_pickers_impl.h"
#include "objects/listbox.h"
#include "objects/number_field.h"
#include "objects/scrollbar.h"
#include "objects/text_commands.h"
#include "script/args.h"
#include "sheet/color_spec.h"

namespace {

// The scroll bar's and slider's reals.
enum { VALUE = 0, MINIMUM = 1, MAXIMUM = 2, LINE_STEP = 3, PAGE_STEP = 4 };
// Index into reals where set_range stores high minus low. The slider's slot 4 has the same number
// as PAGE_STEP, but only the scroll bar commands here write a page step.
constexpr int SCROLL_RANGE = 5, SLIDER_RANGE = 4;
// Slots of a slider's 16-bit tail fields.
enum { SLIDER_DIVISIONS = 0, SLIDER_TICKS = 1, SLIDER_FORMAT = 2 };
// Slots of an item picker's tail fields. SIZE_SELECTED is an index into widths, and an index equal
// to SIZE_COUNT stands for a width that is not listed.
enum { SIZE_SELECTED = 0, SIZE_PATTERN = 1, SIZE_COUNT = 2, SIZE_CUSTOM = 3 };
constexpr uint8_t COLOUR_KIND_SET = 1;
// The largest int16_t, so a width limited to it can be narrowed without wrapping.
constexpr int CUSTOM_LIMIT = 32767;

double clamp(double x, double lo, double hi) { return x < lo ? lo : x > hi ? hi : x; }

// 40 and 50: a new range; the value is kept inside it.
int set_range(const uint8_t **cursor, ControlRecord *c, int16_t *changed, int range_field,
              int message) {
  // Both ends are read before either is checked, so a refused range still leaves the cursor past
  // both numbers.
  double low = 0, high = 0;
  if (!arg_as_real(cursor, &low) || !arg_as_real(cursor, &high)) return 0;
  // Written as a negated less-than so that equal ends and a NaN are refused as well as reversed
  // ends.
  if (!(low < high)) return attr_refuse(message, low, high);
  if (low == c->reals[MINIMUM] && high == c->reals[MAXIMUM]) {
    *changed = 0;
    return 1;
  }
  c->reals[MINIMUM] = low;
  c->reals[MAXIMUM] = high;
  // The stored span has to follow every change of the two ends, and its slot differs between
  // scroll bar and slider, hence the parameter.
  c->reals[range_field] = high - low;
  // The old value is pulled to the nearer end: 80 in a range of 0 to 100 becomes 50 when the range
  // changes to 10 to 50.
  c->reals[VALUE] = clamp(c->reals[VALUE], low, high);
  return 1;
}

// A value outside the range is limited, not refused. With a range of 0 to 100, asking for 120
// stores 100, and *changed is cleared if the value was 100 already, because attr_store compares
// the limited number.
int set_value(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  double x = 0;
  if (!arg_as_real(cursor, &x)) return 0;
  attr_store(&c->reals[VALUE], clamp(x, c->reals[MINIMUM], c->reals[MAXIMUM]), changed);
  return 1;
}

// A new step reports no change even when the stored number differs. The number is read straight
// into the field.
int set_step(const uint8_t **cursor, ControlRecord *c, int16_t *changed, int field) {
  *changed = 0;
  return arg_as_real(cursor, &c->reals[field]);
}

void set_proportional(ControlRecord *bar, bool on, int16_t *changed) {
  // The masked bit is turned into a bool before the comparison, so the test holds whatever the
  // position of the bit. Other bits of the tail byte are kept.
  if (((bar->tail_byte & SCROLLBAR_PROPORTIONAL) != 0) == on) *changed = 0;
  bar->tail_byte = static_cast<uint8_t>(on ? bar->tail_byte | SCROLLBAR_PROPORTIONAL
                                           : bar->tail_byte & ~SCROLLBAR_PROPORTIONAL);
}

// Also runs for a list box, with `bar` being the list's own scroll bar part. Only 46 to 48 get
// here that way, and those read nothing from the cursor.
int scroll_bar_command(int s, const uint8_t **cursor, ControlRecord *bar, int16_t *changed) {
  switch (s) {
    case 40:
      return set_range(cursor, bar, changed, SCROLL_RANGE, ERR_SCROLL_RANGE);
    case 41:
      return set_step(cursor, bar, changed, LINE_STEP);
    case 42:
      return set_step(cursor, bar, changed, PAGE_STEP);
    case 43:
      return set_value(cursor, bar, changed);
    case 44:
    case 47:
      set_proportional(bar, false, changed);
      return 1;
    case 45:
    case 48:
      set_proportional(bar, true, changed);
      return 1;
    case 46:
      // 46 takes the setting from the global default at the time of the command; a later change of
      // the default does not reach this bar.
      set_proportional(bar, scrollbar_proportional_default != 0, changed);
      return 1;
    default:
      return attr_unknown(changed);
  }
}

// 52, 53: a count 0..999 into a 16-bit field.
int set_count(const uint8_t **cursor, int16_t *field, int16_t *changed, int message) {
  int32_t n = 0;
  if (!arg_as_integer(cursor, &n)) return 0;
  // Checked while still 32 bits wide, so the narrowing below cannot turn a large number into an
  // acceptable one.
  if (n < 0 || n > 999) return attr_refuse(message, n);
  attr_store(field, static_cast<int16_t>(n), changed);
  return 1;
}

// 54: decimals -15..15 into the label format's low bits (bit 15 the sign).
int set_label_format(const uint8_t **cursor, ControlRecord *s, int16_t *changed) {
  int32_t n = 0;
  if (!arg_as_integer(cursor, &n)) return 0;
  if (n < -15 || n > 15) return attr_refuse(ERR_SLIDER_LABEL_FORMAT, n);
  // Sign and magnitude, not two's complement: 2 gives 0x0002 and -3 gives 0x8003. The limit of 15
  // keeps the magnitude inside the low four bits.
  const uint16_t digits = n < 0 ? static_cast<uint16_t>(0x8000 | -n) : static_cast<uint16_t>(n);
  // The mask drops the old sign and digits and keeps bits 4 to 14. A format of 0x0125 set to -3
  // becomes 0x0120 | 0x8003 = 0x8123.
  const uint16_t format = static_cast<uint16_t>((s->tail[SLIDER_FORMAT] & 0x7FF0) | digits);
  attr_store(&s->tail[SLIDER_FORMAT], static_cast<int16_t>(format), changed);
  return 1;
}

int slider_command(int s, const uint8_t **cursor, ControlRecord *slider, int16_t *changed) {
  switch (s) {
    case 50:
      return set_range(cursor, slider, changed, SLIDER_RANGE, ERR_SLIDER_RANGE);
    case 51:
      return set_value(cursor, slider, changed);
    case 52:
      return set_count(cursor, &slider->tail[SLIDER_DIVISIONS], changed, ERR_SLIDER_DIVISIONS);
    case 53:
      return set_count(cursor, &slider->tail[SLIDER_TICKS], changed, ERR_SLIDER_TICKS);
    case 54:
      return set_label_format(cursor, slider, changed);
    default:
      return attr_unknown(changed);
  }
}

// A 16-bit choice 0..highest, refused with `message`.
int set_choice(const uint8_t **cursor, int16_t *field, int highest, int16_t *changed, int message) {
  // `highest` is itself a valid choice. A refused number leaves the field as it was.
  int16_t n = 0;
  if (!arg_as_int16(cursor, &n)) return 0;
  if (n < 0 || n > highest) return attr_refuse(message, static_cast<int32_t>(n));
  attr_store(field, n, changed);
  return 1;
}

// A colour word from red, green, blue: `kind` replaces the kind byte, or
// it is kept when negative.
int set_colour_word(const uint8_t **cursor, ControlRecord *c, int word, int kind,
                    int16_t *changed) {
  ColorSpec rgb{};
  if (!arg_as_rgb(cursor, &rgb)) return 0;
  const uint32_t old = picker_word(c, word);
  const uint32_t kind_byte =
      kind >= 0 ? static_cast<uint32_t>(kind) << COLOUR_KIND_SHIFT : old & ~COLOUR_RGB_MASK;
  const uint32_t colour = kind_byte | color_spec_rgb(rgb);
  // The whole word is compared, so the same red, green and blue under a different kind byte still
  // counts as a change.
  if (colour == old) *changed = 0;
  picker_set_word(c, word, colour);
  return 1;
}

// 90: the colour choice takes a colour and selects the standard entry
// that has it (red, green, blue, black, white, cyan, magenta, yellow), or
// the other-colour entry.
int choice_command(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  // The colour is taken before and after set_colour_word, since that call overwrites it and only
  // reports through *changed, which the caller may have set either way.
  const uint32_t old = choice_colour(c);
  if (!set_colour_word(cursor, c, 0, COLOUR_KIND_SET, changed)) return 0;
  const uint32_t colour = choice_colour(c);
  // The same colour again leaves the selected entry alone.
  if (colour == old) return 1;
  // The other-colour entry doubles as the "not found" mark: the loop runs while `entry` still
  // holds it, so the first matching palette cell wins. That cell is skipped in the search, and the
  // kind bytes are masked off so that only red, green and blue decide.
  int16_t entry = CHOICE_OTHER_CELL;
  for (int i = 0; i < CHOICE_CELL_COUNT && entry == CHOICE_OTHER_CELL; i++)
    if (i != CHOICE_OTHER_CELL &&
        (choice_picker_palette[i] & COLOUR_RGB_MASK) == (colour & COLOUR_RGB_MASK))
      entry = static_cast<int16_t>(i);
  c->tail[0] = entry;
  return 1;
}

// 96: a width; the variant form keeps an unlisted width as its custom
// entry.
int size_value(const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  int32_t value = 0;
  if (!arg_as_integer(cursor, &value)) return 0;
  // Out-of-range widths are limited, not refused: -5 becomes 0 and 40000 becomes 32767.
  value = value < 0 ? 0 : value > CUSTOM_LIMIT ? CUSTOM_LIMIT : value;
  // Without a width table the count is 0, so the search ends at once and any width counts as
  // unlisted.
  const int count = c->widths != nullptr ? c->tail[SIZE_COUNT] : 0;
  int i = 0;
  while (i < count && c->widths[i].width != value) i++;
  const auto custom = static_cast<int16_t>(value);
  // Plain form: only the index is stored. With widths 1, 2 and 4, a value of 4 selects 2, and a
  // value of 3 selects 3, the count, without keeping the width itself.
  if ((c->flags & CONTROL_VARIANT) == 0) {
    attr_store(&c->tail[SIZE_SELECTED], static_cast<int16_t>(i), changed);
    return 1;
  }
  // The same entry again is a change only on the custom entry, and only if its width differs; a
  // listed entry has one fixed width.
  if (i == c->tail[SIZE_SELECTED]) {
    if (i < count || c->tail[SIZE_CUSTOM] == custom)
      *changed = 0;
    else
      c->tail[SIZE_CUSTOM] = custom;
    return 1;
  }
  // The custom width is written only when moving to the custom entry, so choosing a listed width
  // keeps the last custom one.
  if (i == count) c->tail[SIZE_CUSTOM] = custom;
  c->tail[SIZE_SELECTED] = static_cast<int16_t>(i);
  return 1;
}

// tail[0] and the colour words mean something different for each picker. That works because
// attr_type_group has already matched the number to the control's type.
int picker_command(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed) {
  switch (s) {
    case 85:
      return set_choice(cursor, &c->tail[0], 15, changed, ERR_MARKER_RANGE);
    case 86:
      return set_colour_word(cursor, c, 0, COLOUR_KIND_SET, changed);
    case 90:
      return choice_command(cursor, c, changed);
    case 91:
      return set_choice(cursor, &c->tail[0], 38, changed, ERR_PATTERN_RANGE);
    case 92:
    case 93:
      // The subtraction turns 92 and 93 into colour words 0 and 1, as 97 and 98 do below; -1 keeps
      // each word's kind byte.
      return set_colour_word(cursor, c, s - 92, -1, changed);
    case 96:
      return size_value(cursor, c, changed);
    case 97:
    case 98:
      return set_colour_word(cursor, c, s - 97, -1, changed);
    case 99:
      return set_choice(cursor, &c->tail[SIZE_PATTERN], 38, changed, ERR_PATTERN_RANGE);
    default:
      return attr_unknown(changed);
  }
}

// The sub-command numbers of each type's own group.
bool in_type_group(const ControlRecord *c, int s) {
  // One number can belong to several types: 20 to 29 serve text boxes and number fields, 46 to 48
  // scroll bars and list boxes. The type must therefore be known before a number means anything.
  switch (c->type) {
    case CONTROL_PUSH_BUTTON:
    case CONTROL_PLAIN_ITEM:
      return s == 17;
    case CONTROL_TEXT_BOX:
      return s >= 20 && s <= 29;
    case CONTROL_SCROLL_BAR:
      return s >= 40 && s <= 48;
    case CONTROL_VALUE_SLIDER:
      return s >= 50 && s <= 54;
    case CONTROL_EMBEDDED_TEXT:
      return (s >= 60 && s <= 63) || (s >= 20 && s <= 29);
    case CONTROL_LIST_BOX:
      return (s >= 70 && s <= 79) || (s >= 46 && s <= 48);
    case CONTROL_CHOICE_PICKER:
      return s == 90;
    case CONTROL_STATIC_TEXT:
      return s == 95;
    case CONTROL_COLOUR_PICKER:
      return s >= 91 && s <= 93;
    case CONTROL_ITEM_PICKER:
      return s >= 96 && s <= 99;
    case CONTROL_STYLE_PICKER:
      return s == 85 || s == 86;
    default:
      return false;
  }
}

// The number field's text box takes the text command; the field's value
// is read back from the text.
int number_text_command(const uint8_t **cursor, ControlRecord *field, int16_t *changed) {
  ControlRecord *box = numfield_text_box(field);
  if (box == nullptr) return attr_unknown(changed);
  --*cursor;  // the text command reads its opcode itself
  const int done = textbox_command(&box->text, cursor, changed);
  char chars[PSTR_MAX_LEN + 1];
  LenString text[PSTR_MAX_LEN + 2];
  // The value is read back whether or not the command succeeded, going from the box's text through
  // a length-prefixed string to a C string for text_to_real. The caller gets only the command's
  // own result.
  text_get_substring(&box->text, text, 0);
  pstr_to_c_buf(text, chars);
  const char *at = chars;
  text_to_real(&at, &field->reals[VALUE]);
  return done;
}

}  // namespace

// Types without numbers of their own fail with 0, while a number that is merely not this type's
// succeeds and does nothing. Both clear *changed. Past those checks the number is known to suit
// the type, and the cases below rely on that.
int attr_type_group(int s, const uint8_t **cursor, ControlRecord *c, int16_t *changed,
                    ControlDrawHook hook) {
  switch (c->type) {
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
    case CONTROL_POPUP_BUTTON:
    case CONTROL_TEXT_FIELD:
      *changed = 0;
      return 0;
    default:
      break;
  }
  if (c->type > CONTROL_LAST_TYPE) {
    *changed = 0;
    return 0;
  }
  if (!in_type_group(c, s)) {
    *changed = 0;  // not this type's: nothing to do
    return 1;
  }
  switch (c->type) {
    case CONTROL_PUSH_BUTTON:
    case CONTROL_PLAIN_ITEM:
      attr_set_flag(c, CONTROL_MAY_BE_EMPTY, arg_raw_byte(cursor) != 0, changed);
      return 1;
    case CONTROL_TEXT_BOX:
      --*cursor;  // the text command reads its opcode itself
      return textbox_command(&c->text, cursor, changed);
    case CONTROL_SCROLL_BAR:
      return scroll_bar_command(s, cursor, c, changed);
    case CONTROL_VALUE_SLIDER:
      return slider_command(s, cursor, c, changed);
    case CONTROL_EMBEDDED_TEXT:
      // Only 20 to 29 and 60 to 63 get this far, so one comparison separates text commands from
      // field commands.
      if (s <= 29) return number_text_command(cursor, c, changed);
      --*cursor;  // the field reads its sub-command itself
      return numfield_attr_command(cursor, c, changed, hook) != 0;
    case CONTROL_LIST_BOX:
      // The list's own numbers start at 70, so up to 48 means its scroll bar. A list without one
      // succeeds; these commands have no operands, so nothing is left unread.
      if (s <= 48) return c->part != nullptr ? scroll_bar_command(s, cursor, c->part, changed) : 1;
      --*cursor;  // the list reads its command byte itself
      return listbox_fill_command(cursor, c, changed, hook);
    case CONTROL_STATIC_TEXT:
      return static_text_command(c, cursor, changed);
    default:
      // Only the choice, colour, item and style pickers are left here.
      return picker_command(s, cursor, c, changed);
  }
}
