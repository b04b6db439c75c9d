// The text caret of the focused window.
#ifndef VORLA_SHELL_CARET_H
#define VORLA_SHELL_CARET_H

// Blinks the caret once a second; a non-zero `force` erases it at once
// (before a window draws over it).
void caret_blink(int force);

#endif
