// The common part of a new control: the interface's frame style, colours
// and fonts, its label with the mnemonic taken out.
#include "foundation/memory.h"
#include "graphics/colormap_plan.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "shell/dialog_text_style.h"

namespace {

ColorSpec with_kind(ColorSpec color, uint8_t kind) {
  color.flag = kind;
  return color;
}

// The default dialog font with a new copy of its name; 0 when out of
// memory.
int default_dialog_font(ControlFont *font) {
  // The name starts out null and is then assigned, so the font owns its copy and never shares the
  // dialog style's string. A style without a name succeeds and leaves the name null.
  const FontSpec &d = dialog_text_style;
  *font = ControlFont{{d.color.red, d.color.green, d.color.blue, d.color.flag},
                      d.size,
                      0,
                      static_cast<uint8_t>(d.style),
                      nullptr};
  return d.name == nullptr || pstr_assign(&font->font_name, d.name);
}

void set_color(ControlFont *font, ColorSpec color) {
  font->color[0] = color.red;
  font->color[1] = color.green;
  font->color[2] = color.blue;
  font->color[3] = color.flag;
}

bool has_items_range(uint8_t type) {
  return type == CONTROL_RADIO_GROUP || type == CONTROL_CHECK_GROUP || type == CONTROL_LIST_BOX ||
         type == CONTROL_POPUP_BUTTON || type == CONTROL_ITEM_PICKER;
}

}  // namespace

BorderStyle ctl_default_frame_style() {
  BorderStyle style{};
  style.fill = with_kind(ui_colors.foreground.color, PATTERN_EMPTY);
  style.fill_background = with_kind(ui_colors.background.color, 0x04);
  style.shadow = style.shadow_background = color_spec(0, PATTERN_SOLID);
  style.line = style.line_background = color_spec(0, PATTERN_SOLID);
  style.line_width = 5;
  style.shadow_h = style.shadow_v = 20;
  return style;
}

// The record must come in with its font names null or owned, since the title font's name is freed
// and the text font's is tested. A return of 0 can leave the control partly set up, for example
// with its label already parsed.
int ctl_init_common(ControlRecord *control, const LenString *label) {
  if (label != nullptr && !ctl_parse_label_mnemonic(label, &control->mnemonic_positions[0],
                                                    &control->mnemonic_chars[0], &control->label))
    return 0;
  BorderStyle frame = ctl_default_frame_style();
  control->title_fill[0] = with_kind(frame.fill, 0);
  control->title_fill[1] = frame.fill_background;
  ControlFont title{};
  // The new title font is built before the old name is freed, so running out of memory here leaves
  // the old font intact.
  if (!default_dialog_font(&title)) return 0;
  mem_free_and_null(&control->title_font.font_name);
  control->title_font = title;
  control->shade_colour = with_kind(ui_colors.select.color, 20);
  control->shade_source = with_kind(ui_colors.background.color, 24);
  // Has to follow the assignment of the title font, which brings the dialog style's own colour
  // with it.
  set_color(&control->title_font, ui_colors.foreground.color);
  set_color(&control->text_font, ui_colors.foreground.color);
  control->frame_style = frame;
  control->flags |= CONTROL_TITLE_SHOWN | CONTROL_LABEL_SHOWN;
  control->alignment = 2;
  control->link_flags = 0;
  // The control starts unlinked: -2 stands in for the cell's position and -1 for the listener.
  control->linked_row = control->linked_column = control->linked_sheet = -2;
  control->link_listener = -1;
  if (has_items_range(control->type)) control->link_flags &= ~CONTROL_LINK_ITEMS_RANGE;
  // A text font that already has a name is kept, with only its colour changed above; otherwise the
  // default dialog font is used.
  if (control->text_font.font_name != nullptr) return 1;
  ControlFont text{};
  if (!default_dialog_font(&text)) return 0;
  set_color(&text, ui_colors.foreground.color);
  control->text_font = text;
  return 1;
}

void ctl_copy_frame_colours(ControlRecord *source, ControlRecord *target) {
  BorderStyle &from = source->frame_style;
  BorderStyle &to = target->frame_style;
  // Compared before the target is overwritten, because the last assignment below makes the two
  // colours equal.
  if (color_spec_rgb(from.fill_background) != color_spec_rgb(to.fill_background)) {
    source->shade_source = from.fill_background;
    source->shade_colour = with_kind(ui_colors.select.color, 20);
  }
  // The target keeps its own flag byte in fill_background and takes only the red, green and blue
  // from the source.
  uint8_t frame_byte = to.fill_background.flag;
  to.fill = from.fill;
  to.line = from.line;
  to.line_background = from.line_background;
  to.fill_background = with_kind(from.fill_background, frame_byte);
}

// The results point into the control itself, so writing through them changes it, and they last
// only as long as the record. *text_flags stays null for types without such a word, so callers
// must test it.
void ctl_text_style_fields(ControlRecord *control, BorderStyle **frame, TextStyle **font,
                           int16_t **text_flags, int16_t **alignment) {
  *frame = &control->frame_style;
  *font = &control->text_font;
  *alignment = &control->alignment;
  *text_flags = nullptr;
  if (control->type == CONTROL_EMBEDDED_TEXT || control->type == CONTROL_STATIC_TEXT)
    *text_flags = &control->tail[0];
  if (control->type == CONTROL_VALUE_SLIDER) *text_flags = &control->tail[2];  // label format
}
