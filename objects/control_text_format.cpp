// The text command (font and alignment). Least form: the command keeps
// the font and alignment it is given.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/arg_attributes.h"
#include "script/args.h"

namespace {

enum { TEXT_COMMAND_FONT = 3, TEXT_COMMAND_ALIGNMENT = 4 };

}  // namespace

int exec_text_command(ControlRecord *box, const uint8_t *command) {
  if (box == nullptr || command == nullptr) return 0;
  const uint8_t *cursor = command;
  switch (arg_raw_byte(&cursor)) {
    case TEXT_COMMAND_FONT:
      return arg_read_font_attr(&cursor, &box->fonts[1]);
    case TEXT_COMMAND_ALIGNMENT: {
      int16_t alignment = 0;
      if (!arg_as_int16(&cursor, &alignment)) return 0;
      box->text.align_bits = static_cast<int16_t>((alignment & 3) << 12);
      return 1;
    }
    default:
      return 0;
  }
}
