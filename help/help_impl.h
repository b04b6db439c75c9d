// What the help window's files share: fonts and measuring through the
// current device, and the window's geometry in pixels.
#ifndef VORLA_HELP_HELP_IMPL_H
#define VORLA_HELP_HELP_IMPL_H

#include <cstdint>

#include "help/help_window.h"

// The strip above the text: the buttons end at 720 twips, the separator
// lies at 810, the text starts at 900.
constexpr int32_t HELP_STRIP_TWIPS = 900;
constexpr int32_t HELP_SEPARATOR_TWIPS = 810;
// Text is drawn from 10 pixels in; list items hang at 35 (bullets) and 30
// (numbers).
constexpr int32_t HELP_TEXT_LEFT = 10;
constexpr int32_t HELP_BULLET_INDENT = 35;
constexpr int32_t HELP_NUMBER_INDENT = 30;
constexpr int16_t HELP_BULLET_SIZE = 18;

// Selects the font on the current port.
void help_select_font(const HelpWindow *help, const HelpFont &font);
// The width of the text in the current font, however long.
int32_t help_measure(const uint8_t *text, int32_t length);
// Whether the colour is the white that marks a keyword anchor.
bool help_is_anchor_colour(const uint8_t colour[4]);
// The first line of a view that centres the anchor line.
int16_t help_centred_first_line(const HelpWindow *help, const WindowRecord *window);
// The text area's height in pixels (the content less the strip).
int32_t help_text_height(const WindowRecord *window);

#endif
