/*
 * Fills two global tables, the named colours and the default fonts, in one call that rewrites
 * every entry. The font entries only point at their names, which live in static buffers here. The
 * pointers therefore stay valid, but a later call rewrites the text beneath them.
 */
#include "docfile/ui_default_values.h"

ColorSpec ui_named_colors[UI_NAMED_COLOR_COUNT];
DefaultFont ui_default_fonts[UI_FONT_COUNT];

namespace {

constexpr int kSmallScreenHeight = 600;

// Buffers of the default font names.
LenString helvetica[PSTR_MAX_LEN + 1];
LenString courier[PSTR_MAX_LEN + 1];
LenString dialog_font[PSTR_MAX_LEN + 1];

void set_font(int slot, const LenString *name, int16_t size) {
  ui_default_fonts[slot] = DefaultFont{name, size};
}

}  // namespace

void ui_set_default_values(int screen_height, const char *dialog_font_name, int dialog_font_size) {
  // The order must follow the colour enum, since the index is the colour's name.
  static const uint32_t kNamed[UI_NAMED_COLOR_COUNT] = {
      0x0000ff, 0x00ffff, 0x00ff00, 0xffff00, 0xff0000, 0xff00ff, 0x808080, 0xffffff, 0x000000};
  for (int i = 0; i < UI_NAMED_COLOR_COUNT; i++)
    ui_named_colors[i] = color_spec(kNamed[i], PATTERN_SOLID);

  c_to_pstr("Helvetica", helvetica);
  c_to_pstr("Courier", courier);
  bool named = dialog_font_name != nullptr && dialog_font_name[0] != '\0';
  c_to_pstr(named ? dialog_font_name : "Helvetica", dialog_font);
  bool small = screen_height <= kSmallScreenHeight;
  set_font(UI_FONT_DOCUMENT, helvetica, small ? 10 : 12);
  set_font(UI_FONT_SMALL, helvetica, small ? 8 : 10);
  int16_t dialog_size = dialog_font_size > 0 ? static_cast<int16_t>(dialog_font_size) : 12;
  // A small screen overrides the requested size: asking for 14 gives 14 at height 768 but 10 at
  // 600.
  set_font(UI_FONT_DIALOG, dialog_font, small ? 10 : dialog_size);
  set_font(UI_FONT_FIXED, courier, small ? 10 : 12);
}
