// What the text engine reads of the text box control that owns a text:
// its current text style (the control's text font), its link mode, its
// content rectangle and its flags. The one place that knows where these
// live in the control record; a text without an owner reads as a plain
// 10-point box with an empty rectangle.
#ifndef VORLA_OBJECTS_TEXT_HOST_H
#define VORLA_OBJECTS_TEXT_HOST_H

#include <cstdint>

#include "objects/control.h"
#include "objects/text_edit.h"

// The text font of a control: the source of style changes.
inline ControlFont &text_host_font(ControlRecord *control) { return control->text_font; }

// The owner's text font as a style (its font name not owned by the result).
inline TextStyle text_current_style(const TextEditState *text) {
  if (text->owner == nullptr) return TextStyle{{0, 0, 0, 1}, 10, 0, 0, nullptr};
  TextStyle style = text->owner->text_font;
  style.unused = 0;
  return style;
}

// Sets the size and style bits of the control's text font.
inline void text_host_set_style(ControlRecord *control, int16_t size, uint8_t style_bits) {
  ControlFont &font = text_host_font(control);
  font.size = size;
  font.style_bits = style_bits;
}

// The link of a sheet control to its cell (link flags & 7): 1 the cell
// drives the control.
inline int16_t text_link_mode(const TextEditState *text) {
  return text->owner != nullptr ? static_cast<int16_t>(text->owner->link_flags & 7) : 0;
}
inline void text_host_set_link_mode(ControlRecord *control, int16_t mode) {
  control->link_flags = static_cast<int16_t>((control->link_flags & ~7) | (mode & 7));
}

// The content rectangle in pixels: top, left, bottom, right.
inline const int32_t *text_content_rect(const TextEditState *text) {
  static constexpr int32_t NONE[4] = {0, 0, 0, 0};
  return text->owner != nullptr ? text->owner->content_rect : NONE;
}

// The owner's control flags.
inline uint16_t text_control_flags(const TextEditState *text) {
  return text->owner != nullptr ? text->owner->flags : 0;
}

#endif
