// Modal message boxes.
#ifndef VORLA_SHELL_MESSAGE_BOX_H
#define VORLA_SHELL_MESSAGE_BOX_H

#include "foundation/hooks.h"  // the button sets

// Shows `text` in a modal message box with `title` (null: the program's
// default title) and the buttons of `buttons`; returns the chosen button
// (1 for the first).
int win_message_box(const char *text, const char *title, int buttons);

#endif
