// Control properties of the page-239 control functions (ids 72 and 74).
// Each per-type property reads the field that the type keeps it in; a
// type that has no such field answers 0.
#include "objects/window_item_props.h"

#include <cstdint>
#include <iterator>

#include "formula/fn_system.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_value.h"
#include "objects/listbox.h"
#include "objects/scrollbar.h"
#include "objects/window_items.h"
#include "sheet/color_spec.h"
#include "sheet/draw_object.h"

namespace {

// Where the types keep their fields (see objects/control_bindings.cpp).
enum { SLIDER_DIVISIONS = 0, SLIDER_TICKS = 1, SLIDER_FORMAT = 2, NUMBER_FORMAT = 0 };
// Like the other slot enums here, this one indexes the control's tail array. The same slot holds
// different things in different types, so the type must be checked before the read.
enum { STATIC_TURNED = 1 };
enum { POPUP_PLACEMENT = 1 };
enum { SIZE_SELECTED = 0, SIZE_PATTERN = 1 };
enum { LIST_MARKER = 2 };
// These slots are read from controls of type CONTROL_TEXT_FIELD, by p30 and p31.
enum { PALETTE_COLUMNS = 2, PALETTE_ROWS = 3 };
constexpr int kPatternCount = 38;
constexpr int kMarkerCount = 15;
constexpr int32_t kDefaultIconWidth = 320;
// The same value as kReorder but for another word: this one is tested in the control's flags,
// kReorder in the list box flags.
constexpr uint16_t kNotDrawn = 0x80;  // push buttons and plain items
constexpr uint16_t kReorder = 0x80;   // list boxes: bit 7 of the option byte
constexpr uint16_t kSignBit = 0x8000;

using Field = bool (*)(const ControlRecord *c, double *out);

// The 0xff defaults fill unused places, so the test relies on no control having 0xff as its type.
bool is(const ControlRecord *c, uint8_t a, uint8_t b = 0xff, uint8_t d = 0xff) {
  return c->type == a || c->type == b || c->type == d;
}

uint16_t list_flags(const ControlRecord *c) {
  return static_cast<uint16_t>(c->tail[LISTBOX_FLAGS]);
}

// Returns true so that a field reader can end in a type test joined to set by &&: a wrong type
// then gives false and leaves *out alone.
bool set(double *out, double x) {
  *out = x;
  return true;
}

bool flag(double *out, bool on) { return set(out, on ? 1 : 0); }

// With when_set false the answer is turned round, for bits that store a "no": a clear bit then
// gives 1. Other control types return false either way.
bool list_flag(const ControlRecord *c, uint16_t mask, double *out, bool when_set = true) {
  if (c->type != CONTROL_LIST_BOX) return false;
  return flag(out, ((list_flags(c) & mask) != 0) == when_set);
}

double raw4_colour(const uint8_t *raw) {
  return color_spec_rgb(ColorSpec{raw[0], raw[1], raw[2], raw[3]});
}

// The selected slot, when the control has one, takes precedence over current_item. The value is
// answered as stored, without the 1 that p17 adds. The const_cast only serves the call's
// signature; the slot is just read.
bool current_choice(const ControlRecord *c, double *out) {
  if (!is(c, CONTROL_RADIO_GROUP, CONTROL_CHECK_GROUP, CONTROL_LIST_BOX) &&
      !is(c, CONTROL_POPUP_BUTTON, CONTROL_TEXT_FIELD))
    return false;
  const int16_t *slot = ctl_selected_slot(const_cast<ControlRecord *>(c));
  return set(out, slot != nullptr ? *slot : c->current_item);
}

// One property number with a different meaning for each type: a tail slot, a real, a colour or a
// fixed count. Types not listed go on to current_choice, which refuses those that hold no choice.
bool p5(const ControlRecord *c, double *out) {
  const bool variant = (c->flags & CONTROL_VARIANT) != 0;
  switch (c->type) {
    case CONTROL_TEXT_BOX:
      return set(out, c->tail[0]);
    case CONTROL_SCROLL_BAR:
    case CONTROL_VALUE_SLIDER:
    case CONTROL_EMBEDDED_TEXT:
      return set(out, c->reals[1]);
    case CONTROL_CHOICE_PICKER:
      // Keeps the low 24 bits, so whatever the top byte of the colour holds stays out of the
      // number.
      return set(out, choice_colour(c) & 0xFFFFFFu);
    case CONTROL_COLOUR_PICKER:
      return set(out, kPatternCount);
    case CONTROL_ITEM_PICKER:
      // The variant adds one to the stored selection: a stored 3 is answered as 4 with the flag
      // set and as 3 without it.
      return set(out, c->tail[SIZE_SELECTED] + (variant ? 1 : 0));
    case CONTROL_STYLE_PICKER:
      return set(out, kMarkerCount);
    default:
      return current_choice(c, out);
  }
}

// Embedded text keeps this value in its own reals; for the rest it comes from the scroll bar that
// ctl_scroll_bar finds, which for a scroll bar control is the control itself.
bool p6(const ControlRecord *c, double *out) {
  if (c->type == CONTROL_EMBEDDED_TEXT) return set(out, c->reals[2]);
  const ControlRecord *bar = ctl_scroll_bar(c);
  return bar != nullptr && set(out, bar->reals[2]);
}

// A sign bit and four low bits: the slider's and number field's digits.
bool p7(const ControlRecord *c, double *out) {
  if (!is(c, CONTROL_VALUE_SLIDER, CONTROL_EMBEDDED_TEXT)) return false;
  const uint16_t w = static_cast<uint16_t>(
      c->tail[c->type == CONTROL_VALUE_SLIDER ? SLIDER_FORMAT : NUMBER_FORMAT]);
  const int digits = w & 0x0F;
  // The sign is a separate bit, not two's complement: 0x0002 gives 2 and 0x8002 gives -2. Bits 4
  // to 14 are ignored.
  return set(out, (w & kSignBit) != 0 ? -digits : digits);
}

bool p8(const ControlRecord *c, double *out) {
  return c->type == CONTROL_VALUE_SLIDER && set(out, c->tail[SLIDER_DIVISIONS]);
}

bool p9(const ControlRecord *c, double *out) {
  return c->type == CONTROL_VALUE_SLIDER && set(out, c->tail[SLIDER_TICKS]);
}

bool p10(const ControlRecord *c, double *out) {
  const ControlRecord *bar = ctl_scroll_bar(c);
  return bar != nullptr && set(out, bar->reals[3]);
}

bool p11(const ControlRecord *c, double *out) {
  if (c->type == CONTROL_CHECK_GROUP) return set(out, 0);
  return list_flag(c, LISTBOX_MULTIPLE, out);
}

// The type test keeps scroll bar controls out, since ctl_scroll_bar returns such a control itself
// and the answer would be 1.
bool p12(const ControlRecord *c, double *out) {
  return is(c, CONTROL_TEXT_BOX, CONTROL_LIST_BOX) && flag(out, ctl_scroll_bar(c) != nullptr);
}

bool p13(const ControlRecord *c, double *out) {
  return c->type == CONTROL_STATIC_TEXT && flag(out, c->tail[STATIC_TURNED] != 0);
}

// A pop-up button answers from its own slot because its variant flag is already the answer of p25.
// The other types listed use the variant flag here.
bool p14(const ControlRecord *c, double *out) {
  if (c->type == CONTROL_POPUP_BUTTON) return flag(out, c->tail[POPUP_PLACEMENT] != 0);
  return is(c, CONTROL_CHOICE_PICKER, CONTROL_COLOUR_PICKER, CONTROL_ITEM_PICKER) ||
                 is(c, CONTROL_STYLE_PICKER, CONTROL_TEXT_FIELD)
             ? flag(out, (c->flags & CONTROL_VARIANT) != 0)
             : false;
}

// Both positions are stored from 0 and answered from 1, so a list box with current_item -1 answers
// 0.
bool p17(const ControlRecord *c, double *out) {
  if (c->type == CONTROL_LIST_BOX) return set(out, c->current_item + 1);
  return c->type == CONTROL_TEXT_BOX && set(out, c->text.caret_line + 1);
}

bool p18(const ControlRecord *c, double *out) {
  return is(c, CONTROL_PUSH_BUTTON, CONTROL_PLAIN_ITEM) && flag(out, (c->flags & kNotDrawn) != 0);
}

bool p19(const ControlRecord *c, double *out) { return list_flag(c, LISTBOX_COLUMNS, out); }
bool p20(const ControlRecord *c, double *out) { return list_flag(c, kReorder, out); }

// The choice picker's colour comes as a number and is cut to 24 bits, while the other pickers
// store four raw bytes that must go through raw4_colour.
bool p22(const ControlRecord *c, double *out) {
  if (c->type == CONTROL_CHOICE_PICKER) return set(out, choice_colour(c) & 0xFFFFFFu);
  return is(c, CONTROL_COLOUR_PICKER, CONTROL_ITEM_PICKER, CONTROL_STYLE_PICKER) &&
         set(out, raw4_colour(c->tail_raw4[0]));
}

bool p23(const ControlRecord *c, double *out) {
  return is(c, CONTROL_COLOUR_PICKER, CONTROL_ITEM_PICKER) &&
         set(out, raw4_colour(c->tail_raw4[1]));
}

// The two pickers keep this value in different slots: 0 for the colour picker, 1 for the item
// picker, whose slot 0 holds the selection that p5 reads.
bool p24(const ControlRecord *c, double *out) {
  if (c->type == CONTROL_COLOUR_PICKER) return set(out, c->tail[0]);
  return c->type == CONTROL_ITEM_PICKER && set(out, c->tail[SIZE_PATTERN]);
}

bool p25(const ControlRecord *c, double *out) {
  return (is(c, CONTROL_RADIO_GROUP, CONTROL_CHECK_GROUP, CONTROL_LIST_BOX) ||
          c->type == CONTROL_POPUP_BUTTON) &&
         flag(out, (c->flags & CONTROL_VARIANT) != 0);
}

// The flag belongs to the bar, not to the control asked about, so it is read from the bar's
// tail_byte.
bool p26(const ControlRecord *c, double *out) {
  const ControlRecord *bar = ctl_scroll_bar(c);
  return bar != nullptr && flag(out, (bar->tail_byte & SCROLLBAR_PROPORTIONAL) != 0);
}

// The stored bit says that toggles are absent and the property answers whether they are present,
// hence the false. p28 does the same for pictures.
bool p27(const ControlRecord *c, double *out) {
  return list_flag(c, LISTBOX_NO_TOGGLES, out, false);
}
bool p28(const ControlRecord *c, double *out) {
  return list_flag(c, LISTBOX_NO_PICTURES, out, false);
}

bool p29(const ControlRecord *c, double *out) {
  return c->type == CONTROL_LIST_BOX && set(out, c->tail[LIST_MARKER]);
}

// A stored slot for one type, but for a list box a number that listbox_visible_rows supplies on
// each call.
bool p30(const ControlRecord *c, double *out) {
  if (c->type == CONTROL_TEXT_FIELD) return set(out, c->tail[PALETTE_COLUMNS]);
  return c->type == CONTROL_LIST_BOX && set(out, listbox_visible_rows(c));
}

bool p31(const ControlRecord *c, double *out) {
  if (c->type == CONTROL_TEXT_FIELD) return set(out, c->tail[PALETTE_ROWS]);
  if (c->type != CONTROL_LIST_BOX) return false;
  // A stored width of 0 means that none was set, and the default is answered in its place.
  return set(out, c->listbox.icon_width != 0 ? c->listbox.icon_width : kDefaultIconWidth);
}

bool p32(const ControlRecord *c, double *out) { return list_flag(c, LISTBOX_PICTURE_ROWS, out); }

bool p33(const ControlRecord *c, double *out) {
  return c->type == CONTROL_TEXT_FIELD && flag(out, palette_mode(c) == PALETTE_MODE_TOOLS);
}

// Properties 5 to 33 that read per-type fields; null: not per-type.
constexpr int kFirstField = 5;
// Entry i serves property i + 5, so property 17 is entry 12. The null entries for 15, 16 and 21
// hold the places of properties that control_property handles in its switch; dropping one would
// shift all later properties.
constexpr Field fields[] = {p5,      p6,      p7,  p8,  p9,  p10, p11,     p12, p13, p14,
                            nullptr, nullptr, p17, p18, p19, p20, nullptr, p22, p23, p24,
                            p25,     p26,     p27, p28, p29, p30, p31,     p32, p33};

Field field_of(int property) {
  const int i = property - kFirstField;
  return i >= 0 && i < static_cast<int>(std::size(fields)) ? fields[i] : nullptr;
}

// Property 37 needs the cell link flag and property 38 the items range flag. A negative linked_row
// or a missing flag answers the number 0 instead of a reference.
void set_link(ValueRecord *v, const ControlRecord *c, int property) {
  const bool range = (c->link_flags & CONTROL_LINK_ITEMS_RANGE) != 0;
  const bool cell = (c->link_flags & CONTROL_LINK_CELL) != 0;
  if (c->linked_row < 0 || (property == 37 ? !cell : !range)) return sysfn_set_number(v, 0);
  // First and last row, column and sheet are equal, so the reference covers a single cell. It is
  // bound to the document that is current at the time of the call.
  const RangeRef r = {c->linked_row,    c->linked_row,   c->linked_column, c->linked_column,
                      current_document, c->linked_sheet, c->linked_sheet};
  vm_release_value(v);
  val_set_reference(v, &r);
}

}  // namespace

// The bar is the control itself, the text box's own bar or the list box's part. Null means either
// a type without a bar or a box that has none, so callers must test it before use.
const ControlRecord *ctl_scroll_bar(const ControlRecord *control) {
  switch (control->type) {
    case CONTROL_SCROLL_BAR:
      return control;
    case CONTROL_TEXT_BOX:
      return control->text.scroll_bar;
    case CONTROL_LIST_BOX:
      return control->part;
    default:
      return nullptr;
  }
}

// item.control must not be null, as most properties read it directly. The per-type table is asked
// first and the switch handles the properties it leaves out.
void control_property(ValueRecord *v, const WindowItem &item, int property) {
  const ControlRecord *c = item.control;
  if (property < 0 || property > 38) return sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  if (Field f = field_of(property)) {
    double x = 0;
    // A reader that refuses the type gives 0, so the caller can't tell a missing field from one
    // that holds 0.
    return sysfn_set_number(v, f(c, &x) ? x : 0);
  }
  switch (property) {
    case 0:
      return sysfn_set_text(v, c->label);
    case 1:
      // The number is the one that finds the item again: the object id on a worksheet, the node's
      // number in a dialog, and 1 for the single control of a script or text window.
      if (item.object != nullptr) return sysfn_set_number(v, item.object->id);
      return sysfn_set_number(v, item.node != nullptr ? item.node->number : 1);
    case 2:
      return sysfn_set_number(v, (c->flags & CONTROL_DISABLED) == 0);
    case 3:
      return sysfn_set_number(v, c->type + 1);
    // Types are stored from 0 and answered from 1.
    case 4:
      return ctl_get_value(const_cast<ControlRecord *>(c), -1, v);
    case 15:
      return sysfn_set_number(v, (c->flags & 0x08) != 0);
    case 16:
      return sysfn_set_number(v, (c->flags & 0x20) != 0);
    case 21:
      return sysfn_set_text(v, c->title);
    case 34:
      return sysfn_set_number(v, c->mnemonic_positions[0]);
    case 35:
      return sysfn_set_number(v, c->mnemonic_chars[0]);
    case 36:
      return sysfn_set_number(v, c->link_flags);
    default:
      // Only 37 and 38 get here, the range test and the cases above having taken the rest;
      // set_link relies on this when it treats everything but 37 as the range link.
      return set_link(v, c, property);
  }
}

// The style: the title's and the text's fonts (names, sizes, style bits
// and colours), the fill colour, the label and title shown flags and the
// alignment.
void control_style_property(ValueRecord *v, const ControlRecord *c, int property) {
  // The two fonts are not numbered in blocks: 0, 2, 3 and 4 read the title's font, while 1, 5, 7
  // and 10 read the text's.
  const ControlFont &title = c->title_font;
  const ControlFont &text = c->text_font;
  switch (property) {
    case 0:
      return sysfn_set_text(v, title.font_name);
    case 1:
      return sysfn_set_text(v, text.font_name);
    case 2:
      return sysfn_set_number(v, title.size);
    case 3:
      return sysfn_set_number(v, title.style_bits);
    case 4:
      return sysfn_set_number(v, raw4_colour(title.color));
    case 5:
      return sysfn_set_number(v, raw4_colour(text.color));
    case 6:
      // The fill is already a ColorSpec and is converted directly, unlike the font colours, which
      // are raw bytes.
      return sysfn_set_number(v, color_spec_rgb(c->title_fill[0]));
    case 7:
      return sysfn_set_number(v, text.size);
    case 8:
      return sysfn_set_number(v, (c->flags & CONTROL_LABEL_SHOWN) != 0);
    case 9:
      return sysfn_set_number(v, (c->flags & CONTROL_TITLE_SHOWN) != 0);
    case 10:
      return sysfn_set_number(v, text.style_bits);
    case 11:
      return sysfn_set_number(v, c->alignment);
    default:
      return sysfn_set_error(v, SYSERR_BAD_SELECTOR);
  }
}
