// The text caret of the focused window.
#ifndef VORLA_SHELL_CARET_H
#define VORLA_SHELL_CARET_H

// With `force` 1 hides the caret of the focused window at once (before a
// window operation draws); 0 shows it again or blinks it.
void caret_blink(int force);

#endif
