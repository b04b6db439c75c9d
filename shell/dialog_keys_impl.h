// What the dialog key files share: simulated clicks on a control and the
// text box a control edits in.
#ifndef VORLA_SHELL_DIALOG_KEYS_IMPL_H
#define VORLA_SHELL_DIALOG_KEYS_IMPL_H

#include <cstdint>

struct ControlRecord;
struct WindowRecord;

// The codes of the special keys the arrow rules read.
enum DialogKeyCode : int {
  CODE_UP = 1,
  CODE_LEFT = 2,
  CODE_DOWN = 3,
  CODE_RIGHT = 4,
  CODE_PAGE_UP = 5,
  CODE_PAGE_LEFT = 6,
  CODE_PAGE_DOWN = 7,
  CODE_PAGE_RIGHT = 8,
  CODE_FIRST = 9,  // Control-Home
  CODE_LAST = 10,  // Control-End
};

// The text box a text box or number field edits in, else null.
ControlRecord *dialog_text_box_of(ControlRecord *control);
// A simulated click that must hit `control`, at the point or at the
// centre of the rectangle.
int dialog_click_control(WindowRecord *window, ControlRecord *control, const int32_t point[2],
                         int primary, int modifiers);
int dialog_click_rect(WindowRecord *window, ControlRecord *control, const int32_t rect[4],
                      int primary, int modifiers);
// Bounds the control to its node rectangle and lays its items out; false
// when it has no node.
bool dialog_layout_items(WindowRecord *window, ControlRecord *control);
// Redraws a control through its window's draw hook.
void dialog_redraw_control(WindowRecord *window, ControlRecord *control);

#endif
