// What the dialog key files share: simulated clicks on a control and the
// text box a control edits in.
#ifndef VORLA_SHELL_DIALOG_KEYS_IMPL_H
#define VORLA_SHELL_DIALOG_KEYS_IMPL_H

#include <cstdint>

struct ControlRecord;
struct WindowRecord;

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
