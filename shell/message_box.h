// Modal message boxes: when a box may be shown and which answer the
// caller gets when none can be (a script drawing into an output context,
// a pending user interrupt, another box already up, alerts switched off,
// or the debugger taking the message).
#ifndef VORLA_SHELL_MESSAGE_BOX_H
#define VORLA_SHELL_MESSAGE_BOX_H

#include <cstdint>

#include "sheet/user_hooks.h"  // the button sets and answers the model asks with

// The answer of the last box: its button, the default when none was
// shown, -1 while the alert command prepares its box.
extern int16_t box_result;
// Counts every box and progress request, shown or not.
extern int16_t box_count;
// Notices (set 7) show only while non-zero; initially 1.
extern int16_t notices_enabled;
// Boxes of set 1 show only while non-zero; initially 1.
extern int16_t alerts_enabled;
// The default title of boxes (the program's title), a C string set at
// start-up; null: the box's own default.
extern const char *title_string;

// Shows `text` in a modal message box with `title` (null: title_string)
// and the buttons of `buttons`; returns the chosen button. When no box
// can be shown the answer is the set's default: 1 for sets 0, 1, 7 and
// 8, 2 for sets 4 and 5, 2 for sets 2, 3 and 6 (1 while a script draws
// into an output context). Never shows a second box inside a first.
int win_message_box(const char *text, const char *title, int buttons);
// box_result.
int box_last_result();
// Command 44, the script's alert: the button set (or 254 and a byte that
// switches notices and alerts), the message argument and an optional
// title argument. Non-zero when the box (or the switch) answered non-zero.
int alert_command(const uint8_t *command);

#endif
