// The start-up values the drawing, control and window code start from:
// the colour pairs (sheet/color_pairs.h), frame styles, pens and the
// default arrow and size values.
// The named colours and default fonts are display_facts.h's.
#ifndef VORLA_SHELL_UI_INIT_DEFAULTS_H
#define VORLA_SHELL_UI_INIT_DEFAULTS_H

#include <cstdint>
#include <ctime>

#include "sheet/color_pairs.h"

// A frame-style record: six colour words, a pattern or width code and two
// sizes in twips.
struct UiFrameStyle {
  ColorWord words[6];
  int32_t code, size_a, size_b;
};
extern UiFrameStyle ui_object_style, ui_script_style, ui_control_style;
extern UiFrameStyle ui_dialog_item_style, ui_text_field_style, ui_list_item_style;

// The selection highlight: two colour words and a width.
struct UiHighlightStyle {
  ColorWord first, second;
  int32_t width;
};
extern UiHighlightStyle ui_highlight_style;

// The script drawing's line style: a colour word and two sizes.
struct UiLineStyle {
  ColorWord color;
  int32_t size_a, size_b;
};
extern UiLineStyle ui_line_style;

// A pen: two colour words and a width in twips.
struct UiPen {
  ColorWord first, second;
  int32_t width;
};
extern UiPen ui_object_pen, ui_script_pen;

// The default arrow and size values of output contexts, charts and
// script drawing.
struct UiArrowDefaults {
  int16_t arrow_a[2], arrow_b[2];
  int16_t length;
  double scale;
  int16_t level;
};
extern UiArrowDefaults ui_arrow_defaults;

// When start-up began, the screen's size in pixels and the desktop
// rectangle as first set (top, left, bottom, right; never changed later).
extern time_t ui_start_time;
extern int ui_screen_width, ui_screen_height;
extern int32_t desktop_rect_initial[4];

// Fills everything above from the display facts and the colour set-up;
// `dialog_font_name` and `dialog_font_size` are the resources (null / 0:
// unset).
void ui_fill_defaults(const char *dialog_font_name, int dialog_font_size);

#endif
