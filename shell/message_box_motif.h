// The native boxes the message-box policy (message_box.h) shows: the
// message box and the progress box. Both are modal and return the button
// pressed, or 0 when the text is null or no box can be created. Reached
// only through box_ops (box_ops.h), which the shell sets to these.
#ifndef VORLA_SHELL_MESSAGE_BOX_MOTIF_H
#define VORLA_SHELL_MESSAGE_BOX_MOTIF_H

#include <Xm/Xm.h>

#include <cstdint>

#include "shell/box_ops.h"

// Shows `text` with the buttons of `type` (-1 to 8) and returns the value
// of the button pressed. Closed without a button (the window manager, an
// interrupt key) it answers the type's default, except that the questions
// of types 2 to 6 answer 2 (cancel): nothing goes ahead unasked.
int message_box(const char *text, const char *title, int type);
// Shows the progress box with one button (answer 1) until the button,
// progress_box_hide or the window manager ends it.
int progress_box_show(const char *text, const char *title);
// Sets the bar to done x 100 / total percent, in steps of at least 5;
// done 0 resets it. Totals of 0 or less show no bar; the percentage is
// kept within 0 to 100.
void progress_box_update(int64_t done, int64_t total);
// Takes the progress box down, so that a running progress_box_show returns.
void progress_box_hide();

// The font list a box's text is set in: the program's own, else "fixed"
// made for the widget's display.
XmFontList message_box_fonts(Widget widget);
// The text of a box as a compound string, in lines no wider than 70 % of
// the widget's screen, measured in a font of its display. The caller frees
// it.
XmString message_to_compound_string(const char *text, Widget widget);

// The native boxes, as the shell installs them in box_ops.
extern const BoxOps native_box_ops;

#endif
