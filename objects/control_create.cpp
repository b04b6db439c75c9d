// Creating controls: a zero-filled record of the type with its label (the
// mnemonic taken out), the label shown, and the items the type starts
// with. Least forms: the types' own defaults come with the types.
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_pickers_impl.h"
#include "objects/scrollbar.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "script/arg_attributes.h"

namespace {

// The frame kinds of text boxes and of three-dimensional borders.
constexpr uint8_t TEXT_BOX_FRAME = 0x18;
constexpr uint8_t FRAME_3D = 0x14;
// Tail words set on creation.
enum : int { CHECK_PRESSED_ITEM = 2, POPUP_SELECTED = 2, POPUP_CHOSEN = 3, STATIC_ALIGNMENT = 0 };
// Colour words of the pickers: black and white, chosen.
constexpr uint32_t BLACK_WORD = 0x01000000, WHITE_WORD = 0x01ffffff;

// Frees a half-built control; null for the creator to return.
ControlRecord *discard(ControlRecord *control) {
  ctl_destroy(nullptr, &control);
  return nullptr;
}

ControlRecord *create_control(uint8_t type, const LenString *label, const int32_t rect[4]) {
  auto *control = static_cast<ControlRecord *>(mem_alloc_zero(sizeof(ControlRecord)));
  if (control == nullptr) return nullptr;
  control->type = type;
  if (!ctl_init_common(control, label) ||
      (label == nullptr && !ctl_parse_label_mnemonic(nullptr, &control->mnemonic_positions[0],
                                                     &control->mnemonic_chars[0], &control->label)))
    return discard(control);
  if (rect != nullptr) ctl_set_bounds(control, rect[0], rect[1], rect[2], rect[3]);
  return control;
}

ControlRecord *create_variant(uint8_t type, int variant, const int32_t rect[4]) {
  ControlRecord *control = create_control(type, nullptr, rect);
  if (control != nullptr && variant != 0) control->flags |= CONTROL_VARIANT;
  return control;
}

// The variant form of a picker wears the three-dimensional frame.
ControlRecord *create_picker(uint8_t type, int variant, const int32_t rect[4]) {
  ControlRecord *picker = create_variant(type, variant, rect);
  if (picker != nullptr && variant != 0) picker->frame_style.fill_background.flag = FRAME_3D;
  return picker;
}

}  // namespace

ControlRecord *create_push_button(const LenString *label) {
  ControlRecord *button = create_control(CONTROL_PUSH_BUTTON, label, nullptr);
  if (button != nullptr) ctl_copy_button_style(button, 0);
  return button;
}

ControlRecord *create_radio_group() {
  return radio_group_defaults(create_control(CONTROL_RADIO_GROUP, nullptr, nullptr));
}

ControlRecord *create_check_group() {
  ControlRecord *group = create_control(CONTROL_CHECK_GROUP, nullptr, nullptr);
  if (group != nullptr) group->tail[CHECK_PRESSED_ITEM] = -1;
  return group;
}

ControlRecord *create_scroll_bar(const int32_t rect[4]) {
  ControlRecord *bar = create_control(CONTROL_SCROLL_BAR, nullptr, rect);
  if (bar == nullptr) return nullptr;
  if (scrollbar_proportional_default) bar->tail_byte |= SCROLLBAR_PROPORTIONAL;
  bar->frame_style.fill_background.flag = TEXT_BOX_FRAME;
  return bar;
}

ControlRecord *create_value_slider(const int32_t rect[4]) {
  ControlRecord *slider = create_control(CONTROL_VALUE_SLIDER, nullptr, rect);
  if (slider == nullptr) return nullptr;
  slider->reals[3] = 1.0;    // the step
  slider->tail[2] = 0x0010;  // labels in fixed form, no decimals
  slider->frame_style.fill_background.flag = 0;
  return slider;
}

// The field's text box is an entry line without undo that shows the value
// right-aligned in the field's colours.
ControlRecord *create_number_field(const int32_t rect[4]) {
  ControlRecord *field = create_control(CONTROL_EMBEDDED_TEXT, nullptr, rect);
  if (field == nullptr) return nullptr;
  field->frame_style.fill_background.flag = 0;
  if (!numfield_attach_text_box(field, nullptr, 3)) return discard(field);
  field->tail[0] = 0x3010;
  return field;
}

int numfield_attach_text_box(ControlRecord *field, const TextStyle *font, int mode) {
  ControlRecord *box = create_text_box(nullptr, font);
  if (box == nullptr) return 0;
  field->part = box;
  box->text.flags2 |= TEXTF2_NUMBER_FIELD;
  box->text.flags |= TEXTF_ENTRY_LINE;
  ctl_copy_frame_colours(field, box);
  box->frame_style.fill_background.flag = TEXT_BOX_FRAME;
  return textbox_set_wrap_mode(&box->text, mode, nullptr);
}

// Rows in the text box frame (the fonts in the text colour); no scroll
// bar until one is attached.
ControlRecord *create_list_box() {
  ControlRecord *list = create_control(CONTROL_LIST_BOX, nullptr, nullptr);
  if (list == nullptr) return nullptr;
  list->listbox.pressed_toggle = -1;
  list->listbox.empty_focus = -1;
  list->listbox.range_anchor = -1;
  list->listbox.level_indent = 400;
  list->frame_style.fill_background.flag = TEXT_BOX_FRAME;
  return list;
}

ControlRecord *create_choice_picker(int variant, const int32_t rect[4]) {
  ControlRecord *picker = create_picker(CONTROL_CHOICE_PICKER, variant, rect);
  if (picker != nullptr) choice_set_colour(picker, choice_picker_palette[0]);
  return picker;
}

ControlRecord *create_popup_button(LenString *const *labels, int count) {
  ControlRecord *popup = create_control(CONTROL_POPUP_BUTTON, nullptr, nullptr);
  if (popup == nullptr) return nullptr;
  popup->frame_style.fill_background.flag = FRAME_3D;
  popup->tail[POPUP_SELECTED] = popup->tail[POPUP_CHOSEN] = -1;
  if (count > 0 && !ctl_add_items(popup, labels, count)) return discard(popup);
  return popup;
}

ControlRecord *create_plain_item(const int32_t rect[4]) {
  return create_control(CONTROL_PLAIN_ITEM, nullptr, rect);
}

ControlRecord *create_static_text(const LenString *text, const int32_t rect[4]) {
  ControlRecord *control = create_control(CONTROL_STATIC_TEXT, nullptr, rect);
  if (control == nullptr) return nullptr;
  control->tail[STATIC_ALIGNMENT] = 0x1000;
  control->flags |= CONTROL_DISABLED;  // takes no input
  if (text != nullptr && !pstr_assign(&control->static_text, text)) return discard(control);
  return control;
}

ControlRecord *create_pattern_picker(int form, const int32_t rect[4]) {
  ControlRecord *picker = create_picker(CONTROL_COLOUR_PICKER, form, rect);
  if (picker != nullptr) {
    picker_set_word(picker, 0, BLACK_WORD);
    picker_set_word(picker, 1, WHITE_WORD);
  }
  return picker;
}

// No width is chosen until widths are added; sample lines solid black.
ControlRecord *create_size_picker(int variant) {
  ControlRecord *picker = create_picker(CONTROL_ITEM_PICKER, variant, nullptr);
  if (picker == nullptr) return nullptr;
  if (!pstr_assign(&picker->text_font.font_name, attr_default_font_name)) return discard(picker);
  picker_set_word(picker, 0, BLACK_WORD);
  picker_set_word(picker, 1, WHITE_WORD);
  picker->tail[0] = -1;  // the chosen entry
  picker->tail[1] = 1;   // the sample lines' pattern
  picker->tail[3] = -1;  // the typed width
  return picker;
}

ControlRecord *create_marker_picker(int form, const int32_t rect[4]) {
  ControlRecord *picker = create_picker(CONTROL_STYLE_PICKER, form, rect);
  if (picker != nullptr) picker_set_word(picker, 0, BLACK_WORD);
  return picker;
}

// Form 1: the variant; form 2: the tools of the current named set. Forms 1
// and 2 wear the three-dimensional frame, form 0 none.
ControlRecord *create_picture_palette(int form) {
  ControlRecord *palette = create_variant(CONTROL_TEXT_FIELD, form == 1, nullptr);
  if (palette == nullptr) return nullptr;
  palette->frame_style.fill_background.flag = form == 0 ? uint8_t{BORDER_KIND_NONE} : FRAME_3D;
  palette->tail[1] = -1;  // the selection
  palette->tail[4] = static_cast<int16_t>(form == 2 ? PALETTE_MODE_TOOLS : PALETTE_MODE_PICTURES);
  return palette;
}

// Creates a text box in `record` (or a new record): its text font a copy
// of `font`, the common defaults, an empty text and the text box frame.
ControlRecord *create_text_box(ControlRecord *record, const TextStyle *font) {
  ControlRecord *box = record;
  if (box == nullptr) {
    box = static_cast<ControlRecord *>(mem_alloc_zero(sizeof(ControlRecord)));
    if (box == nullptr) return nullptr;
  }
  box->type = CONTROL_TEXT_BOX;
  bool made = true;
  if (font != nullptr) {
    box->text_font = *font;
    box->text_font.font_name = nullptr;
    made = font->font_name == nullptr || pstr_assign(&box->text_font.font_name, font->font_name);
  }
  box->text.owner = box;
  made = made && ctl_init_common(box, nullptr) &&
         ctl_parse_label_mnemonic(nullptr, &box->mnemonic_positions[0], &box->mnemonic_chars[0],
                                  &box->label) &&
         text_init(&box->text);
  if (!made) {
    if (record == nullptr) return discard(box);
    control_free_parts(box);
    return nullptr;
  }
  box->frame_style.fill_background.flag = TEXT_BOX_FRAME;
  return box;
}
