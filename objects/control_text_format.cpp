// Laying out a text box again and the text command (font and alignment).
// Least forms: one line, no wrapping or styles until the text engine is
// built; the command keeps the font and alignment it is given.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/arg_attributes.h"
#include "script/args.h"

namespace {

int draw_box(ControlRecord *box, const int32_t *) {
  textbox_draw(box);
  return 0;
}

enum { TEXT_COMMAND_FONT = 3, TEXT_COMMAND_ALIGNMENT = 4 };

}  // namespace

void textbox_relayout(ControlRecord *box, int flag, ControlDrawHook hook) {
  (void)flag;
  TextRecord *text = &box->text;
  if (text->selection_end > text->length) text->selection_end = text->length;
  if (text->selection_start > text->selection_end) text->selection_start = text->selection_end;
  text->flags &= static_cast<uint16_t>(~TEXT_NEEDS_LAYOUT);
  if (hook != nullptr) hook(draw_box, box);
}

// Mode 0: no wrapping; else lines wrap at the box's width.
void textbox_set_wrap_mode(ControlRecord *box, int mode, ControlDrawHook hook) {
  box->text.metrics[0] = mode == 0 ? 0 : box->content_rect[3] - box->content_rect[1];
  textbox_relayout(box, 1, hook);
}

int exec_text_command(ControlRecord *box, const uint8_t *command) {
  if (box == nullptr || command == nullptr) return 0;
  const uint8_t *cursor = command;
  switch (arg_raw_byte(&cursor)) {
    case TEXT_COMMAND_FONT: {
      FontSpec font = control_font_to_spec(box->text_font);
      int read = arg_read_font_attr(&cursor, &font);
      box->text_font = control_font_from_spec(font);
      return read;
    }
    case TEXT_COMMAND_ALIGNMENT: {
      int16_t alignment = 0;
      if (!arg_as_int16(&cursor, &alignment)) return 0;
      box->text.words[0] = static_cast<int16_t>(alignment & 3);
      return 1;
    }
    default:
      return 0;
  }
}
