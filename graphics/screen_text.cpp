// The device-wide text state, apart from the font selection that loads X
// fonts: the scaled device leaves a point fraction in it for the next
// selection.
#include "graphics/screen_font.h"

ScreenTextState screen_text = {};
