// The stored head of a control and the common part of its record, field
// by field.
#include "objects/control_head.h"

#include <cstring>

#include "objects/control.h"

namespace {

// The byte order is red, green, blue, flag; color_to must keep the same order or colours would
// change between saving and loading.
ColorSpec color_from(const uint8_t bytes[4]) {
  return ColorSpec{bytes[0], bytes[1], bytes[2], bytes[3]};
}

void color_to(ColorSpec color, uint8_t bytes[4]) {
  bytes[0] = color.red;
  bytes[1] = color.green;
  bytes[2] = color.blue;
  bytes[3] = color.flag;
}

// The style word of the file holds the style bits low and the byte the
// fonts carry uninterpreted high.
}  // namespace

// The name pointer is handed over as it is, so the spec and the control's font refer to the same
// text.
FontSpec control_font_to_spec(const ControlFont &font) {
  FontSpec out{};
  out.color = color_from(font.color);
  out.size = font.size;
  // Style bits 0x03 with a carried byte of 0x12 give 0x1203. The carried byte is kept so that it
  // survives a load and a save.
  out.style = static_cast<uint16_t>(font.style_bits | font.unused << 8);
  out.name = font.font_name;
  return out;
}

ControlFont control_font_from_spec(const FontSpec &font) {
  ControlFont out{};
  color_to(font.color, out.color);
  out.size = font.size;
  // The casts undo the packing: 0x1203 gives style bits 0x03 and the carried byte 0x12.
  out.style_bits = static_cast<uint8_t>(font.style);
  out.unused = static_cast<uint8_t>(font.style >> 8);
  out.font_name = font.name;
  return out;
}

namespace {

// Fill and fill background, shadow colours, line colours with the line width,
// and the shadow offsets.
RecStyle style_to_file(const BorderStyle &style) {
  // Each eight-byte run holds a colour in bytes 0 to 3 and its background in bytes 4 to 7.
  RecStyle out{};
  color_to(style.fill, out.raw1);
  color_to(style.fill_background, out.raw1 + 4);
  color_to(style.shadow, out.raw2);
  color_to(style.shadow_background, out.raw2 + 4);
  color_to(style.line, out.group.raw);
  color_to(style.line_background, out.group.raw + 4);
  out.group.value = style.line_width;
  out.value1 = style.shadow_h;
  out.value2 = style.shadow_v;
  return out;
}

// The exact inverse of style_to_file; a field moved in one must move in the other.
BorderStyle style_from_file(const RecStyle &style) {
  BorderStyle out{};
  out.fill = color_from(style.raw1);
  out.fill_background = color_from(style.raw1 + 4);
  out.shadow = color_from(style.raw2);
  out.shadow_background = color_from(style.raw2 + 4);
  out.line = color_from(style.group.raw);
  out.line_background = color_from(style.group.raw + 4);
  out.line_width = style.group.value;
  out.shadow_h = style.value1;
  out.shadow_v = style.value2;
  return out;
}

}  // namespace

// Fills a head from the control without duplicating its texts: the head refers to the control's
// own label, title, help text and font names, so it is usable only while those live.
void control_head_to_file(const ControlRecord *control, ControlHeadFile *head) {
  *head = ControlHeadFile{};
  head->texts[0] = control->label;
  head->texts[1] = control->title;
  head->script = control->script;
  head->style = style_to_file(control->frame_style);
  color_to(control->title_fill[0], head->color);
  color_to(control->title_fill[1], head->color + 4);
  head->fonts[0] = control_font_to_spec(control->title_font);
  head->fonts[1] = control_font_to_spec(control->text_font);
  // Saving sizes this copy by the head's array and loading by the control's, so the two arrays
  // must stay the same size.
  std::memcpy(head->raw4, control->stored_bytes, sizeof head->raw4);
  head->active_state = control->active_state;
  head->bytes[0] = control->type;
  // Flags outside the stored mask are dropped here and come back clear after a load.
  head->bytes[1] = static_cast<uint8_t>(control->flags & CONTROL_STORED_FLAGS);
  head->bytes[2] = control->mnemonic_positions[0];
  head->bytes[3] = control->mnemonic_positions[1];
  head->bytes[4] = control->mnemonic_chars[0];
  head->bytes[5] = control->mnemonic_chars[1];
  head->help_text = control->aux_text;
  color_to(control->shade_colour, head->color2);
  color_to(control->shade_source, head->color2 + 4);
  // The order is part of the stored layout, and control_head_from_file reads by the same indices.
  // The copy takes the size of the head's array, so this one must be no shorter.
  const int16_t words[6] = {control->alignment,     control->link_flags,   control->linked_row,
                            control->linked_column, control->linked_sheet, control->stored_word};
  std::memcpy(head->words, words, sizeof head->words);
}

// The control takes over the head's text pointers, and control_free_parts later frees them through
// the control. Pointers the record already held are overwritten without being freed, so it should
// own none on entry.
void control_head_from_file(const ControlHeadFile *head, ControlRecord *control, int version) {
  control->label = head->texts[0];
  control->title = head->texts[1];
  control->script = head->script;
  control->frame_style = style_from_file(head->style);
  control->title_fill[0] = color_from(head->color);
  control->title_fill[1] = color_from(head->color + 4);
  control->title_font = control_font_from_spec(head->fonts[0]);
  control->text_font = control_font_from_spec(head->fonts[1]);
  std::memcpy(control->stored_bytes, head->raw4, sizeof control->stored_bytes);
  control->active_state = head->active_state;
  control->type = head->bytes[0];
  control->flags = head->bytes[1];
  control->mnemonic_positions[0] = head->bytes[2];
  control->mnemonic_positions[1] = head->bytes[3];
  control->mnemonic_chars[0] = head->bytes[4];
  control->mnemonic_chars[1] = head->bytes[5];
  control->aux_text = head->help_text;
  control->shade_colour = color_from(head->color2);
  control->shade_source = color_from(head->color2 + 4);
  // Older heads end before the link words: a new control's values.
  const int16_t *words = head->words;
  static const int16_t old_words[6] = {0, 0, -2, -2, -1, 0};
  // Up to version 9 the five words after the alignment are replaced: version 9 gives row -2,
  // column -2 and sheet -1, while version 10 takes the stored values. The alignment is read from
  // the head in both cases.
  bool old = version <= 9;
  control->alignment = words[0];
  control->link_flags = old ? old_words[1] : words[1];
  control->linked_row = old ? old_words[2] : words[2];
  control->linked_column = old ? old_words[3] : words[3];
  control->linked_sheet = old ? old_words[4] : words[4];
  control->stored_word = old ? old_words[5] : words[5];
  // The listener belongs to the running program and is not in the head. A loaded control starts
  // with -1, the value control_free_parts also leaves after removing one.
  control->link_listener = -1;
}
