#include "shell/caret.h"

// No window draws a caret yet, so there is none to hide or blink.
void caret_blink(int) {}
