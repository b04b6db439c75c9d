/*
 * Computes the colours, frame styles, pens and sizes that other code reads from these globals.
 * ui_fill_defaults copies the screen size first, because ui_set_default_values takes the height,
 * then builds the pairs and styles from packed colour words. Several styles start as copies of an
 * earlier one, so the order of assignments matters.
 */
#include "shell/ui_init_defaults.h"

#include "docfile/ui_default_values.h"
#include "graphics/colormap_plan.h"
#include "graphics/xdisplay.h"
#include "shell/window_manager.h"

UiFrameStyle ui_object_style, ui_script_style, ui_control_style;
UiFrameStyle ui_dialog_item_style, ui_text_field_style, ui_list_item_style;
UiHighlightStyle ui_highlight_style;
UiLineStyle ui_line_style;
UiPen ui_object_pen, ui_script_pen;
UiArrowDefaults ui_arrow_defaults;
// ui_init sets this before it calls ui_fill_defaults, which leaves it alone.
time_t ui_start_time;
int ui_screen_width, ui_screen_height;
int32_t desktop_rect_initial[4];

namespace {

constexpr ColorWord kRgbMask = 0xffffff;
constexpr ColorWord kWhite = 0xffffff;

// Puts the pattern in the byte above the 24-bit colour: word(20, kWhite) is 0x14ffffff. The mask
// keeps stray high bits of the colour out of the pattern.
constexpr ColorWord word(uint8_t pattern, ColorWord rgb) {
  return (ColorWord{pattern} << 24) | (rgb & kRgbMask);
}

void fill_pairs() {
  const uint8_t patterns[UI_PAIR_COUNT] = {3, 4, 23, 20, 1, 20};
  for (int i = 0; i < UI_PAIR_COUNT; i++)
    ui_color_pairs[i] = UiColorPair{word(patterns[i], 0), word(1, kWhite)};
}

void fill_styles() {
  ui_object_style = UiFrameStyle{
      {word(20, 0), word(4, kWhite), word(1, 0), word(255, kWhite), word(1, 0), word(1, kWhite)},
      5,
      20,
      20};
  ui_script_style = ui_object_style;
  ui_script_style.words[0] = word(0, 0);
  ColorWord display_color = color_spec_rgb(ui_colors.background.color);
  ColorWord highlight = color_spec_rgb(ui_colors.select.color);
  ui_control_style = UiFrameStyle{{word(20, display_color), word(4, highlight), word(1, 0),
                                   word(255, kWhite), word(1, display_color), word(1, kWhite)},
                                  5,
                                  20,
                                  20};
  ui_dialog_item_style = ui_control_style;
  // The OR works on the pattern byte alone: 4 | 0x14 gives 0x14, so pattern 4 becomes 20 and the
  // highlight colour stays.
  ui_dialog_item_style.words[1] |= ColorWord{0x14} << 24;
  ui_text_field_style = ui_dialog_item_style;
  ui_list_item_style = ui_dialog_item_style;
  // Applied after the copy, so the text field style keeps 0x14 while the list item's pattern
  // becomes 0x94.
  ui_list_item_style.words[1] |= ColorWord{0x80} << 24;
  ui_highlight_style = UiHighlightStyle{word(7, kWhite), word(1, 0), 5};
  ui_line_style = UiLineStyle{word(0, 0), 20, 240};
}

}  // namespace

void ui_fill_defaults(const char *dialog_font_name, int dialog_font_size) {
  ui_screen_width = xdisplay.screen_width;
  ui_screen_height = xdisplay.screen_height;
  ui_set_default_values(ui_screen_height, dialog_font_name, dialog_font_size);
  fill_pairs();
  fill_styles();
  ui_object_pen = UiPen{word(1, 0), word(1, kWhite), 5};
  ui_script_pen = ui_object_pen;
  ui_arrow_defaults = UiArrowDefaults{{30, 30}, {50, 50}, 300, 1.0, 128};
}
