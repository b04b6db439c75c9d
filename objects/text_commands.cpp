// The text command: colour, font, size and style letters set the owner's
// current text style and apply it to the selection; alignment sets the
// alignment of wrapped text.
#include "objects/text_commands.h"

#include <cstring>

#include "objects/text_commands_impl.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "script/args.h"

namespace {

enum { COMMAND_STYLE = 3, COMMAND_ALIGNMENT = 4 };
enum { STYLE_COLOR = 0, STYLE_FONT = 1, STYLE_SIZE = 2, STYLE_LETTERS = 3 };
// Sizes in points a style may have.
constexpr int32_t POINTS_MIN = 1, POINTS_MAX = 1638;
constexpr uint8_t COLOR_KIND_RGB = 1;

// Whether the text still needs at most TEXT_LINE_LIMIT lines with the
// current style applied as `mask` says: tried on a copy, since applying
// and laying out would cut the text for good.
bool style_fits(TextEditState *text, int mask) {
  if (text->length + 1 <= TEXT_LINE_LIMIT) return true;
  uint16_t state = text_state_flags;
  TextEditState probe = *text;
  bool fits = text_copy_tail(&probe, text->owner) && text_apply_style(&probe, mask, nullptr) &&
              text_commands_lines_fit(&probe);
  textbox_free(&probe);
  text_state_flags = state;
  return fits;
}

// Makes the fields of `wanted` chosen by `mask` the owner's current style
// and applies them, unless the text would then need too many lines.
int apply_current(TextEditState *text, const TextStyle &wanted, int mask, TextRedraw redraw) {
  ControlFont *font = text_commands_font(text);
  if (font == nullptr) return 0;
  ControlFont saved = *font;
  text_commands_put_style(font, wanted, mask);
  bool fits = style_fits(text, mask);
  *font = saved;
  if (!fits) return 0;
  if ((mask & TEXT_STYLE_FONT) && !pstr_assign(&font->font_name, wanted.font_name)) return 0;
  text_commands_put_style(font, wanted, mask & ~TEXT_STYLE_FONT);
  return text_apply_style(text, mask, redraw);
}

int set_color(TextEditState *text, const uint8_t **cursor, TextRedraw redraw) {
  ColorSpec color{};
  if (!arg_as_rgb(cursor, &color)) return 0;
  TextStyle wanted{{color.red, color.green, color.blue, COLOR_KIND_RGB}, 0, 0, 0, nullptr};
  return apply_current(text, wanted, TEXT_STYLE_COLOR, redraw);
}

int set_font(TextEditState *text, const uint8_t **cursor, TextRedraw redraw) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  TextStyle wanted{{0, 0, 0, 0}, 0, 0, 0, name};
  return apply_current(text, wanted, TEXT_STYLE_FONT, redraw);
}

int set_size(TextEditState *text, const uint8_t **cursor, TextRedraw redraw) {
  int32_t size = 0;
  if (!arg_as_integer(cursor, &size) || size < POINTS_MIN || size > POINTS_MAX) return 0;
  TextStyle wanted{{0, 0, 0, 0}, static_cast<int16_t>(size), 0, 0, nullptr};
  return apply_current(text, wanted, TEXT_STYLE_SIZE, redraw);
}

// Upper-case letters set their bits, lower-case ones clear them from every
// run; the bits no letter names stay as each run has them.
int set_style_bits(TextEditState *text, const uint8_t **cursor, TextRedraw redraw) {
  uint16_t set = 0, keep = 0xFFFF;
  if (!arg_as_style_letters(cursor, &set, &keep)) return 0;
  TextStyle wanted{{0, 0, 0, 0}, 0, 0, static_cast<uint8_t>(set), nullptr};
  return apply_current(text, wanted, TEXT_STYLE_BITS | ((keep & 0xFF) << 8), redraw);
}

int style_command(TextEditState *text, const uint8_t **cursor, TextRedraw redraw) {
  switch (arg_raw_byte(cursor)) {
    case STYLE_COLOR:
      return set_color(text, cursor, redraw);
    case STYLE_FONT:
      return set_font(text, cursor, redraw);
    case STYLE_SIZE:
      return set_size(text, cursor, redraw);
    case STYLE_LETTERS:
      return set_style_bits(text, cursor, redraw);
    default:
      return 0;
  }
}

// Justified, left, centre or right: only wrapped text has an alignment.
int alignment_command(TextEditState *text, const uint8_t **cursor, TextRedraw redraw) {
  uint8_t alignment = arg_raw_byte(cursor);
  if ((text->flags & TEXTF_NO_WRAP) || alignment > 3) return 0;
  return textbox_set_wrap_mode(text, alignment, redraw);
}

}  // namespace

int exec_text_command(TextEditState *text, const uint8_t **cursor, TextRedraw redraw) {
  switch (arg_raw_byte(cursor)) {
    case COMMAND_STYLE:
      return style_command(text, cursor, redraw);
    case COMMAND_ALIGNMENT:
      return alignment_command(text, cursor, redraw);
    default:
      return 0;
  }
}
