// The text box's mouse and scroll-command entries: the window's pointer
// and scroll input handed to caret movement and mouse selection, with the
// control list's notifier as the redraw.
#include "objects/control_handlers.h"
#include "objects/text_caret.h"
#include "objects/textbox_draw.h"

namespace {

// The modifier word's click bits: 0x04 double, 0x08 third or later
// click, 0x02 Shift, as the mouse selection reads them.
int clicks_of(int modifiers) { return modifiers & (CLICK_SHIFT | CLICK_DOUBLE | CLICK_TRIPLE); }

}  // namespace

void textbox_press(ControlRecord *box, int32_t v, int32_t h, int modifiers,
                   ControlDrawHook notifier) {
  if (TextEditState *text = textbox_text(box)) {
    textbox_mouse_press(text, v, h, clicks_of(modifiers), notifier);
  }
}

void textbox_release(ControlRecord *box, int32_t v, int32_t h, int modifiers,
                     ControlDrawHook notifier) {
  if (TextEditState *text = textbox_text(box)) {
    textbox_mouse_release(text, v, h, clicks_of(modifiers), notifier);
  }
}

void textbox_motion(ControlRecord *box, int32_t v, int32_t h, int modifiers,
                    ControlDrawHook notifier) {
  if (TextEditState *text = textbox_text(box)) {
    textbox_mouse_drag(text, v, h, clicks_of(modifiers), notifier);
  }
}

// A scroll command moves the caret (codes of textbox_move_caret); Shift
// extends the selection. 0 for a command the text box does not know.
int textbox_scroll(ControlRecord *box, int command, int modifiers, ControlDrawHook notifier) {
  TextEditState *text = textbox_text(box);
  if (text == nullptr || command < CARET_LINE_UP || command > CARET_LINE_START || command == 11) {
    return 0;
  }
  textbox_move_caret(text, command, modifiers & CARET_EXTEND, notifier);
  return 1;
}
