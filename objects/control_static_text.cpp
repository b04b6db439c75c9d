// The static text: a text of its own, broken into lines to fit its width
// (its height when turned), changed by its attribute sub-command.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_clip_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "script/args.h"

namespace {

enum : int { ALIGNMENT = 0, TURNED = 1 };  // tail words

// Compared with the raw byte read from the command, so the numbers must stay as they are.
enum : uint8_t { SET_TEXT = 0, TURN = 1, UPRIGHT = 2 };

// The changed flag is only ever cleared, when the text already stands that way; otherwise the
// caller's own value remains.
int set_turned(ControlRecord *c, bool on, int16_t *changed) {
  if ((c->tail[TURNED] != 0) == on) *changed = 0;
  c->tail[TURNED] = on ? 1 : 0;
  return 1;
}

int set_text(ControlRecord *c, const uint8_t **cursor, int16_t *changed) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return 0;
  // An equal text counts as success without a change, and the stored string is left alone.
  if (c->static_text != nullptr && pstr_compare(c->static_text, text) == 0) {
    *changed = 0;
    return 1;
  }
  return pstr_assign(&c->static_text, text) ? 1 : 0;
}

}  // namespace

void static_text_draw(ControlRecord *c) {
  const int32_t *r = c->content_rect;
  ctl_clip_push(r);
  const bool turned = c->tail[TURNED] != 0;
  uint8_t marks[256];
  // Lines of turned text run along the height, so that sets the limit: a box 100 wide and 20 high
  // allows 99 upright but 19 turned. The marks must be filled before label_draw_lines uses them.
  label_break_lines(c->static_text, turned ? r[2] - r[0] - 1 : r[3] - r[1] - 1, marks);
  label_draw_lines(c->static_text, marks, r[0], r[1], r[2], r[3], turned ? 1 : 0,
                   c->tail[ALIGNMENT]);
  ctl_clip_pop();
}

int static_text_command(ControlRecord *c, const uint8_t **cursor, int16_t *changed) {
  // Reading the byte moves the cursor on, so set_text finds its string next.
  switch (arg_raw_byte(cursor)) {
    case SET_TEXT:
      return set_text(c, cursor, changed);
    case TURN:
      return set_turned(c, true, changed);
    case UPRIGHT:
      return set_turned(c, false, changed);
    default:
      report_error(ERR_UNKNOWN_COMMAND);
      *changed = 0;
      return 0;
  }
}
