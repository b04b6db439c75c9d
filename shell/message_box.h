// Modal message boxes.
#ifndef VORLA_SHELL_MESSAGE_BOX_H
#define VORLA_SHELL_MESSAGE_BOX_H

// Button sets of win_message_box.
enum MessageBoxButtons {
  MSGBOX_OK = 1,     // a single OK button
  MSGBOX_RETRY = 2,  // answer 1 means retry
};

// Shows `text` in a modal message box with `title` (null: the program's
// default title) and the buttons of `buttons`; returns the chosen button
// (1 for the first).
int win_message_box(const char *text, const char *title, int buttons);

#endif
